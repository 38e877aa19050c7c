#!/bin/bash
# The whole program as users meet it (both windows shown on a virtual display with openbox, sound
# on the headless sound server) against baselines measured in the same run, in interleaved rounds.
# Each figure carries the 1-minute load average when it was taken: on a shared, loaded machine
# the figures only hint; re-run on a quiet one for the real ones.
#  - CPU (% of one core, all threads, its decoder processes included) of the program and of the
#    sound server while it plays, against
#    a bare `gst-launch-1.0 playbin` on the same source: MP3, OGG, FLAC (60 s files) and the station;
#  - peak RSS of the program (and of the largest of its decoder processes) and PSS of them all, and
#    of playbin, on each source;
#  - click -> first sound: Next with a local MP3, OGG or FLAC in the playlist, Play on the station;
#  - spawn -> first sound: `vellumtrope FILE` against `audacious -p FILE` (when audacious is there),
#    after one untimed start of each, with the medians of the rounds and their ratio;
#  - close -> process gone: Alt+F4 on the main window while a sound plays.
# Usage: run.sh BUILD_DIR [PLAYER...]   (several PLAYERs, e.g. an older build, are measured in turn)
# ROUNDS (default 2) and SECONDS_MEASURED (default 15) tune the length of the run; PARTS (default
# "cpu click spawn close") chooses what is measured.
set -u
BUILD_DIR=$(cd "${1:-build}" && pwd); shift
PLAYERS=(); for player in "$@"; do PLAYERS+=("$(realpath "$player")"); done
[ ${#PLAYERS[@]} -gt 0 ] || PLAYERS=("$BUILD_DIR/app/vellumtrope")
ROUNDS=${ROUNDS:-2}
SECONDS_MEASURED=${SECONDS_MEASURED:-15}
PARTS=" ${PARTS:-cpu click spawn close} "
wants() { [[ $PARTS == *" $1 "* ]]; }
HERE=$(cd "$(dirname "$0")" && pwd)
ARTEFACTS=${ARTEFACTS:-$(mktemp -d)}
. "$HERE/../../tests/e2e/lib.sh"
. "$REPO/scripts/lib.sh"
e2e_begin
STATION=http://127.0.0.1:${STATION_PORT:-9000}/vellumtrope.mp3
SERVER_PID=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
HZ=$(getconf CLK_TCK)

# A level that swells and fades as music does: with a steady tone the meters would stand still,
# and their repaints, a good part of what the windows cost, would go unmeasured.
for format in mp3 ogg flac; do
    ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=60,volume=0.5" \
        -f lavfi -i "sine=frequency=660:duration=60,volume=0.5" -filter_complex "amerge,tremolo=f=1.5:d=0.8" -ar 44100 \
        "$WORK/music60.$format" || fail "could not make the $format file"
done

load() { cut -d' ' -f1 /proc/loadavg; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# over_family PID FUNCTION: FUNCTION's number summed over PID's family.
over_family() { local total=0 pid; for pid in $(family "$1"); do total=$((total + $("$2" "$pid"))); done; echo "$total"; }
pss_kib() { awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
rss_peak_kib() { awk '/^VmHWM/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
# label PLAYER: the checkout and build folder of PLAYER (CHECKOUT/BUILD/app/vellumtrope), else the
# folder it lies in.
label() {
    local dir; dir=$(dirname "$1")
    if [ "$(basename "$dir")" = app ]; then
        dir=$(dirname "$dir")
        echo "$(basename "$(dirname "$dir")")/$(basename "$dir")"
    else
        basename "$dir"
    fi
}

# queue FILE: appends FILE to the playlist through its Add dialog.
queue() {
    local list dialog
    list=$(timeout 10 xdotool search --sync --onlyvisible --name '^Playlist$' | head -n 1)
    click_dlu "$list" 229 313 30 11
    dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Dialog$' | head -n 1)
    [ -n "$dialog" ] || fail "the Add dialog did not open"
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    xdotool type "$1"
    xdotool key Return
    sleep 0.3
}
# aim_play SOURCE: the pointer over Next (a queued file) or Play (the station, the default location),
# so that the click itself is all that is timed.
aim_play() {
    local wid; wid=$(player_window)
    case $1 in
    http*) xdotool mousemove --window "$wid" $(dlu_px "$wid" 217 81 27 11) ;;
    *) xdotool mousemove --window "$wid" $(dlu_px "$wid" 217 81 195 11) ;;   # the playlist starts on its first entry
    esac
}
click_play() { aim_play "$1"; xdotool click 1; }
# start_with_queued SOURCE PLAYER: PLAYER started, with SOURCE in its playlist when it is a file.
start_with_queued() {
    PLAYER=$2 start_player
    # The playlist starts on its first entry, so Next plays the second.
    case $1 in http*) ;; *) queue "$1"; queue "$1" ;; esac
    sleep 1
}
stop_pid_now() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }

