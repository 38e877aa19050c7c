#!/bin/sh
# Installs what is missing, then configures and builds (release with debug info) into
# $BUILD_DIR (default <repo>/build) with all cores. Usage: build.sh [TARGET...] (default: all)
set -e
. "$(dirname "$0")/lib.sh"
BUILD_DIR=${BUILD_DIR:-$REPO/build}
"$REPO/scripts/setup.sh"
[ -f "$BUILD_DIR/CMakeCache.txt" ] || cmake -S "$REPO" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
[ $# -eq 0 ] || set -- --target "$@"
cmake --build "$BUILD_DIR" -j"$(nproc)" "$@"
