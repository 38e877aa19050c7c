#!/bin/bash
# The program's icon reaches the window manager on every window: the player and the playlist as
# they open, the mixer once its button shows it, and a message box that no window owns. Each
# carries the five linked-in sizes, and the 64-pixel image is the drawing's (the play mark's colour
# in the middle, the tile's beside it).
# Exit 77 (skipped) when the sound server or a display cannot be had.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_begin

# check_icon TITLE WID: the window carries the five sizes, and the 64-pixel image is the drawing's.
check_icon() {
    wm_icon "$2" > "$WORK/$1.icon"
    sizes=$(grep x "$WORK/$1.icon" | tr '\n' ' ')
    echo "$1 window icon sizes: ${sizes:-none}"
    [ "$sizes" = "16x16 24x24 32x32 48x48 64x64 " ] || fail "$1 window: icon sizes '$sizes'"
    # Pixel (x, y) of the 64 x 64 image is line 1 + y * 64 + x + 1 after its size line.
    middle=$(sed -n '/^64x64$/,$p' "$WORK/$1.icon" | sed -n "$((1 + 32 * 64 + 34 + 1))p")
    tile=$(sed -n '/^64x64$/,$p' "$WORK/$1.icon" | sed -n "$((1 + 32 * 64 + 10 + 1))p")
    echo "$1 window icon: middle $middle, left of the mark $tile"
    [ "$middle $tile" = "fff0e6ff ff3c1496" ] || fail "$1 window: not the drawing's colours"
}

start_player
sleep 0.5
click_player 67 72   # the middle of "Mixer"
for title in Vellumtrope Playlist Mixer; do
    wid=$(window_named "$title")
    [ -n "$wid" ] || fail "no $title window"
    check_icon "$title" "$wid"
done
import -window root "$ARTEFACTS/window-icons.png"
close_player

# A message box that no window owns: the next entry fails to open while every window is minimised.
make_tone "$WORK/short.wav" 440 3
echo "not audio" > "$WORK/bad.mp3"
start_player "$WORK/short.wav" "$WORK/bad.mp3"
for title in Vellumtrope Playlist; do xdotool windowminimize "$(window_named "$title")"; done
box=$(window_named vellumtrope)
[ -n "$box" ] || fail "no message box for the entry that cannot be opened"
sleep 0.5
check_icon "message box" "$box"
