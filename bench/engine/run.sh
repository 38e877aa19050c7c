#!/bin/sh
# Engine costs: one display tick's calls and memory over open/release cycles.
set -e
BUILD_DIR=${1:-build}
"$BUILD_DIR/bench/engine_bench" --benchmark_counters_tabular=true
