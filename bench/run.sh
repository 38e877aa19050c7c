#!/bin/sh
# Builds (release with debug info) and runs every benchmark, printing the figures. A folder
# bench/NAME/ with scripts of its own (*.sh, given the build folder) is run by them, as they print
# ratios against baselines measured in the same run; any other runs its NAME_bench executable,
# with this script's arguments. The services they need run meanwhile (the session's own display
# and sound server when there are any) and what was started here is stopped at the end.
set -e
. "$(dirname "$0")/../scripts/lib.sh"
BUILD_DIR=${BUILD_DIR:-$REPO/build}
"$REPO/scripts/setup.sh" mpv audacious   # playback benchmarks compare against mpv and audacious
"$REPO/scripts/build.sh"
stop_started_at_exit
pactl info >/dev/null 2>&1 || headless_sound
demo_station
virtual_display
"$REPO/tests/fixtures/make-fixtures.sh" "$BUILD_DIR/fixtures"

for folder in "$REPO"/bench/*/; do
    name=$(basename "$folder")
    if ls "$folder"*.sh >/dev/null 2>&1; then
        for script in "$folder"*.sh; do
            echo "== $name/$(basename "$script")"
            "$script" "$BUILD_DIR"
        done
    elif [ -x "$BUILD_DIR/bench/${name}_bench" ]; then
        echo "== ${name}_bench"
        "$BUILD_DIR/bench/${name}_bench" --benchmark_counters_tabular=true "$@"
    fi
done
