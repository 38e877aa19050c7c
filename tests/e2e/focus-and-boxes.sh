#!/bin/bash
# Focus and dialogs under a real window manager, in one run of the program:
#  - the location dialog ("Dialog", the playlist's Add) leaves the playlist usable and blocks only the
#    main window; after a click in the playlist's list its field has the keyboard at each of 24 openings
#    (the typed text is seen in a screenshot of the field);
#  - a location that cannot be opened gives two message boxes, both over the playlist the user was in;
#  - after OK on "Enter a number." the mixer is the active window and typed keys land in the bad box;
#  - after the playlist's file and folder choosers close, the playlist is active again (not the main
#    window, where a stray Esc would end the player).
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_begin

# Waits until exactly N windows of a caption are shown.
wait_count() {
    local tries=50
    until [ "$(visible_named "$1" | wc -l)" -eq "$2" ]; do
        tries=$((tries - 1)); [ $tries -gt 0 ] || fail "expected $2 window(s) named '$1'"; sleep 0.1
    done
}
# Share of dark pixels in a rectangle (dialog units) of a window: typed text, not an empty field.
dark_share() {
    local wid=$1 tw=$2 th=$3 from to
    from=$(dlu_px "$wid" "$tw" "$th" "$4" "$5")
    to=$(dlu_px "$wid" "$tw" "$th" $(($4 + $6)) $(($5 + $7)))
    set -- $from $to
    import -window "$wid" png:- | convert - -crop "$(($3 - $1))x$(($4 - $2))+$1+$2" +repage \
        -colorspace gray -threshold 50% -format '%[fx:1-mean]' info:
}
# Whether the centre of one window's frame lies inside another's frame.
centred_over() {
    local bx by bw bh tx ty tw th
    read -r bx by bw bh <<<"$(frame_geometry "$1")"
    read -r tx ty tw th <<<"$(frame_geometry "$2")"
    local cx=$((bx + bw / 2)) cy=$((by + bh / 2))
    echo "box frame $bx $by ${bw}x$bh, centre $cx,$cy; playlist frame $tx $ty ${tw}x$th"
    [ $cx -ge $tx ] && [ $cx -lt $((tx + tw)) ] && [ $cy -ge $ty ] && [ $cy -lt $((ty + th)) ]
}
close_dialog() { xdotool windowactivate --sync "$1" key Escape; }

start_player
player=$(player_window)
playlist=$(window_named Playlist)
sleep 0.5
add_button() { click_dlu "$playlist" 229 313 30 11; }
shuffle_box() { import -window "$playlist" png:- | convert - -crop "$(dlu_px "$playlist" 229 313 12 9 | tr ' ' x)+$(dlu_px "$playlist" 229 313 14 21 | tr ' ' +)" +repage ppm:- | md5sum; }

# --- The location dialog leaves the playlist usable and blocks the main window.
add_button
wait_count Dialog 1
unticked=$(shuffle_box)
click_dlu "$playlist" 229 313 20 26          # Shuffle
sleep 0.3
[ "$(shuffle_box)" != "$unticked" ] || fail "Shuffle did not react while the dialog was open"
add_button
wait_count Dialog 2
echo "Add opened a second dialog while the first was open"
click_dlu "$player" 217 81 67 72              # the main window's Mixer button
sleep 0.7
[ -z "$(visible_named Mixer)" ] || fail "the main window took a click while the dialog was open"
xdotool windowactivate --sync "$player" key alt+F4   # nor its close box
sleep 0.7
kill -0 "$PLAYER_PID" 2>/dev/null && [ -n "$(visible_named Vellumtrope)" ] || fail "the main window closed while the dialog was open"
for d in $(visible_named Dialog); do close_dialog "$d"; done
wait_count Dialog 0
click_dlu "$playlist" 229 313 20 26          # Shuffle off again
echo "while the dialog was open: Shuffle and Add worked, the main window took nothing"

