#!/bin/sh
# Builds and starts the player with the demo station running, so that Play makes sound at once.
# On a desktop the player uses its display and sound server; without them it gets the virtual
# display and the headless sound server. What this script started is stopped when the player ends.
set -e
. "$(dirname "$0")/lib.sh"
BUILD_DIR=${BUILD_DIR:-$REPO/build}
"$REPO/scripts/build.sh"
stop_started_at_exit
demo_station
if [ -z "${DISPLAY:-}" ]; then
    virtual_display
    echo "No display: the player runs on the virtual display $DISPLAY"
fi
if ! pactl info >/dev/null 2>&1; then
    headless_sound
    echo "No sound server: the player plays into the headless one (record: parecord -d ci_null.monitor)"
fi
"$BUILD_DIR/app/vellumtrope"
