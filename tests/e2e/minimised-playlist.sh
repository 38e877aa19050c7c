#!/bin/bash
# The window manager offers to minimise the playlist from its title bar, though the program gives it
# no close box, and minimises it alone. It must come back with the main window's "Playlist" button,
# as after its Hide button. (Openbox minimises the mixer together with the main window, and restores
# the two together.)
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_begin
start_player
xdotool windowminimize --sync "$(window_named Playlist)"
eventually 30 test -z "$(visible_named Playlist)" || fail "the playlist was not minimised"
[ -n "$(visible_named Vellumtrope)" ] || fail "the main window went with the playlist"
click_player 25 72                                  # "Playlist"
eventually 30 test -n "$(visible_named Playlist)" || {
    import -window root "$ARTEFACTS/minimised-playlist.png"
    fail "the playlist stayed minimised after the Playlist button was clicked"
}
echo "the playlist, minimised, came back with the Playlist button"
close_player
