#!/bin/bash
# Stored window positions under a real window manager: a position written by hand puts each window's
# outer top-left exactly there, and five close/start cycles leave settings.xml and the windows unchanged
# to the pixel; a playlist hidden at close is stored with the same outer rectangle as a shown one.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_begin

cat >"$WORK/settings.xml" <<'XML'
<?xml version="1.0" ?>
<xmlfile>
    <!-- Settings for xmlfile -->
    <Messages>
        <vellumtrope>setting file</vellumtrope>
    </Messages>
    <Windows>
        <Window name="Vellumtrope" x="200" y="150" w="10" h="10" />
        <Window name="Playlist" x="650" y="120" w="10" h="10" />
    </Windows>
</xmlfile>
XML

# "X Y" of a window's record in settings.xml.
stored_position() {
    sed -n "s/.*name=\"$1\" x=\"\([-0-9]*\)\" y=\"\([-0-9]*\)\".*/\1 \2/p" "$WORK/settings.xml"
}

# One start: both frames must sit at the stored positions; then close (hiding the playlist first when asked).
cycle() {
    start_player
    local player playlist
    player=$(player_window)
    playlist=$(window_named Playlist)
    sleep 0.5
    local at_player at_playlist
    at_player=$(frame_geometry "$player")
    at_playlist=$(frame_geometry "$playlist")
    echo "cycle $1: player frame $at_player, playlist frame $at_playlist"
    [ "${at_player% * *}" = "$(stored_position Vellumtrope)" ] || fail "cycle $1: player frame at ${at_player% * *}, stored $(stored_position Vellumtrope)"
    [ "${at_playlist% * *}" = "$(stored_position Playlist)" ] || fail "cycle $1: playlist frame at ${at_playlist% * *}, stored $(stored_position Playlist)"
    if [ "${2:-}" = hide ]; then
        click_dlu "$playlist" 229 313 193 25     # "Hide"
        sleep 0.5
        [ -z "$(visible_named Playlist)" ] || fail "Hide left the playlist shown"
    fi
    close_player
    FRAMES="$at_player / $at_playlist"
}

cycle 1
cp "$WORK/settings.xml" "$WORK/first.xml"
cat "$WORK/first.xml"
# The file holds the frames' outer rectangles at the positions written by hand.
read -r _ _ pw ph <<<"${FRAMES%% / *}"
read -r _ _ lw lh <<<"${FRAMES##* / }"
grep -q "name=\"Vellumtrope\" x=\"200\" y=\"150\" w=\"$pw\" h=\"$ph\"" "$WORK/first.xml" || fail "player record is not its frame (${pw}x$ph)"
grep -q "name=\"Playlist\" x=\"650\" y=\"120\" w=\"$lw\" h=\"$lh\"" "$WORK/first.xml" || fail "playlist record is not its frame (${lw}x$lh)"

for n in 2 3 4 5; do
    cycle $n
    cmp -s "$WORK/first.xml" "$WORK/settings.xml" || { diff "$WORK/first.xml" "$WORK/settings.xml"; fail "cycle $n changed settings.xml"; }
done

# Hidden at close: the same outer rectangle, not the inner one.
cycle 6 hide
cmp -s "$WORK/first.xml" "$WORK/settings.xml" || { diff "$WORK/first.xml" "$WORK/settings.xml"; fail "closing with the playlist hidden changed its record"; }
cycle 7
echo "settings.xml unchanged over seven cycles, the last with the playlist hidden"
