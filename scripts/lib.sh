# shellcheck shell=sh
# Shared by the scripts in this folder: the repository root and pid-file handling.
# Sourced, not run.
# Scripts outside scripts/ set REPO before sourcing this file.
: "${REPO:=$(cd "$(dirname "$0")/.." && pwd)}"

# family PID: PID and every process it started, and theirs (a player's decoder factory and its
# decoders, the one kept ready too).
family() {
    local child
    echo "$1"
    for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do family "$child"; done
}

# alive PID: true while the process runs (a zombie that no one has reaped yet has ended).
alive() {
    case $(ps -o stat= -p "$1" 2>/dev/null) in
    "" | Z*) return 1 ;;
    esac
}

# pid_running FILE: true when FILE names a process that still runs.
pid_running() {
    [ -f "$1" ] && alive "$(cat "$1")"
}

# stop_pid FILE: ends the process named in FILE (TERM, then KILL after 3 s) and removes FILE.
stop_pid() {
    if pid_running "$1"; then
        pid=$(cat "$1")
        kill "$pid" 2>/dev/null || true
        wait_until 30 dead "$pid" || kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$1"
}
dead() { ! alive "$1"; }

# wait_until TENTHS COMMAND...: polls COMMAND every 0.1 s; false when it never succeeded.
wait_until() {
    tries=$1; shift
    while [ "$tries" -gt 0 ]; do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1; tries=$((tries - 1))
    done
    return 1
}

# Services started by the calling script; stop_started_at_exit stops them again when it ends.
STARTED=""
stop_started() { for service in $STARTED; do "$REPO/scripts/$service.sh" stop || true; done; }
stop_started_at_exit() {
    trap stop_started EXIT
    trap 'exit 130' INT TERM
}

# headless_sound: points this script's clients at the headless sound server, starting it if needed.
headless_sound() {
    eval "$("$REPO/scripts/sound-server.sh" env)"
    pactl info >/dev/null 2>&1 || STARTED="$STARTED sound-server"
    "$REPO/scripts/sound-server.sh" start
}

# demo_station: makes sure the demo station plays (source restarted if it had stopped).
demo_station() {
    curl -sf -m 1 -o /dev/null "http://127.0.0.1:${STATION_PORT:-9000}/status-json.xsl" \
        || STARTED="$STARTED demo-station"
    "$REPO/scripts/demo-station.sh" start
}

# virtual_display: gives this script's clients the virtual display when there is no DISPLAY.
virtual_display() {
    [ -n "${DISPLAY:-}" ] && return
    "$REPO/scripts/display.sh" start
    STARTED="$STARTED display"
    eval "$("$REPO/scripts/display.sh" env)"
}
