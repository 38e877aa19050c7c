#!/bin/bash
# A session that ends (SIGTERM), Ctrl+C in a terminal (SIGINT), a terminal that closes (SIGHUP)
# and MPRIS Quit end the player as closing it does: it goes at once, and settings.xml holds where
# its windows were. Each request meets the player in another state: idle, showing a message box,
# waiting for a stream whose server never answers, and with the playlist's location dialog open.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_session_bus "$0" "$@"
e2e_begin

echo "not audio" >"$WORK/bad.mp3"
# Accepts connections and never answers them.
python3 -c 'import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True); time.sleep(120)' >"$WORK/port" & _pids+=($!)
eventually 50 test -s "$WORK/port" || fail "the silent server did not start"
SILENT="http://127.0.0.1:$(cat "$WORK/port")/radio.mp3"

# ends_on REQUEST STATE X Y [ARG..]: starts the player with ARGs, waits for STATE, moves the
# playlist to X, Y and sends REQUEST (a signal's name, or Quit over MPRIS).
ends_on() {
    local request=$1 state=$2 x=$3 y=$4; shift 4
    rm -f "$WORK/settings.xml"
    start_player "$@"
    local playlist
    playlist=$(window_named Playlist)
    case $state in
        box) [ -n "$(window_named vellumtrope)" ] || fail "$state: no message box for the bad file" ;;
        connecting) sleep 1 ;;
        adding)
            click_dlu "$playlist" 229 313 30 11   # Add
            [ -n "$(window_named Dialog)" ] || fail "$state: the location dialog did not open" ;;
    esac
    xdotool windowmove "$playlist" "$x" "$y"
    sleep 0.5
    local frame
    frame=$(frame_geometry "$playlist")
    if [ "$request" = Quit ]; then
        mpris Quit >/dev/null || fail "Quit ($state) failed"
    else
        kill -"$request" "$PLAYER_PID"
    fi
    eventually 50 eval '! kill -0 $PLAYER_PID' || fail "$request ($state): the player still runs"
    grep -q "name=\"Playlist\" x=\"${frame%% *}\" y=\"$(echo "$frame" | cut -d' ' -f2)\"" "$WORK/settings.xml" 2>/dev/null ||
        fail "$request ($state): playlist frame at ${frame% * *}, settings.xml: $(grep Playlist "$WORK/settings.xml" 2>/dev/null)"
    echo "$request ($state): ended, playlist stored at ${frame% * *}"
}

ends_on TERM idle 420 310
ends_on INT box 380 260 "$WORK/bad.mp3"
ends_on HUP connecting 440 330 "$SILENT"
ends_on TERM adding 400 280
ends_on Quit box 360 250 "$WORK/bad.mp3"
ends_on Quit adding 410 300
