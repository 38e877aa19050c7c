#!/bin/sh
# Engine costs: one display tick's calls, memory over open/release cycles, and on the sound server
# (when one answers) open → first sound and the first device listing.
set -e
BUILD_DIR=${1:-build}
"$BUILD_DIR/bench/engine_bench" --benchmark_counters_tabular=true
