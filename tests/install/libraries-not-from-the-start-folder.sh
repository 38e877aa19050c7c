#!/bin/bash
# The program, built and installed, takes its libraries from beside itself and the system, never
# from the folder it is started in: one holding a library of the same name (here a broken one) must
# not be loaded. Before, the built player's search path held an empty entry, which the loader
# takes for the current folder.
# Usage: libraries-not-from-the-start-folder.sh BUILD_DIR
set -u
BUILD=$1
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cmake --install "$BUILD" --prefix "$SCRATCH/prefix" >"$SCRATCH/install.log" \
    || { cat "$SCRATCH/install.log"; echo "FAILED: cmake --install"; exit 1; }
mkdir "$SCRATCH/start"
for library in libvellumtrope-engine.so libdbus-1.so.3 libstdc++.so.6 libgstreamer-1.0.so.0 libQt6Core.so.6; do
    echo "not a library" > "$SCRATCH/start/$library"
done
for program in "$BUILD/app/vellumtrope" "$SCRATCH/prefix/bin/vellumtrope"; do
    answer=$(cd "$SCRATCH/start" && env -u DISPLAY "$program" --version 2>&1)
    [[ $answer == "vellumtrope "[0-9]* ]] || fail "$program --version started in a folder of libraries: $answer"
done
[ $failures -eq 0 ] && echo "passed"
exit $((failures > 0))
