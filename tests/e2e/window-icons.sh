#!/bin/bash
# The program's icon reaches the window manager on every window: the player and the playlist as
# they open, the mixer once its button shows it. Each carries the five linked-in sizes, and the
# 64-pixel image is the drawing's (the play mark's colour in the middle, the tile's beside it).
# Exit 77 (skipped) when the sound server or a display cannot be had.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_begin

start_player
sleep 0.5
click_player 67 72   # the middle of "Mixer"
for title in Vellumtrope Playlist Mixer; do
    wid=$(window_named "$title")
    [ -n "$wid" ] || fail "no $title window"
    wm_icon "$wid" > "$WORK/$title.icon"
    sizes=$(grep x "$WORK/$title.icon" | tr '\n' ' ')
    echo "$title window icon sizes: ${sizes:-none}"
    [ "$sizes" = "16x16 24x24 32x32 48x48 64x64 " ] || fail "$title window: icon sizes '$sizes'"
    # Pixel (x, y) of the 64 x 64 image is line 1 + y * 64 + x + 1 after its size line.
    middle=$(sed -n '/^64x64$/,$p' "$WORK/$title.icon" | sed -n "$((1 + 32 * 64 + 34 + 1))p")
    tile=$(sed -n '/^64x64$/,$p' "$WORK/$title.icon" | sed -n "$((1 + 32 * 64 + 10 + 1))p")
    echo "$title window icon: middle $middle, left of the mark $tile"
    [ "$middle $tile" = "fff0e6ff ff3c1496" ] || fail "$title window: not the drawing's colours"
done
import -window root "$ARTEFACTS/window-icons.png"
