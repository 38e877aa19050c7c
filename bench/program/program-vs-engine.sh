#!/bin/bash
# The whole program playing the demo station for 20 s with both windows shown (virtual display),
# against the engine alone playing the same stream: CPU in % of one core and peak memory of each.
# Usage: program-vs-engine.sh BUILD_DIR [SECONDS]
set -eu
BUILD_DIR=$(cd "${1:-build}" && pwd)
SECONDS_PLAYED=${2:-20}
REPO=$(cd "$(dirname "$0")/../.." && pwd)
. "$REPO/scripts/lib.sh"
URL=http://127.0.0.1:9000/vellumtrope.mp3
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    stop_started
    rm -rf "$work"
}
trap cleanup EXIT

pactl info >/dev/null 2>&1 || headless_sound >/dev/null
demo_station >/dev/null
virtual_display >/dev/null

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
peak_kib() { awk '/^VmHWM/ { print $2 }' "/proc/$1/status"; }
# measure NAME PID: CPU over the next SECONDS_PLAYED seconds and the peak memory so far.
measure() {
    local before after hz
    hz=$(getconf CLK_TCK)
    before=$(ticks "$2"); sleep "$SECONDS_PLAYED"; after=$(ticks "$2")
    awk -v n="$1" -v t=$((after - before)) -v hz="$hz" -v s="$SECONDS_PLAYED" -v m="$(peak_kib "$2")" \
        'BEGIN { printf "%-14s CPU %6.2f %% of one core   peak memory %7.1f MiB\n", n, 100 * t / hz / s, m / 1024 }'
}

"$BUILD_DIR/bench/engine_alone_player" "$URL" $((SECONDS_PLAYED + 5)) > "$work/alone.out" & alone=$!; pids+=("$alone")
for _ in $(seq 150); do grep -q playing "$work/alone.out" 2>/dev/null && break; sleep 0.1; done
grep -q playing "$work/alone.out" || { echo "the engine alone did not start playing"; exit 1; }
engine_line=$(measure "engine alone" "$alone")
kill "$alone"; wait "$alone" 2>/dev/null || true

(cd "$work" && exec "$BUILD_DIR/app/vellumtrope") & player=$!; pids+=("$player")
wid=$(timeout 15 xdotool search --sync --onlyvisible --name '^Vellumtrope$' | head -n 1)
[ -n "$wid" ] || { echo "the player window did not appear"; exit 1; }
sleep 0.5
xdotool mousemove --window "$wid" 40 17 click 1   # "Play"
sleep 2                                            # the open and the first ticks
program_line=$(measure "whole program" "$player")

echo "$engine_line"
echo "$program_line"
awk -v a="$engine_line" -v b="$program_line" 'BEGIN {
    split(a, x, " "); split(b, y, " ");
    printf "windows add    CPU %6.2f %% of one core (goal: at most 0.5)\n", y[4] - x[4] }'
