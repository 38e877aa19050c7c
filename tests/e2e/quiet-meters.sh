#!/bin/bash
# The level bars on the screen follow a quiet sound: a steady tone at 7 % of full scale shows in both
# bars, not only in the bars' own idea of their value.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_begin

# A sine peaks at 1/8 of full scale as ffmpeg makes it: 0.56 of that is 0.07.
make_tone "$WORK/quiet.wav" 440 20 -af volume=0.56
start_player "$WORK/quiet.wav"
player=$(player_window)
sleep 2
# Pixels of the bar colour (60, 20, 150) inside a level bar: 217 x 81 dialog units, bars at
# (146, 23) and (146, 33), each 67 x 9.
bar_pixels() {
    local from to
    from=$(dlu_px "$player" 217 81 146 "$1")
    to=$(dlu_px "$player" 217 81 213 $(($1 + 9)))
    set -- $from $to
    import -window "$player" png:- | convert - -crop "$(($3 - $1))x$(($4 - $2))+$1+$2" +repage txt:- |
        awk -F'[(),]' 'NR > 1 && $5 > $3 + 40 { n++ } END { print n + 0 }'
}
left=$(bar_pixels 23)
right=$(bar_pixels 33)
import -window root "$ARTEFACTS/quiet-meters.png"
echo "bar-coloured pixels: left $left, right $right"
[ "$left" -gt 0 ] && [ "$right" -gt 0 ] || fail "a tone at 7 % of full scale left a level bar empty on the screen"
close_player
