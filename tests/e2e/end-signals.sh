#!/bin/bash
# A session that ends (SIGTERM), Ctrl+C in a terminal (SIGINT) and a terminal that closes (SIGHUP)
# end the player as closing it does: it goes at once, and settings.xml holds where its windows
# were. Each signal meets the player in another state: idle, showing a message box, and waiting for
# a stream whose server never answers.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_begin

echo "not audio" >"$WORK/bad.mp3"
# Accepts connections and never answers them.
python3 -c 'import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True); time.sleep(120)' >"$WORK/port" & _pids+=($!)
eventually 50 test -s "$WORK/port" || fail "the silent server did not start"
SILENT="http://127.0.0.1:$(cat "$WORK/port")/radio.mp3"

# ends_on SIGNAL STATE X Y [ARG..]: starts the player with ARGs, waits for STATE, moves the playlist
# to X, Y and sends SIGNAL.
ends_on() {
    local signal=$1 state=$2 x=$3 y=$4; shift 4
    rm -f "$WORK/settings.xml"
    start_player "$@"
    case $state in
        box) [ -n "$(window_named vellumtrope)" ] || fail "$state: no message box for the bad file" ;;
        connecting) sleep 1 ;;
    esac
    local playlist
    playlist=$(window_named Playlist)
    xdotool windowmove "$playlist" "$x" "$y"
    sleep 0.5
    local frame
    frame=$(frame_geometry "$playlist")
    kill -"$signal" "$PLAYER_PID"
    eventually 50 eval '! kill -0 $PLAYER_PID' || fail "SIG$signal ($state): the player still runs"
    grep -q "name=\"Playlist\" x=\"${frame%% *}\" y=\"$(echo "$frame" | cut -d' ' -f2)\"" "$WORK/settings.xml" 2>/dev/null ||
        fail "SIG$signal ($state): playlist frame at ${frame% * *}, settings.xml: $(grep Playlist "$WORK/settings.xml" 2>/dev/null)"
    echo "SIG$signal ($state): ended, playlist stored at ${frame% * *}"
}

ends_on TERM idle 420 310
ends_on INT box 380 260 "$WORK/bad.mp3"
ends_on HUP connecting 440 330 "$SILENT"
