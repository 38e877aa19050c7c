#!/bin/sh
# Folder import costs: "Directory" on folders of 10,000 and 100,000 files.
set -e
BUILD_DIR=${1:-build}
"$BUILD_DIR/bench/shell_bench" --benchmark_counters_tabular=true
