#!/bin/bash
# The command line and the single instance, on the real program under a private session bus:
# --help/--version without a display, an unknown option, a file given at start plays, a second
# launch hands its file over and ends (and says so when the first does not answer), a second launch
# without files raises the first; a file given at start is heard once from its beginning.
PLAYER=$1
ARTEFACTS=$2
. "$(dirname "$0")/lib.sh"
e2e_session_bus "$0" "$@"

for option in --help --version; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$PLAYER" $option 2>&1); status=$?
    [ $status = 0 ] || fail "$option without a display exited $status: $out"
    echo "$out" | grep -q "vellumtrope" || fail "$option printed: $out"
done
env -u DISPLAY "$PLAYER" --help | grep -q -- "--version" || fail "--help does not list --version"
env -u DISPLAY "$PLAYER" --no-such-option >"${TMPDIR:-/tmp}/vt-stdout.$$" 2>"${TMPDIR:-/tmp}/vt-stderr.$$"; status=$?
out=$(cat "${TMPDIR:-/tmp}/vt-stdout.$$"); err=$(cat "${TMPDIR:-/tmp}/vt-stderr.$$")
rm -f "${TMPDIR:-/tmp}/vt-stdout.$$" "${TMPDIR:-/tmp}/vt-stderr.$$"
[ $status = 2 ] || fail "an unknown option exited $status"
[ -z "$out" ] && echo "$err" | grep -q "Usage: vellumtrope" || fail "an unknown option printed '$out' / '$err'"
echo "--help, --version: 0 without a display; unknown option: 2 with the usage on stderr"

e2e_begin
make_tone "$WORK/low tone.wav" 440 60
make_tone "$WORK/high tone.ogg" 880 60 -c:a libvorbis

record_start "$WORK/first.wav"
start_player "$WORK/low tone.wav"
sleep 3
record_stop
level=$(rms "$WORK/first.wav" 1.5); hz=$(frequency "$WORK/first.wav" 1.5)
echo "file given at start: RMS $level, ${hz} Hz"
awk -v r="${level:-0}" -v f="${hz:-0}" 'BEGIN { exit !(r > 0.03 && f > 400 && f < 480) }' \
    || fail "the file given on the command line was not heard"

# A file given at start sounds before the windows are made; the playlist then takes it over
# rather than starting it again, which would be heard as a second beginning.
close_player
make_tone "$WORK/blip.wav" 440 0.6
record_start "$WORK/blip-heard.wav"
start_player "$WORK/blip.wav"
sleep 2.5
record_stop
span=$(audible_seconds "$WORK/blip-heard.wav")
echo "a 0.6 s file given at start: heard for ${span} s"
awk -v s="${span:-0}" 'BEGIN { exit !(s > 0.52 && s < 0.65) }' || fail "the file given at start was heard for ${span} s"
close_player
start_player "$WORK/low tone.wav"

# A second launch, from another folder, with a relative path. It hands the file over without
# sounding it itself: every stream that opens meanwhile is the first player's.
pactl subscribe > "$WORK/server-events" & watch=$!; _pids+=("$watch")
sleep 0.3
(cd "$WORK" && timeout 10 "$PLAYER" "high tone.ogg"); status=$?
[ $status = 0 ] || fail "the second launch exited $status"
sleep 1; kill "$watch"
for input in $(sed -n "s/^Event 'new' on sink-input #\([0-9]*\)$/\1/p" "$WORK/server-events"); do
    owner=$(pactl list sink-inputs | awk -v input="Sink Input #$input" '
        $0 == input { found = 1 } found && /application.process.id/ { gsub(/"/, "", $3); print $3; exit }')
    [ "$owner" = "$PLAYER_PID" ] || fail "the second launch opened a stream of its own (sink input $input, process ${owner:-gone})"
done
record_start "$WORK/second.wav"
sleep 2
record_stop
hz=$(frequency "$WORK/second.wav" 1.5)
echo "after the hand-over: ${hz} Hz"
awk -v f="${hz:-0}" 'BEGIN { exit !(f > 840 && f < 920) }' || fail "the handed-over file does not play"
kill -0 "$PLAYER_PID" 2>/dev/null || fail "the first player ended"
players=$(xdotool search --onlyvisible --name '^Vellumtrope$' | wc -l)
[ "$players" = 1 ] || fail "$players player windows"
mpris_get Metadata | grep -q "file://$WORK/high%20tone.ogg" || fail "Metadata: $(mpris_get Metadata)"

# Without files: the running player, minimised, comes back; nothing else starts.
player_visible() { xdotool search --onlyvisible --name '^Vellumtrope$' >/dev/null; }
xdotool windowminimize "$(player_window)"
eventually 50 bash -c "! xdotool search --onlyvisible --name '^Vellumtrope\$'" || fail "could not minimise the player"
(cd "$WORK" && timeout 10 "$PLAYER"); status=$?
[ $status = 0 ] || fail "the second launch without files exited $status"
eventually 50 player_visible || fail "the second launch did not raise the player"
players=$(xdotool search --onlyvisible --name '^Vellumtrope$' | wc -l)
[ "$players" = 1 ] || fail "$players player windows after Raise"
echo "second launches exit 0; one player window"

# A missing file handed over fails as any location does: the message boxes, then the player runs on.
(cd "$WORK" && timeout 10 "$PLAYER" "$WORK/missing.mp3"); status=$?
[ $status = 0 ] || fail "the hand-over of a missing file exited $status"
# Message boxes have the application's name as caption; xdotool matches names without regard to case.
message_box() {
    local id
    for id in $(xdotool search --onlyvisible --name '^vellumtrope$' 2>/dev/null); do
        [ "$(xdotool getwindowname "$id")" = vellumtrope ] && { echo "$id"; return; }
    done
}
box_shown() { [ -n "$(message_box)" ]; }
boxes=0
while eventually 50 box_shown; do
    box=$(message_box)
    boxes=$((boxes + 1)); [ $boxes -le 3 ] || fail "message boxes keep coming"
    xdotool windowactivate --sync "$box" key Return
    eventually 30 bash -c "! xdotool search --onlyvisible --name '^vellumtrope\$' | grep -qx $box" || fail "a box stays"
done
[ $boxes -ge 1 ] || fail "no message box for the missing file"
kill -0 "$PLAYER_PID" 2>/dev/null || fail "the player ended after a missing file"
mpris_get PlaybackStatus | grep -q Stopped || fail "after a missing file: $(mpris_get PlaybackStatus)"
echo "missing file: $boxes message box(es), the player runs on"

# A running player that does not answer (stopped here): the second launch says so and fails.
kill -STOP "$PLAYER_PID"
err=$( (cd "$WORK" && timeout 15 "$PLAYER" "high tone.ogg") 2>&1 >/dev/null); status=$?
kill -CONT "$PLAYER_PID"
[ $status = 1 ] && echo "$err" | grep -q "the running player did not answer" \
    || fail "a hand-over to a player that did not answer exited $status and said '$err'"
echo "a player that does not answer: the second launch says so and exits 1"
