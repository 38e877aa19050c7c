#!/bin/bash
# Cold start, spawn to the player window mapped, of two builds side by side: launches alternate
# between them so that both meet the same machine load. Prints each one's median and their ratio.
# Usage: run.sh BASELINE_PROGRAM CANDIDATE_PROGRAM [LAUNCHES]   (default 15 launches each)
#        run.sh BUILD_DIR   (as bench/run.sh calls it: BUILD_DIR's player against $STARTUP_BASELINE,
#                            or alone when that is not set)
# Runs on a virtual display of its own without a window manager, inside a private session bus (as
# on a desktop: the player claims its name there), with the sound server of the calling shell.
set -eu
REPO=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -eq 1 ] && [ -d "$1" ]; then
    candidate=$(cd "$1" && pwd)/app/vellumtrope
    baseline=${STARTUP_BASELINE:-}
    launches=15
else
    baseline=${1:?usage: run.sh BASELINE_PROGRAM CANDIDATE_PROGRAM [LAUNCHES]}
    candidate=${2:?usage: run.sh BASELINE_PROGRAM CANDIDATE_PROGRAM [LAUNCHES]}
    launches=${3:-15}
fi
if [ -z "${_STARTUP_BUS:-}" ]; then
    _STARTUP_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
export DISPLAY_DIR="$work/display"
cleanup() { "$REPO/scripts/display.sh" stop >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
"$REPO/scripts/display.sh" start >/dev/null
eval "$("$REPO/scripts/display.sh" env)"
cd "$work"   # the players' settings.xml (none) lives here

programs=("$candidate")
[ -n "$baseline" ] && programs=("$baseline" "$candidate")
for program in "${programs[@]}"; do "$REPO/bench/startup/first-map.py" "$program" >/dev/null; done   # warm caches
for _ in $(seq "$launches"); do
    for i in "${!programs[@]}"; do
        "$REPO/bench/startup/first-map.py" "${programs[$i]}" >> "$work/times.$i"
    done
done

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for i in "${!programs[@]}"; do
    printf '%-10s median %7.1f ms over %d launches   %s\n' "$([ "${#programs[@]}" = 2 ] && [ "$i" = 0 ] && echo baseline || echo candidate)" \
        "$(median "$work/times.$i")" "$launches" "${programs[$i]}"
done
if [ -n "$baseline" ]; then
    awk -v b="$(median "$work/times.0")" -v c="$(median "$work/times.1")" \
        'BEGIN { printf "candidate / baseline %.3f (goal: at most 1.05)\n", c / b }'
fi
