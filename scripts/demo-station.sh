#!/bin/sh
# The local demo radio station: Icecast 2 on 127.0.0.1:$STATION_PORT (default 9000), mount
# /$STATION_MOUNT (default vellumtrope.mp3), fed by ffmpeg looping a short clip made here.
# Usage: demo-station.sh start|stop. State in $STATION_DIR (default <repo>/.station).
# start brings up whichever piece is not running (Icecast, the source) and returns when the
# mount plays; a fresh Icecast gets a fresh random password (kept in $STATION_DIR/password).
set -e
. "$(dirname "$0")/lib.sh"
STATION_DIR=${STATION_DIR:-$REPO/.station}
STATION_PORT=${STATION_PORT:-9000}
STATION_MOUNT=${STATION_MOUNT:-vellumtrope.mp3}
TITLE="Vellumtrope demo station"
SONG="$TITLE - arpeggio"   # the stream title listeners see while it plays (ASCII: Icecast escapes the rest)
BASE="http://127.0.0.1:$STATION_PORT"
ICECAST_PID="$STATION_DIR/icecast.pid"
SOURCE_PID="$STATION_DIR/source.pid"
PASSWORD_FILE="$STATION_DIR/password"

fail() { echo "demo station: $*" >&2; exit 1; }
icecast_answers() { curl -sf -m 1 -o /dev/null "$BASE/status-json.xsl"; }
mount_listed() { curl -s -m 1 "$BASE/status-json.xsl" | grep -q "\"listenurl\":\"$BASE/$STATION_MOUNT\""; }
title_shown() { curl -s -m 1 "$BASE/status-json.xsl" | grep -q "\"title\":\"$SONG\""; }
mount_free() { ! mount_listed; }
mount_plays() { [ "$(curl -s -m 1 "$BASE/$STATION_MOUNT" 2>/dev/null | head -c 4096 | wc -c)" -ge 4096 ]; }

start_icecast() {
    stop_pid "$ICECAST_PID"
    (umask 077; od -An -N16 -tx1 /dev/urandom | tr -d ' \n' > "$PASSWORD_FILE")
    # Icecast refuses to run as root and drops to its own user; others cannot change user.
    security='s/^//'
    [ "$(id -u)" = 0 ] || security='/<changeowner>/,/<\/changeowner>/d'
    (umask 077; sed -e "s|@PORT@|$STATION_PORT|" -e "s|@LOGDIR@|$STATION_DIR|" \
        -e "s|@PASSWORD@|$(cat "$PASSWORD_FILE")|" -e "$security" \
        "$REPO/scripts/icecast.xml.in" > "$STATION_DIR/icecast.xml")
    icecast2 -c "$STATION_DIR/icecast.xml" </dev/null >"$STATION_DIR/icecast.log" 2>&1 &
    echo $! > "$ICECAST_PID"
    wait_until 50 icecast_answers || fail "Icecast did not start (see $STATION_DIR/icecast.log)"
}

# A few seconds of plucked arpeggios (C, Am, F, G) over soft low roots, with a little reverb.
# shellcheck disable=SC2046,SC2086 # one word per synth argument
make_clip() {
    arp="-9 -5 -2 3  -12 -9 -5 0  -16 -12 -9 -4  -14 -10 -7 -2"   # semitones from A4
    roots="-21 -24 -28 -26"
    sox -n -r 44100 -c 1 "$STATION_DIR/arp.wav" $(notes 0.5 pluck 0.4 $arp)
    sox -n -r 44100 -c 1 "$STATION_DIR/pad.wav" $(notes 2 sine 1 $roots) vol 0.3
    sox -m "$STATION_DIR/arp.wav" "$STATION_DIR/pad.wav" -b 16 -c 2 "$STATION_DIR/clip.wav" \
        reverb 40 gain -n -6 fade t 0.05 8 0.3
    rm -f "$STATION_DIR/arp.wav" "$STATION_DIR/pad.wav"
}

# notes SECONDS KIND FADE_OUT SEMITONES...: sox synth effects, one note after another.
notes() {
    len=$1 kind=$2 fade=$3; shift 3; sep=""
    for n in "$@"; do
        printf '%s synth %s %s %%%s fade h 0.02 %s %s' "$sep" "$len" "$kind" "$n" "$len" "$fade"
        sep=" :"
    done
}

start_source() {
    [ -f "$STATION_DIR/clip.wav" ] || make_clip
    ffmpeg -nostdin -loglevel error -re -stream_loop -1 -i "$STATION_DIR/clip.wav" \
        -c:a libmp3lame -b:a 128k -content_type audio/mpeg -ice_name "$TITLE" -f mp3 \
        "icecast://source:$(cat "$PASSWORD_FILE")@127.0.0.1:$STATION_PORT/$STATION_MOUNT" \
        </dev/null >"$STATION_DIR/source.log" 2>&1 &
    echo $! > "$SOURCE_PID"
}

# Waits for the mount to play; a source that gets refused is started again.
wait_for_mount() {
    left=100
    while ! mount_plays; do
        [ $left -gt 0 ] || fail "the mount did not start playing (see $STATION_DIR/source.log)"
        pid_running "$SOURCE_PID" || start_source
        sleep 0.1; left=$((left - 1))
    done
}

start() {
    mkdir -p "$STATION_DIR"
    icecast_answers || start_icecast
    if [ ! -f "$PASSWORD_FILE" ]; then
        # Another checkout's station serves the same address: use it while it plays.
        mount_plays || fail "something else answers on port $STATION_PORT"
        echo "demo station: using the one already running on port $STATION_PORT" >&2
        return
    fi
    if ! { pid_running "$SOURCE_PID" && mount_listed; }; then
        stop_pid "$SOURCE_PID"   # one that is still ending or was refused
        # A source that was just killed holds the mount for a moment; a new one would be refused.
        wait_until 50 mount_free || fail "another source feeds /$STATION_MOUNT"
        start_source
        wait_for_mount
        # MP3 carries no title from ffmpeg: Icecast's admin interface sets it.
        curl -sf -m 5 -o /dev/null -u "admin:$(cat "$PASSWORD_FILE")" -G "$BASE/admin/metadata" \
            --data-urlencode "mount=/$STATION_MOUNT" --data-urlencode mode=updinfo --data-urlencode charset=UTF-8 \
            --data-urlencode "song=$SONG" \
            || fail "could not set the stream title"
        wait_until 30 title_shown   # the status page follows a moment later
    fi
}

stop() {
    stop_pid "$SOURCE_PID"
    stop_pid "$ICECAST_PID"
    rm -f "$PASSWORD_FILE" "$STATION_DIR/icecast.xml"
}

case "$1" in
start) start ;;
stop) stop ;;
*) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
