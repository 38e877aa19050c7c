#!/bin/sh
# A virtual X display (Xvfb) on a free display number, for running the player without a desktop.
# Usage: display.sh start|stop|env   (eval "$(scripts/display.sh env)" sets DISPLAY)
# State in $DISPLAY_DIR (default <repo>/.display).
set -e
. "$(dirname "$0")/lib.sh"
DISPLAY_DIR=${DISPLAY_DIR:-$REPO/.display}
XVFB_PID="$DISPLAY_DIR/xvfb.pid"
NUMBER="$DISPLAY_DIR/number"

answers() { [ -f "$NUMBER" ] && DISPLAY=":$(cat "$NUMBER")" xdpyinfo >/dev/null 2>&1; }

start() {
    pid_running "$XVFB_PID" && answers && return
    stop_pid "$XVFB_PID"
    mkdir -p "$DISPLAY_DIR"
    rm -f "$NUMBER"
    # Xvfb picks the first free number itself and writes it to the given descriptor once ready.
    # -noreset: by default it resets when its last client leaves, and drops whoever connects then
    # (a window manager started right after a probe failed to open the display).
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$NUMBER" </dev/null >"$DISPLAY_DIR/xvfb.log" 2>&1 &
    echo $! > "$XVFB_PID"
    wait_until 100 answers || { echo "Xvfb did not start (see $DISPLAY_DIR/xvfb.log)" >&2; exit 1; }
}

case "$1" in
start) start ;;
stop) stop_pid "$XVFB_PID"; rm -f "$NUMBER" ;;
env) [ -f "$NUMBER" ] || { echo "no virtual display started" >&2; exit 1; }
    echo "export DISPLAY=:$(cat "$NUMBER")" ;;
*) echo "usage: $0 start|stop|env" >&2; exit 2 ;;
esac
