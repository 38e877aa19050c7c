#!/bin/sh
# Player window costs: one tick while a sound plays, and appending typed locations.
set -e
BUILD_DIR=${1:-build}
"$BUILD_DIR/bench/player_bench" --benchmark_counters_tabular=true
