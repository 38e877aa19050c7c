#!/bin/bash
# Starts the built player, presses Play with the mouse and listens on the sound server's monitor:
# the demo station must be heard. Leaves a screenshot of both windows in ARTEFACTS.
# Exit 77 (skipped) when the sound server or a display cannot be had.
set -u
PLAYER=$1
ARTEFACTS=$2
REPO=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$ARTEFACTS"
work=$(mktemp -d)
# Services this test starts for itself keep their state apart from the ones scripts/ runs.
export STATION_DIR="$work/station" DISPLAY_DIR="$work/display"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "${own_station:-}" ] && "$REPO/scripts/demo-station.sh" stop >/dev/null 2>&1
    [ -n "${own_display:-}" ] && "$REPO/scripts/display.sh" stop >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

eval "$("$REPO/scripts/sound-server.sh" env)"
pactl info >/dev/null 2>&1 || { echo "no sound server: skipped"; exit 77; }

if [ -z "${DISPLAY:-}" ]; then
    own_display=1
    "$REPO/scripts/display.sh" start >/dev/null 2>&1 && eval "$("$REPO/scripts/display.sh" env)"
fi
xdpyinfo >/dev/null 2>&1 || { echo "no display: skipped"; exit 77; }

if ! curl -s -m 1 http://127.0.0.1:9000/status-json.xsl | grep -q '"listenurl":"http://127.0.0.1:9000/vellumtrope.mp3"'; then
    own_station=1
    "$REPO/scripts/demo-station.sh" start || { echo "demo station did not start"; exit 1; }
fi

# The recorder drops about its first second, so it starts well before Play.
parecord -d ci_null.monitor --file-format=wav "$work/heard.wav" & pids+=($!)
sleep 1.5
(cd "$work" && exec "$PLAYER") & player=$!; pids+=($player)
wid=$(timeout 15 xdotool search --sync --onlyvisible --name '^Vellumtrope$' | head -n 1)
[ -n "$wid" ] || { echo "the player window did not appear"; exit 1; }
sleep 0.5
# "Play" is the first button of the top row.
xdotool mousemove --window "$wid" 40 17 click 1
sleep 5
import -window root "$ARTEFACTS/player.png"
kill "${pids[0]}" 2>/dev/null; wait "${pids[0]}" 2>/dev/null
kill "$player" 2>/dev/null

rms=$(sox "$work/heard.wav" -n remix 1 trim 3 stat 2>&1 | awk '/RMS     amplitude/ {print $3}')
echo "RMS amplitude heard after Play: ${rms:-none}"
awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.01) }' || { echo "silence: the station was not heard"; exit 1; }
echo "screenshot: $ARTEFACTS/player.png"
