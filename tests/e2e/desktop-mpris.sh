#!/bin/bash
# MPRIS on a private session bus, one player for all cases: Metadata of a tagged file, PlayPause
# silences the null sink, Volume 0.5 halves the level (and is what the mixer's slider now says),
# Seek by the largest offset a client can send moves on, Next moves on, OpenUri plays a local file,
# the station's stream title arrives, PropertiesChanged is sent, and Quit ends the program with its
# settings written.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_session_bus "$0" "$@"
e2e_begin

make_tone "$WORK/tagged.mp3" 440 60 -c:a libmp3lame -metadata "title=Sång för Ærø" \
    -metadata "artist=Vellum Trio" -metadata album=Tones
make_tone "$WORK/next.wav" 880 60
make_tone "$WORK/third.wav" 1100 60
make_tone "$WORK/opened.flac" 660 60

dbus-monitor --session "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'" \
    >"$WORK/signals.txt" 2>&1 & _pids+=($!)
start_player "$WORK/tagged.mp3" "$WORK/next.wav" "$WORK/third.wav"
eventually 100 bash -c "$(declare -f mpris_get); MPRIS_NAME=$MPRIS_NAME; mpris_get PlaybackStatus | grep -q Playing" \
    || fail "PlaybackStatus never became Playing: $(mpris_get PlaybackStatus)"

metadata=$(mpris_get Metadata)
echo "Metadata: $metadata"
for field in "'xesam:title': <'Sång för Ærø'>" "'xesam:artist': <\['Vellum Trio'\]>" "'xesam:album': <'Tones'>" \
             "'xesam:url': <'file://$WORK/tagged.mp3'>" "'mpris:trackid': <objectpath '/"; do
    echo "$metadata" | grep -q "$field" || fail "Metadata lacks $field"
done
length=$(echo "$metadata" | sed -n "s/.*'mpris:length': <int64 \([0-9]*\)>.*/\1/p")
[ -n "$length" ] && [ "$length" -gt 59000000 ] && [ "$length" -lt 61000000 ] || fail "mpris:length $length"

# PlayPause: silence, then the tone again.
record_start "$WORK/paused.wav"
mpris PlayPause >/dev/null || fail "PlayPause failed"
mpris_get PlaybackStatus | grep -q Paused || fail "not Paused: $(mpris_get PlaybackStatus)"
sleep 2
record_stop
mpris PlayPause >/dev/null
# The level is measured once the tone is back.
resumed=$(wait_heard 10) || fail "no sound within 10 s of PlayPause resuming"
echo "heard again ${resumed} ms after resuming"
paused=$(rms "$WORK/paused.wav" 1.8)
echo "RMS while paused: $paused"
awk -v r="${paused:-1}" 'BEGIN { exit !(r < 0.005) }' || fail "PlayPause did not pause what the sink plays"

# Volume: full, then half.
record_start "$WORK/full.wav"; sleep 2; record_stop
mpris_set Volume "<0.5>" >/dev/null || fail "setting Volume failed"
record_start "$WORK/half.wav"; sleep 2; record_stop
full=$(rms "$WORK/full.wav" 1.5); half=$(rms "$WORK/half.wav" 1.5)
echo "RMS at Volume 1: $full, at Volume 0.5: $half; Volume reads $(mpris_get Volume)"
mpris_get Volume | grep -q "<0.5>" || fail "Volume reads $(mpris_get Volume)"
awk -v f="${full:-0}" -v h="${half:-0}" 'BEGIN { exit !(f > 0.03 && h / f > 0.4 && h / f < 0.6) }' \
    || fail "Volume 0.5 did not halve the level"
mpris_set Volume "<1.0>" >/dev/null

# heard_hz NAME: the rough frequency of what the sink plays over the next 2 s.
heard_hz() { record_start "$WORK/$1.wav"; sleep 2; record_stop; frequency "$WORK/$1.wav" 1.5; }

# Seek past the end, by the largest offset there is: the second entry.
mpris Seek 9223372036854775807 >/dev/null || fail "Seek failed"
hz=$(heard_hz seeked)
echo "after Seek past the end: ${hz} Hz"
awk -v f="${hz:-0}" 'BEGIN { exit !(f > 840 && f < 920) }' || fail "Seek past the end did not move on"
mpris_get Metadata | grep -q "file://$WORK/next.wav" || fail "Metadata after Seek: $(mpris_get Metadata)"

# Next: the third entry.
mpris Next >/dev/null
hz=$(heard_hz next-heard)
echo "after Next: ${hz} Hz"
awk -v f="${hz:-0}" 'BEGIN { exit !(f > 1060 && f < 1140) }' || fail "Next did not move on"
mpris_get Metadata | grep -q "file://$WORK/third.wav" || fail "Metadata after Next: $(mpris_get Metadata)"

# OpenUri of a local file.
mpris OpenUri "file://$WORK/opened.flac" >/dev/null || fail "OpenUri failed"
eventually 50 bash -c "$(declare -f mpris_get); MPRIS_NAME=$MPRIS_NAME; mpris_get Metadata | grep -q opened.flac" \
    || fail "OpenUri: $(mpris_get Metadata)"
hz=$(heard_hz opened-heard)
echo "after OpenUri: ${hz} Hz"
awk -v f="${hz:-0}" 'BEGIN { exit !(f > 620 && f < 700) }' || fail "OpenUri did not play the file"

# The station: its stream title arrives as the title.
mpris OpenUri "http://127.0.0.1:${STATION_PORT:-9000}/${STATION_MOUNT:-vellumtrope.mp3}" >/dev/null
eventually 150 bash -c "$(declare -f mpris_get); MPRIS_NAME=$MPRIS_NAME; mpris_get Metadata | grep -q \"'xesam:title': <'Vellumtrope demo station\"" \
    || fail "no stream title: $(mpris_get Metadata)"
echo "station Metadata: $(mpris_get Metadata)"

# dbus-monitor writes a signal a moment after it is sent.
eventually 30 grep -q '"PlaybackStatus"' "$WORK/signals.txt" || fail "no PropertiesChanged for PlaybackStatus"
eventually 30 grep -q '"Volume"' "$WORK/signals.txt" || fail "no PropertiesChanged for Volume"
eventually 30 grep -q "Vellumtrope demo station" "$WORK/signals.txt" || fail "no PropertiesChanged for the station's Metadata"
echo "PropertiesChanged seen: $(grep -c 'member=PropertiesChanged' "$WORK/signals.txt")"

# Quit: the program ends as closing its window does, writing its settings.
rm -f "$WORK/settings.xml"
mpris Quit >/dev/null || fail "Quit failed"
eventually 100 bash -c "! kill -0 $PLAYER_PID" || fail "the player did not end on Quit"
grep -q '<Window name="Vellumtrope"' "$WORK/settings.xml" 2>/dev/null || fail "Quit wrote no settings.xml"
echo "Quit: the player ended and wrote settings.xml"
