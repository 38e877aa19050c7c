#!/bin/bash
# The window manager knows the playlist and the mixer as the main window's own, as it does a dialog:
# minimising the main window, or the playlist from its title bar (offered though the program gives it
# no close box), takes all three away, and bringing the main window back brings all three back.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_begin
start_player
click_player 67 72                                  # "Mixer"
eventually 30 test -n "$(visible_named Mixer)" || fail "the mixer did not open"
main=$(player_window)
for minimised in Vellumtrope Playlist; do
    xdotool windowminimize --sync "$(window_named "$minimised")"
    for title in Vellumtrope Playlist Mixer; do
        eventually 30 test -z "$(visible_named $title)" || {
            import -window root "$ARTEFACTS/minimised-$minimised.png"
            fail "$title stayed on the screen when $minimised was minimised"
        }
    done
    xdotool windowactivate --sync "$main" 2>/dev/null
    eventually 30 eval '[ -n "$(visible_named Playlist)" ] && [ -n "$(visible_named Mixer)" ]' ||
        fail "the playlist and the mixer did not come back with the main window"
    echo "$minimised minimised: all three windows went, and came back with the main window"
done
close_player
