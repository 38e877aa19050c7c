#!/bin/bash
# Starting the player again while it shows a message box or the playlist's location dialog, with
# another program's window over everything, brings it to the front with that box or dialog taking
# the keys: it is the one window that can answer them.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_session_bus "$0" "$@"
e2e_begin
command -v xmessage >/dev/null || skip "no xmessage to cover the screen with"

echo "not audio" >"$WORK/bad.mp3"

# raised_to STATE TITLE [ARG..]: starts the player with ARGs, waits for STATE, covers the screen and
# starts the player again; the window named TITLE must then be the active one.
raised_to() {
    local state=$1 title=$2; shift 2
    start_player "$@"
    [ "$state" = adding ] && click_dlu "$(window_named Playlist)" 229 313 30 11   # Add
    local front
    front=$(window_named "$title")
    [ -n "$front" ] || fail "$state: no window named $title"
    xmessage -geometry 1280x1024+0+0 cover & local cover=$!; _pids+=("$cover")
    eventually 50 eval '[ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = xmessage ]' ||
        fail "$state: the cover did not take the keys"
    (cd "$WORK" && timeout 15 "$PLAYER") || fail "$state: the second start failed"
    eventually 50 eval '[ "$(xdotool getactivewindow)" = "$front" ]' ||
        fail "$state: after the second start the active window is '$(xdotool getactivewindow getwindowname)', not $title"
    echo "$state: $title has the keys"
    kill "$cover"
    kill "$PLAYER_PID"; wait "$PLAYER_PID" 2>/dev/null
}

raised_to box vellumtrope "$WORK/bad.mp3"
raised_to adding Dialog