# First sound: the listener stamps the first audible block on the null sink's monitor.
listen_start() {
    rm -f "$WORK/heard"
    parec --latency-msec=5 --raw --format=s16le --channels=1 --rate=48000 -d ci_null.monitor 2>/dev/null \
        | python3 "$HERE/first-sound.py" > "$WORK/heard" & _listener=$!
    _pids+=("$_listener")
    local tries=50
    until grep -q ready "$WORK/heard" 2>/dev/null; do tries=$((tries - 1)); [ $tries -gt 0 ] || break; sleep 0.1; done
}
# A tenth of a second's nap without starting a process: a read from a pipe that never writes.
exec {_nap}<> <(:)
nap() { read -rt 0.1 -u "$_nap"; }
# listen_ms T0: ms from T0 (ns) to the first sound, or "-" when none came within 5 s. Its waiting
# starts no process: on two cores, each start would take the measured program's processor.
listen_ms() {
    local tries=50 heard=
    while [ $tries -gt 0 ]; do
        # A line without its end is still being written.
        { read -r _ && read -r heard || heard=; } 2>/dev/null < "$WORK/heard"
        [ -n "$heard" ] && break
        tries=$((tries - 1)); nap
    done
    kill "$_listener" 2>/dev/null; wait "$_listener" 2>/dev/null   # parec ends on its next write
    [ -n "$heard" ] && echo $(((heard - $1) / 1000000)) || echo "-"
}

# cpu_line NAME PID: CPU of PID with the processes it started and of the sound server over
# SECONDS_MEASURED; peak RSS of PID and the largest of its children's; PSS of them all together.
cpu_line() {
    local p0 s0 p1 s1 child_rss=0 pid
    p0=$(over_family "$2" ticks); s0=$(ticks "$SERVER_PID"); sleep "$SECONDS_MEASURED"
    p1=$(over_family "$2" ticks); s1=$(ticks "$SERVER_PID")
    for pid in $(family "$2" | tail -n +2); do
        child_rss=$(( $(rss_peak_kib "$pid") > child_rss ? $(rss_peak_kib "$pid") : child_rss ))
    done
    awk -v n="$1" -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v hz="$HZ" -v t="$SECONDS_MEASURED" \
        -v rss="$(rss_peak_kib "$2")" -v crss="$child_rss" -v pss="$(over_family "$2" pss_kib)" -v l="$(load)" \
        'BEGIN { printf "  %-22s CPU %5.2f %%  server %5.2f %%  sum %5.2f %%   peak RSS %5.1f MiB (child %5.1f)  PSS %5.1f MiB  (load %s)\n",
                 n, 100 * p / hz / t, 100 * s / hz / t, 100 * (p + s) / hz / t, rss / 1024, crss / 1024, pss / 1024, l }'
}

wants cpu && {
echo "== CPU and memory while playing (% of one core over ${SECONDS_MEASURED} s; ratio = sum / playbin's sum)"
for source in "$WORK/music60.mp3" "$WORK/music60.ogg" "$WORK/music60.flac" "$STATION"; do
    echo "$(basename "$source"):"
    uri=$source; case $source in http*) ;; *) uri=file://$source ;; esac
    for round in $(seq "$ROUNDS"); do
        gst-launch-1.0 -q playbin uri="$uri" >/dev/null 2>&1 & base=$!; _pids+=("$base")
        sleep 2; base_line=$(cpu_line "gst-launch playbin" "$base"); stop_pid_now "$base"
        echo "$base_line"
        for player in "${PLAYERS[@]}"; do
            start_with_queued "$source" "$player"; click_play "$source"; sleep 2
            line=$(cpu_line "$(label "$player")" "$PLAYER_PID"); stop_pid_now "$PLAYER_PID"
            echo "$line"
            awk -v a="$line" -v b="$base_line" 'BEGIN { split(a, x, "sum "); split(b, y, "sum ");
                printf "  %-22s ratio %.2f (goal <= 1.1)\n", "", x[2] / y[2] }'
        done
    done
done
}

wants click && {
echo "== click -> first sound (ms; goal <= 50 for local files)"
for source in "$WORK/music60.mp3" "$WORK/music60.ogg" "$WORK/music60.flac" "$STATION"; do
    for round in $(seq "$ROUNDS"); do
        for player in "${PLAYERS[@]}"; do
            start_with_queued "$source" "$player"
            # A button acts on its release: the press comes first, untimed.
            aim_play "$source"; listen_start; xdotool mousedown 1; t0=$(python3 "$HERE/release-button.py")
            printf "  %-14s %-22s %5s ms  (load %s)\n" "$(basename "$source")" "$(label "$player")" "$(listen_ms "$t0")" "$(load)"
            stop_pid_now "$PLAYER_PID"
        done
    done
done
}

