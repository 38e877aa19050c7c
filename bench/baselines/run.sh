#!/bin/bash
# Engine against baselines measured in the same run, printed as ratios:
#  - open latency (open → first sample out) for mp3, flac, ogg against a bare playbin;
#  - CPU per second of real-time MP3 playback on the sound server against gst-launch and mpv.
# Usage: run.sh BUILD_DIR
set -eu
BUILD_DIR=$(cd "${1:-build}" && pwd)
REPO=$(cd "$(dirname "$0")/../.." && pwd)
FIXTURES=$BUILD_DIR/fixtures
"$REPO/tests/fixtures/make-fixtures.sh" "$FIXTURES" >/dev/null

echo "== open latency (ms, real time) =="
"$BUILD_DIR/bench/baselines_bench" --benchmark_format=csv 2>/dev/null | awk -F, '
    $1 == "name" { for (i = 1; i <= NF; ++i) col[$i] = i; next }
    /^"BM_/ { split($1, n, "/"); kind = n[1]; gsub(/"/, "", kind); fmt = $col["label"]; gsub(/"/, "", fmt)
              t[kind, fmt] = $col["real_time"] }
    END { for (i = 0; i < 3; ++i) { f = i == 0 ? "mp3" : i == 1 ? "flac" : "ogg"
            e = t["BM_EngineOpenToFirstSample", f]; b = t["BM_BarePlaybinOpenToFirstSample", f]
            printf "%-5s engine %7.2f  bare playbin %7.2f  ratio %5.2f (goal <= 1.1)\n", f, e, b, (b > 0 ? e / b : 0) } }'

echo "== CPU per second of MP3 playback =="
eval "$("$REPO/scripts/sound-server.sh" env)"
"$REPO/scripts/sound-server.sh" start >/dev/null
FILE=$FIXTURES/tone440-20s.mp3
# cpu_per_second COMMAND...: CPU seconds per wall-clock second over the whole run.
cpu_per_second() { /usr/bin/time -f "%e %U %S" "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.4f", ($2 + $3) / $1 }'; }
engine=$(cpu_per_second "$BUILD_DIR/bench/engine_alone_player" "$FILE" 30)
gst=$(cpu_per_second gst-launch-1.0 -q playbin uri="file://$FILE" audio-sink=pulsesink)
if command -v mpv >/dev/null; then
    mpv=$(cpu_per_second mpv --no-config --no-video --really-quiet --ao=pulse "$FILE")
else
    mpv=; echo "mpv is not installed (apt-get install mpv): compared with gst-launch only"
fi
awk -v e="$engine" -v g="$gst" -v m="$mpv" 'BEGIN {
    low = (m != "" && m < g) ? m : g
    printf "engine %.4f  gst-launch %.4f  mpv %s  ratio to the lower %.2f (goal <= 1.0)\n", e, g, m == "" ? "-" : m, e / low }'
