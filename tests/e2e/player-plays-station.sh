#!/bin/bash
# Starts the built player, presses Play with the mouse and listens on the sound server's monitor:
# the demo station must be heard. Leaves a screenshot of both windows in ARTEFACTS.
# Exit 77 (skipped) when the sound server or a display cannot be had.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_begin

record_start "$WORK/heard.wav"
start_player
wid=$(player_window)
sleep 0.5
# "Play" is the first button of the top row.
xdotool mousemove --window "$wid" 40 17 click 1
sleep 5
import -window root "$ARTEFACTS/player.png"
record_stop

level=$(rms "$WORK/heard.wav" 3)
echo "RMS amplitude heard after Play: ${level:-none}"
awk -v r="${level:-0}" 'BEGIN { exit !(r > 0.01) }' || fail "silence: the station was not heard"
echo "screenshot: $ARTEFACTS/player.png"
