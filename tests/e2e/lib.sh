# shellcheck shell=bash
# Shared by the end-to-end tests: the real program on a virtual display with openbox, the headless
# sound server and the demo station, each test in a scratch folder of its own. Sourced, not run.
#   e2e_begin            scratch folder $WORK, sound server, display + openbox, station; cleanup at exit
#   start_player [ARG..] the player in $WORK (its settings.xml lives there); $PLAYER_PID; waits for its window
#   player_window        the id of the mapped "Vellumtrope" window
#   visible_named TITLE  the ids of the mapped windows whose title is exactly TITLE (case counts)
#   window_named TITLE   the first of them, waiting up to 15 s for one
#   close_player         closes the player the way a user does (Alt+F4 through the window manager), waits for it to end
#   dlu_px WID TW TH X Y     "PX PY": point (X, Y) in dialog units of a window whose template is TW x TH units
#   click_dlu WID TW TH X Y  clicks that point
#   click_player X Y     a click on the player window at X, Y in its dialog units
#   wm_icon WID          the window's _NET_WM_ICON as "WxH" lines, each followed by its ARGB pixels
#   record_start FILE / record_stop   what the null sink plays, as WAV
#   rms FILE [SKIP_SECONDS]           RMS amplitude of channel 1 after SKIP_SECONDS (default 1)
#   frame_geometry WID   "X Y W H" of the window's outer frame as the window manager placed it
#   make_tone FILE HZ SECONDS [FFMPEG_ARG..]   a sine tone (RMS about 0.09) in FILE, format from its name
#   frequency FILE [SKIP] [SECONDS]   rough frequency (Hz) of channel 1 from SKIP for SECONDS (default: to the end)
#   audible_seconds FILE              seconds from the first to the last audible moment
#   skip MESSAGE / fail MESSAGE       end the test (77 = skipped)
#   e2e_session_bus "$0" "$@"        re-runs the calling script inside a private session bus (dbus-run-session)
#   mpris METHOD [ARG..]              calls org.mpris.MediaPlayer2.Player.METHOD (or org.mpris.MediaPlayer2.METHOD
#                                     when METHOD is Raise or Quit) on the player; gdbus's text of the reply
#   mpris_get PROPERTY / mpris_set PROPERTY GVARIANT   a Player property, as gdbus prints it
#   eventually TENTHS COMMAND..       polls COMMAND every 0.1 s until it succeeds; false when it never did
# Needs: PLAYER (the executable) and ARTEFACTS (a folder for screenshots) set by the caller.
set -u
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
_pids=()

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

_e2e_cleanup() {
    local pid
    for pid in "${_pids[@]}"; do kill "$pid" 2>/dev/null; done
    [ -n "${_own_display:-}" ] && "$REPO/scripts/display.sh" stop >/dev/null 2>&1
    [ -n "${_own_station:-}" ] && "$REPO/scripts/demo-station.sh" stop >/dev/null 2>&1
    rm -rf "$WORK"
}

e2e_begin() {
    mkdir -p "$ARTEFACTS"
    WORK=$(mktemp -d)
    trap _e2e_cleanup EXIT
    eval "$("$REPO/scripts/sound-server.sh" env)"
    pactl info >/dev/null 2>&1 || skip "no sound server (scripts/sound-server.sh start)"
    # A display of the test's own, so that its window manager and windows meet nobody else's.
    export DISPLAY_DIR="$WORK/display"
    _own_display=1
    "$REPO/scripts/display.sh" start >/dev/null 2>&1 && eval "$("$REPO/scripts/display.sh" env)"
    xdpyinfo >/dev/null 2>&1 || skip "no virtual display"
    # openbox announces itself on the root window once it manages windows. On a loaded machine it
    # can be slow to, and once in a while it ended at start: it then gets a second chance.
    local attempt tries
    for attempt in 1 2; do
        openbox --sm-disable >>"$WORK/openbox.log" 2>&1 & _wm=$!; _pids+=("$_wm")
        tries=150
        until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
            tries=$((tries - 1)); kill -0 "$_wm" 2>/dev/null && [ $tries -gt 0 ] || break; sleep 0.1
        done
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        kill "$_wm" 2>/dev/null
        [ $attempt = 2 ] && fail "openbox did not start: $(tail -5 "$WORK/openbox.log" | tr '\n' ' ')"
    done
    # The station that runs already (scripts/test.sh starts one) is used as it is.
    export STATION_DIR=${STATION_DIR:-$WORK/station}
    curl -sf -m 1 -o /dev/null "http://127.0.0.1:${STATION_PORT:-9000}/status-json.xsl" || _own_station=1
    "$REPO/scripts/demo-station.sh" start >/dev/null 2>&1 || fail "the demo station did not start"
}

start_player() {
    (cd "$WORK" && exec "$PLAYER" "$@") & PLAYER_PID=$!
    _pids+=("$PLAYER_PID")
    [ -n "$(player_window)" ] || fail "the player window did not appear"
}

player_window() {
    window_named Vellumtrope
}

visible_named() {
    # xdotool matches names without regard to case: "vellumtrope" (a message box) would find the player.
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id")" = "$1" ] && echo "$id"
    done
}

