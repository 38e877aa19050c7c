#!/bin/bash
# Engine against baselines measured in the same run, printed as ratios:
#  - open latency (open → first sample out) for mp3, flac, ogg against a bare playbin;
#  - CPU and memory while playing a local MP3 and the demo station on the sound server, the player
#    and its decoder processes together, against gst-launch's playbin.
# Usage: run.sh BUILD_DIR
set -eu
BUILD_DIR=$(cd "${1:-build}" && pwd)
REPO=$(cd "$(dirname "$0")/../.." && pwd)
. "$REPO/scripts/lib.sh"
FIXTURES=$BUILD_DIR/fixtures
"$REPO/tests/fixtures/make-fixtures.sh" "$FIXTURES" >/dev/null

echo "== open latency (ms, real time) =="
"$BUILD_DIR/bench/baselines_bench" --benchmark_format=csv 2>/dev/null | awk -F, '
    $1 == "name" { for (i = 1; i <= NF; ++i) { c = $i; gsub(/"/, "", c); col[c] = i }; next }
    /^"BM_/ { split($1, n, "/"); kind = n[1]; gsub(/"/, "", kind); fmt = $col["label"]; gsub(/"/, "", fmt)
              t[kind, fmt] = $col["real_time"]; m[kind, fmt] = $col["median_ms"] }
    END { for (i = 0; i < 3; ++i) { f = i == 0 ? "mp3" : i == 1 ? "flac" : "ogg"
            e = t["BM_EngineOpenToFirstSample", f]; b = t["BM_BarePlaybinOpenToFirstSample", f]
            em = m["BM_EngineOpenToFirstSample", f]; bm = m["BM_BarePlaybinOpenToFirstSample", f]
            printf "%-5s mean: engine %6.2f  bare playbin %6.2f  ratio %5.2f | median: %6.2f %6.2f ratio %5.2f (goal <= 1.1)\n",
                   f, e, b, (b > 0 ? e / b : 0), em, bm, (bm > 0 ? em / bm : 0) } }'

echo "== playing: CPU (% of one core) and memory of the player with its decoder processes =="
stop_started_at_exit
pactl info >/dev/null 2>&1 || headless_sound >/dev/null
demo_station >/dev/null
FILE=$FIXTURES/tone440-20s.mp3
STATION=http://127.0.0.1:${STATION_PORT:-9000}/vellumtrope.mp3
SPAN=10
sum_over() { # sum_over PID AWK_PROGRAM FILE_IN_PROC: the program's number summed over the family
    local total=0 pid
    for pid in $(family "$1"); do total=$((total + $(awk "$2" "/proc/$pid/$3" 2>/dev/null || echo 0))); done
    echo "$total"
}
ticks() { sum_over "$1" '{ print $14 + $15 }' stat; }
pss_kib() { sum_over "$1" '/^Pss:/ { print $2 }' smaps_rollup; }
rss_peak_kib() { sum_over "$1" '/^VmHWM/ { print $2 }' status; }
# measure NAME COMMAND...: CPU over SPAN seconds of playing (after 2 s to settle), the largest PSS
# seen meanwhile and the peak RSS, for the command and what it started.
measure() {
    local name=$1 hz before after pss=0 now i
    shift
    "$@" >/dev/null 2>&1 & local pid=$!
    sleep 2
    hz=$(getconf CLK_TCK); before=$(ticks "$pid")
    for i in $(seq "$SPAN"); do
        sleep 1
        now=$(pss_kib "$pid"); [ "$now" -gt "$pss" ] && pss=$now
    done
    after=$(ticks "$pid")
    printf "%-30s CPU %6.2f %%  PSS %6.1f MiB  peak RSS %6.1f MiB\n" "$name" \
        "$(awk -v t=$((after - before)) -v hz="$hz" -v s="$SPAN" 'BEGIN { print 100 * t / hz / s }')" \
        "$(awk -v k="$pss" 'BEGIN { print k / 1024 }')" "$(awk -v k="$(rss_peak_kib "$pid")" 'BEGIN { print k / 1024 }')"
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
}
for what in file station; do
    [ $what = file ] && location=$FILE uri=file://$FILE || location=$STATION uri=$STATION
    engine=$(measure "engine, $what" "$BUILD_DIR/bench/engine_alone_player" "$location" 30)
    bare=$(measure "bare playbin, $what" gst-launch-1.0 -q playbin uri="$uri" audio-sink=pulsesink)
    echo "$engine"; echo "$bare"
    awk -v e="$engine" -v b="$bare" 'BEGIN { split(e, x, "CPU"); split(b, y, "CPU"); ex = x[2] + 0; by = y[2] + 0
        printf "CPU ratio %.2f (goal <= 1.3); PSS goal <= 40 MiB\n", (by > 0 ? ex / by : 0) }'
done