# --- The field has the keyboard at every opening, also after a click in the list.
lost=0
for i in $(seq 24); do
    click_dlu "$playlist" 229 313 100 200
    add_button
    wait_count Dialog 1
    dialog=$(visible_named Dialog)
    sleep 0.3
    xdotool type --delay 5 WWWWWWWWWWWWWWWW
    sleep 0.2
    share=$(dark_share "$dialog" 252 28 9 9 150 10)
    awk -v s="$share" 'BEGIN { exit !(s > 0.05) }' || { lost=$((lost + 1)); import -window root "$ARTEFACTS/dialog-lost-$i.png"; }
    close_dialog "$dialog"
    wait_count Dialog 0
done
echo "typed text arrived at $((24 - lost)) of 24 openings"
[ $lost -eq 0 ] || fail "$lost of 24 openings lost the typed text"

# --- Both boxes of a failed open sit over the playlist.
add_button
wait_count Dialog 1
sleep 0.3
xdotool type --delay 5 /nonexistent/vellumtrope-missing.mp3
xdotool key Return
wait_count Dialog 0
read -r lx ly <<<"$(dlu_px "$playlist" 229 313 60 33)"
xdotool mousemove --window "$playlist" "$lx" $((ly + 28)) click --repeat 2 --delay 80 1
wait_count vellumtrope 1
box1=$(visible_named vellumtrope)
sleep 0.3
centred_over "$box1" "$playlist" || { import -window root "$ARTEFACTS/first-box.png"; fail "the first box is not over the playlist"; }
xdotool key Return
tries=50
until box2=$(visible_named vellumtrope) && [ -n "$box2" ] && [ "$box2" != "$box1" ]; do
    tries=$((tries - 1)); [ $tries -gt 0 ] || fail "no second box"; sleep 0.1
done
sleep 0.3
import -window root "$ARTEFACTS/second-box.png"
centred_over "$box2" "$playlist" || fail "the second box is not over the playlist"
xdotool key Return
wait_count vellumtrope 0
echo "both boxes of the failed open were over the playlist"

# --- After "Enter a number." the mixer is active with the bad box focused.
click_dlu "$player" 217 81 67 72              # Mixer
mixer=$(window_named Mixer)
sleep 0.5
click_dlu "$mixer" 256 289 19 171             # band 1's gain box
xdotool key ctrl+a
xdotool type abc
click_dlu "$mixer" 256 289 33 192             # Apply EQ
wait_count vellumtrope 1
sleep 0.3
xdotool key Return
wait_count vellumtrope 0
sleep 0.7
active=$(xdotool getactivewindow)
[ "$active" = "$mixer" ] || { import -window root "$ARTEFACTS/after-enter-a-number.png"; fail "after OK the active window is $active, not the mixer ($mixer)"; }
xdotool key ctrl+a
xdotool type 150
sleep 0.2
click_dlu "$mixer" 256 289 33 192             # Apply EQ again: the box now reads 150
sleep 1.5
[ -z "$(visible_named vellumtrope)" ] || fail "the keys typed after OK did not reach the box"
echo "after OK the mixer was active and the keys went into the bad box"

# --- The choosers give the keys back to the playlist.
for chooser in "Browse 194 11 Open" "Directory 154 11 Browse For Folder"; do
    read -r button x y title <<<"$chooser"
    xdotool windowactivate --sync "$player"
    click_dlu "$playlist" 229 313 "$x" "$y"
    dialog=$(window_named "$title")
    [ -n "$dialog" ] || fail "$button: no window named $title"
    sleep 0.3
    close_dialog "$dialog"
    eventually 30 eval '[ "$(xdotool getactivewindow)" = "$playlist" ]' ||
        fail "after $button's chooser closed the active window is '$(xdotool getactivewindow getwindowname)', not the playlist"
done
echo "after the file and folder choosers closed the playlist was active"