window_named() {
    local tries=150 id
    until id=$(visible_named "$1" | head -n 1) && [ -n "$id" ]; do
        tries=$((tries - 1)); [ $tries -gt 0 ] || return; sleep 0.1
    done
    echo "$id"
}

close_player() {
    xdotool windowactivate --sync "$(player_window)" key alt+F4
    local tries=100
    while kill -0 "$PLAYER_PID" 2>/dev/null; do
        tries=$((tries - 1)); [ $tries -gt 0 ] || fail "the player did not end after Alt+F4"; sleep 0.1
    done
}

dlu_px() {
    # The window's inner size is its template's size in dialog units scaled by the font's base units.
    local size
    size=$(xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    set -- "$1" "$2" "$3" "$4" "$5" $size
    echo $(($4 * $6 / $2)) $(($5 * $7 / $3))
}

click_dlu() {
    xdotool mousemove --window "$1" $(dlu_px "$@") click 1
}

click_player() {
    # The player's template is 217 x 81 dialog units.
    click_dlu "$(player_window)" 217 81 "$1" "$2"
}

wm_icon() {
    # The property is a run of images, each its width, its height and width x height ARGB values.
    xprop -id "$1" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | tr -d ' ' | cut -d= -f2 | tr ',' '\n' |
        awk 'left == 0 { if (w == "") { w = $1; next } left = w * $1; print w "x" $1; w = ""; next }
             { printf "%08x\n", $1; left-- }'
}

record_start() {
    # The recorder drops about its first second: start it well before what it must hear.
    parecord -d ci_null.monitor --file-format=wav "$1" & _record_pid=$!
    _pids+=("$_record_pid")
    sleep 1.5
}

record_stop() {
    kill "$_record_pid" 2>/dev/null
    wait "$_record_pid" 2>/dev/null
}

wait_heard() {
    # Returns once the sink plays something above about -40 dBFS, at most $1 seconds from now;
    # prints the milliseconds it took.
    local t0=${EPOCHREALTIME/./}
    timeout "$1" sh -c 'parec -d ci_null.monitor --format=s16le --channels=1 --latency-msec=10 |
        /usr/bin/python3 -c "import sys
while (b := sys.stdin.buffer.read(960)):
    if max(abs(s) for s in memoryview(b).cast(\"h\")) > 300: sys.exit(0)
sys.exit(1)"' || return 1
    echo $(((${EPOCHREALTIME/./} - t0) / 1000))
}

rms() {
    sox "$1" -n remix 1 trim "${2:-1}" stat 2>&1 | awk '/RMS     amplitude/ {print $3}'
}

make_tone() {
    local file=$1 hz=$2 seconds=$3; shift 3
    ffmpeg -nostdin -loglevel error -y -f lavfi -i "sine=frequency=$hz:duration=$seconds" -ac 2 "$@" "$file"
}

frequency() {
    sox "$1" -n remix 1 trim "${2:-1}" ${3:+"$3"} stat 2>&1 | awk '/Rough   frequency/ {print $3}'
}

audible_seconds() {
    # From the first to the last moment above 1 % of full scale.
    sox "$1" -n silence 1 0.005 1% reverse silence 1 0.005 1% reverse stat 2>&1 | awk '/Length \(seconds\)/ {print $3}'
}

e2e_session_bus() {
    local script=$1; shift
    command -v dbus-run-session >/dev/null || skip "no dbus-run-session"
    [ -n "${_E2E_PRIVATE_BUS:-}" ] || _E2E_PRIVATE_BUS=1 exec dbus-run-session -- "$script" "$@"
}

MPRIS_NAME=org.mpris.MediaPlayer2.vellumtrope
mpris() {
    local method=$1 interface=org.mpris.MediaPlayer2.Player; shift
    case $method in Raise | Quit) interface=org.mpris.MediaPlayer2 ;; esac
    gdbus call --session -d $MPRIS_NAME -o /org/mpris/MediaPlayer2 -m "$interface.$method" "$@"
}
mpris_get() {
    gdbus call --session -d $MPRIS_NAME -o /org/mpris/MediaPlayer2 \
        -m org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player "$1"
}
mpris_set() {
    gdbus call --session -d $MPRIS_NAME -o /org/mpris/MediaPlayer2 \
        -m org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player "$1" "$2"
}

eventually() {
    local tries=$1; shift
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1)); [ $tries -gt 0 ] || return 1; sleep 0.1
    done
}

frame_geometry() {
    # The window manager reparents the client into its frame: the frame is the ancestor whose parent
    # is the root window.
    local id=$1 parent root
    root=$(xwininfo -root | awk '/Window id:/ {print $4}')
    while parent=$(xwininfo -tree -id "$id" | awk '/Parent window id:/ {print $4}') && [ "$parent" != "$root" ]; do
        id=$parent
    done
    xwininfo -id "$id" | awk '
        /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /Width:/ {w=$2} /Height:/ {h=$2} /Border width:/ {b=$3} END {print x, y, w + 2 * b, h + 2 * b}'
}