# median N...: the middle one of the numbers; of an even count, the mean of the middle two.
median() { printf "%s\n" "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

wants spawn && {
echo "== spawn -> first sound (ms; goal: vellumtrope <= 1.2 x audacious)"
have_audacious=; command -v audacious >/dev/null && have_audacious=1
# aud FILE / spawn PLAYER FILE: started in the background, $aud / $spawned their process.
aud() { HOME=$WORK/audacious-home DBUS_SESSION_BUS_ADDRESS=disabled: audacious -p "$1" >/dev/null 2>&1 & aud=$!; _pids+=("$aud"); }
spawn() { (cd "$WORK" && exec "$1" "$2") >/dev/null 2>&1 & spawned=$!; _pids+=("$spawned"); }
# A first start of each, not timed: audacious makes its settings then, the player its caches.
if [ -n "$have_audacious" ]; then aud "$WORK/music60.mp3"; sleep 2; stop_pid_now "$aud"; fi
for player in "${PLAYERS[@]}"; do spawn "$player" "$WORK/music60.mp3"; sleep 2; stop_pid_now "$spawned"; done
for source in "$WORK/music60.mp3" "$WORK/music60.ogg" "$WORK/music60.flac"; do
    declare -A times=()
    for round in $(seq "$ROUNDS"); do
        if [ -n "$have_audacious" ]; then
            listen_start; t0=${EPOCHREALTIME/./}000   # no process started to read the clock
            aud "$source"
            heard=$(listen_ms "$t0")
            printf "  %-14s %-22s %5s ms  (load %s)\n" "$(basename "$source")" "audacious -p" "$heard" "$(load)"
            [ "$heard" = - ] || times[audacious]+=" $heard"
            stop_pid_now "$aud"
        fi
        for player in "${PLAYERS[@]}"; do
            listen_start; t0=${EPOCHREALTIME/./}000   # no process started to read the clock
            spawn "$player" "$source"
            heard=$(listen_ms "$t0")
            shown=$(printf "%5s ms" "$heard")
            [ "$heard" = - ] && shown="no sound (this build does not play its command line)"
            [ "$heard" = - ] || times[$player]+=" $heard"
            printf "  %-14s %-22s %s  (load %s)\n" "$(basename "$source")" "$(label "$player") FILE" "$shown" "$(load)"
            stop_pid_now "$spawned"
        done
    done
    baseline=; [ -n "${times[audacious]:-}" ] && baseline=$(median ${times[audacious]})
    for player in "${PLAYERS[@]}"; do
        [ -n "${times[$player]:-}" ] || continue
        middle=$(median ${times[$player]})
        printf "  %-14s %-22s median %5s ms" "$(basename "$source")" "$(label "$player") FILE" "$middle"
        [ -n "$baseline" ] && printf ", audacious %s ms, ratio %s" "$baseline" "$(awk -v a="$middle" -v b="$baseline" 'BEGIN { printf "%.2f", a / b }')"
        echo
    done
    unset times
done
[ -n "$have_audacious" ] || echo "  audacious is not installed (scripts/setup.sh audacious): no baseline"
}

wants close && {
echo "== close -> process gone (ms after Alt+F4; goal: gone <= 200 ms after the window closed)"
for round in $(seq "$ROUNDS"); do
    for player in "${PLAYERS[@]}"; do
        rm -f "$WORK/settings.xml"
        start_with_queued "$STATION" "$player"; click_play "$STATION"; sleep 3
        wid=$(player_window)
        # xev reports the unmapping as it happens; each line is stamped on arrival.
        stdbuf -oL xev -id "$wid" -event structure 2>/dev/null | while read -r event _; do
            [ "$event" = UnmapNotify ] && echo "$EPOCHREALTIME"
        done > "$WORK/unmapped" & _pids+=($!)
        sleep 0.3
        xdotool windowactivate --sync "$wid" >/dev/null 2>&1
        t0=$EPOCHREALTIME; written=; xdotool key alt+F4
        # Builtins only, so that each look costs well under a millisecond.
        while { read -r _ _ state _ < "/proc/$PLAYER_PID/stat"; } 2>/dev/null && [ "$state" != Z ]; do
            [ -z "$written" ] && [ -f "$WORK/settings.xml" ] && written=$EPOCHREALTIME
        done
        gone=$EPOCHREALTIME; wait "$PLAYER_PID" 2>/dev/null
        [ -z "$written" ] && [ -f "$WORK/settings.xml" ] && written=$gone
        unmapped=$(head -n 1 "$WORK/unmapped")
        awk -v n="$(label "$player")" -v t0="$t0" -v w="${written:-0}" -v u="${unmapped:-0}" -v g="$gone" -v l="$(load)" '
            function ms(t) { return t > 0 ? sprintf("%5.0f", (t - t0) * 1000) : "    -" }
            BEGIN { printf "  %-22s settings written %s ms  window closed %s ms  process gone %s ms  => gone %s ms after the window closed (load %s)\n",
                    n, ms(w), ms(u), ms(g), (u > 0 ? sprintf("%4.0f", (g - u) * 1000) : "-"), l }' 
    done
done
}
# A part that failed has ended the run already; the last part left out is no failure.
exit 0
