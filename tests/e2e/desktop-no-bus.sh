#!/bin/bash
# Without a session bus the player runs as it always did: the file given plays, nothing is said
# about the bus, and each launch is a player of its own.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
e2e_begin
make_tone "$WORK/tone.wav" 440 60

record_start "$WORK/heard.wav"
start_player "$WORK/tone.wav" 2>"$WORK/stderr.txt"
sleep 3
record_stop
level=$(rms "$WORK/heard.wav" 1.5)
echo "RMS heard without a session bus: $level"
awk -v r="${level:-0}" 'BEGIN { exit !(r > 0.03) }' || fail "the file given was not heard"

(cd "$WORK" && exec "$PLAYER" 2>>"$WORK/stderr.txt") & _pids+=($!)
second=$!
eventually 150 bash -c "[ \$(xdotool search --onlyvisible --name '^Vellumtrope\$' | wc -l) = 2 ]" \
    || fail "the second launch did not open a second player"
kill -0 "$PLAYER_PID" && kill -0 "$second" || fail "a player ended"
if grep -i "bus" "$WORK/stderr.txt"; then fail "the player spoke of the bus"; fi
echo "two launches, two players, nothing said about the bus"
