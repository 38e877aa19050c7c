# shellcheck shell=bash
# Shared by the end-to-end tests: the real program on a virtual display with openbox, the headless
# sound server and the demo station, each test in a scratch folder of its own. Sourced, not run.
#   e2e_begin            scratch folder $WORK, sound server, display + openbox, station; cleanup at exit
#   start_player [ARG..] the player in $WORK (its settings.xml lives there); $PLAYER_PID; waits for its window
#   player_window        the id of the mapped "Vellumtrope" window
#   visible_named TITLE  the ids of the mapped windows whose title is exactly TITLE (case counts)
#   window_named TITLE   the first of them, waiting up to 15 s for one
#   close_player         closes the player the way a user does (Alt+F4 through the window manager), waits for it to end
#   dlu_px WID TW TH X Y     "PX PY": point (X, Y) in dialog units of a window whose template is TW x TH units
#   click_dlu WID TW TH X Y  clicks that point
#   record_start FILE / record_stop   what the null sink plays, as WAV
#   rms FILE [SKIP_SECONDS]           RMS amplitude of channel 1 after SKIP_SECONDS (default 1)
#   frame_geometry WID   "X Y W H" of the window's outer frame as the window manager placed it
#   skip MESSAGE / fail MESSAGE       end the test (77 = skipped)
# Needs: PLAYER (the executable) and ARTEFACTS (a folder for screenshots) set by the caller.
set -u
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
_pids=()

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

_e2e_cleanup() {
    local pid
    for pid in "${_pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "${_own_display:-}" ] && "$REPO/scripts/display.sh" stop >/dev/null 2>&1
    [ -n "${_own_station:-}" ] && "$REPO/scripts/demo-station.sh" stop >/dev/null 2>&1
    rm -rf "$WORK"
}

e2e_begin() {
    mkdir -p "$ARTEFACTS"
    WORK=$(mktemp -d)
    trap _e2e_cleanup EXIT
    eval "$("$REPO/scripts/sound-server.sh" env)"
    pactl info >/dev/null 2>&1 || skip "no sound server (scripts/sound-server.sh start)"
    # A display of the test's own, so that its window manager and windows meet nobody else's.
    export DISPLAY_DIR="$WORK/display"
    _own_display=1
    "$REPO/scripts/display.sh" start >/dev/null 2>&1 && eval "$("$REPO/scripts/display.sh" env)"
    xdpyinfo >/dev/null 2>&1 || skip "no virtual display"
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 & _pids+=($!)
    # openbox announces itself on the root window once it manages windows.
    local tries=50
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        tries=$((tries - 1)); [ $tries -gt 0 ] || fail "openbox did not start"; sleep 0.1
    done
    # The station that runs already (scripts/test.sh starts one) is used as it is.
    export STATION_DIR=${STATION_DIR:-$WORK/station}
    curl -sf -m 1 -o /dev/null "http://127.0.0.1:${STATION_PORT:-9000}/status-json.xsl" || _own_station=1
    "$REPO/scripts/demo-station.sh" start >/dev/null 2>&1 || fail "the demo station did not start"
}

start_player() {
    (cd "$WORK" && exec "$PLAYER" "$@") & PLAYER_PID=$!
    _pids+=("$PLAYER_PID")
    [ -n "$(player_window)" ] || fail "the player window did not appear"
}

player_window() {
    window_named Vellumtrope
}

visible_named() {
    # xdotool matches names without regard to case: "vellumtrope" (a message box) would find the player.
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id")" = "$1" ] && echo "$id"
    done
}

window_named() {
    local tries=150 id
    until id=$(visible_named "$1" | head -n 1) && [ -n "$id" ]; do
        tries=$((tries - 1)); [ $tries -gt 0 ] || return; sleep 0.1
    done
    echo "$id"
}

close_player() {
    xdotool windowactivate --sync "$(player_window)" key alt+F4
    local tries=100
    while kill -0 "$PLAYER_PID" 2>/dev/null; do
        tries=$((tries - 1)); [ $tries -gt 0 ] || fail "the player did not end after Alt+F4"; sleep 0.1
    done
}

dlu_px() {
    # The window's inner size is its template's size in dialog units scaled by the font's base units.
    local size
    size=$(xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    set -- "$1" "$2" "$3" "$4" "$5" $size
    echo $(($4 * $6 / $2)) $(($5 * $7 / $3))
}

click_dlu() {
    xdotool mousemove --window "$1" $(dlu_px "$@") click 1
}

record_start() {
    # The recorder drops about its first second: start it well before what it must hear.
    parecord -d ci_null.monitor --file-format=wav "$1" & _record_pid=$!
    _pids+=("$_record_pid")
    sleep 1.5
}

record_stop() {
    kill "$_record_pid" 2>/dev/null
    wait "$_record_pid" 2>/dev/null
}

rms() {
    sox "$1" -n remix 1 trim "${2:-1}" stat 2>&1 | awk '/RMS     amplitude/ {print $3}'
}

frame_geometry() {
    # The window manager reparents the client into its frame: the frame is the ancestor whose parent
    # is the root window.
    local id=$1 parent root
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    while parent=$(xwininfo -tree -id "$id" | awk '/Parent window id:/ {print $4}') && [ "$parent" != "$root" ]; do
        id=$parent
    done
    xwininfo -id "$id" | awk '
        /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} /Border width:/ {b=$3} END {print x, y, w + 2 * b, h + 2 * b}'
}
