#!/bin/sh
# Builds, starts the headless sound server and the demo station, runs every test with CTest
# (arguments are passed on to ctest), stops what it started and exits with the tests' status.
# Without arguments, the suites named in $VT_ASAN_SUITES (default: engine) also run once more,
# built with AddressSanitizer in $BUILD_DIR-asan.
set -e
. "$(dirname "$0")/lib.sh"
BUILD_DIR=${BUILD_DIR:-$REPO/build}
"$REPO/scripts/build.sh"
stop_started_at_exit
headless_sound
demo_station

status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j2 "$@" || status=$?

if [ $# -eq 0 ]; then
    for suite in ${VT_ASAN_SUITES-engine}; do
        [ -f "$REPO/tests/$suite/suite.cmake" ] || continue
        asan="$BUILD_DIR-asan"
        [ -f "$asan/CMakeCache.txt" ] || cmake -S "$REPO" -B "$asan" -DCMAKE_BUILD_TYPE=Debug \
            -DVT_SANITIZE=ON -DVT_BUILD_BENCH=OFF
        cmake --build "$asan" -j"$(nproc)" --target "${suite}_tests"
        echo "== $suite tests under AddressSanitizer"
        ctest --test-dir "$asan" -R '^make_fixtures$' --output-on-failure >/dev/null || status=1
        # GStreamer and GLib keep some allocations for the life of the process: leaks are not
        # what this run looks for.
        (cd "$asan/tests" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=${ASAN_OPTIONS-detect_leaks=0} \
            UBSAN_OPTIONS=${UBSAN_OPTIONS-print_stacktrace=1:halt_on_error=1} "./${suite}_tests") || status=1
    done
fi
exit $status
