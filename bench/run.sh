#!/bin/sh
# Builds (release with debug info) and runs every benchmark under <build>/bench (the *_bench
# executables), printing their results. Arguments are passed on to each benchmark.
# They play through the session's sound server, or the headless one when none answers.
set -e
. "$(dirname "$0")/../scripts/lib.sh"
BUILD_DIR=${BUILD_DIR:-$REPO/build}
"$REPO/scripts/setup.sh" mpv   # the playback benchmark compares against mpv
"$REPO/scripts/build.sh"
stop_started_at_exit
pactl info >/dev/null 2>&1 || headless_sound
# The benchmarks read the generated audio fixtures.
ctest --test-dir "$BUILD_DIR" -R '^make_fixtures$' >/dev/null

for bench in "$BUILD_DIR"/bench/*_bench; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench" --benchmark_counters_tabular=true "$@"
done
