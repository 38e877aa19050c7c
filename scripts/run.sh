#!/bin/sh
# Builds the player (only what it needs) and starts it with the demo station running, so that Play
# makes sound at once. On a desktop the player uses its display and sound server; without them it
# gets the virtual display and the headless sound server, and this script says how to look and
# listen. What this script started is stopped when the player ends.
set -e
. "$(dirname "$0")/lib.sh"
BUILD_DIR=${BUILD_DIR:-$REPO/build}
PLAYER_TARGETS="vellumtrope"
# shellcheck disable=SC2086 # one word per target
"$REPO/scripts/build.sh" $PLAYER_TARGETS
stop_started_at_exit
demo_station
if [ -z "${DISPLAY:-}" ]; then
    virtual_display
    cat <<TEXT
No display here: the player runs on the virtual display $DISPLAY, which nobody sees.
To take a screenshot of it, paste this into another shell:
    DISPLAY=$DISPLAY import -window root shot.png
To press Play:
    DISPLAY=$DISPLAY xdotool search --onlyvisible --name '^Vellumtrope\$' mousemove --window %1 40 17 click 1
TEXT
fi
if ! pactl info >/dev/null 2>&1; then
    headless_sound
    cat <<TEXT
No sound server here: the player plays into a headless one, which nobody hears.
To record what it plays into heard.wav, paste this into another shell (Ctrl+C ends the recording;
its first second is always lost, so start it before Play):
    XDG_RUNTIME_DIR='$XDG_RUNTIME_DIR' PULSE_SERVER='$PULSE_SERVER' parecord -d ci_null.monitor heard.wav
TEXT
fi
"$BUILD_DIR/app/vellumtrope"
