#!/bin/sh
# A private headless PulseAudio with one null sink, ci_null ("CI_Null_Output"), whose monitor
# can be recorded. Usage: sound-server.sh start|stop|env
#   eval "$(scripts/sound-server.sh env)"   points clients (pactl, GStreamer, the player) at it.
# State in $SOUND_DIR (default <repo>/.sound).
set -e
. "$(dirname "$0")/lib.sh"
SOUND_DIR=${SOUND_DIR:-$REPO/.sound}
export XDG_RUNTIME_DIR="$SOUND_DIR/xdg"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
# Its own config folder, so nothing of the user's own PulseAudio setup is read or written.
export PULSE_STATE_PATH="$SOUND_DIR/state" PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
KEEPALIVE="$SOUND_DIR/keepalive.pid"

answers() { pactl info >/dev/null 2>&1; }

start() {
    mkdir -p "$XDG_RUNTIME_DIR" "$PULSE_STATE_PATH"
    chmod 700 "$XDG_RUNTIME_DIR"
    if ! answers; then
        pulseaudio -n -F "$REPO/scripts/headless-pulse.pa" --daemonize=yes --exit-idle-time=-1 \
            --use-pid-file=yes --realtime=no --high-priority=no \
            --log-target=file:"$SOUND_DIR/pulse.log" </dev/null >/dev/null 2>&1
        wait_until 50 answers || { echo "sound server did not start (see $SOUND_DIR/pulse.log)" >&2; exit 1; }
    fi
    if ! pid_running "$KEEPALIVE"; then
        # A 10 ms reader on the monitor keeps the null sink running in small blocks; without it
        # new streams stall 0.1-1.7 s before their clock moves. It needs about 2 s to settle:
        # a stream started sooner still stalls.
        pacat -r --latency-msec=10 -d ci_null.monitor </dev/null >/dev/null 2>&1 &
        echo $! > "$KEEPALIVE"
        sleep 2
    fi
}

stop() {
    stop_pid "$KEEPALIVE"
    stop_pid "$PULSE_RUNTIME_PATH/pid"
}

case "$1" in
start) start ;;
stop) stop ;;
env) printf 'export XDG_RUNTIME_DIR=%s\nexport PULSE_SERVER=%s\n' "$XDG_RUNTIME_DIR" "$PULSE_SERVER" ;;
*) echo "usage: $0 start|stop|env" >&2; exit 2 ;;
esac
