#!/usr/bin/env bash
# The batch jobs of the file tools: an action script over 100 files of 10,000 rows, and the split of a
# 1,000,000-row table into about 500 files. Usage: bench/files_batch_bench.sh [build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${GRIDORA_BUILD_DIR:-build}}
data="$build/bench-data"
mkdir -p "$data"
gen=../shared/bench/gen_products.py
[ -f "$gen" ] || gen=/work/shared/bench/gen_products.py
[ -f "$data/products_10k.csv" ] || python3 "$gen" 10000 "$data/products_10k.csv"
[ -f "$data/products_1m.csv" ] || python3 "$gen" 1000000 "$data/products_1m.csv"
cmake -S . -B "$build" -DGRIDORA_BUILD_BENCH=ON >/dev/null # the benchmarks are built only when asked
cmake --build "$build" --target files_batch_bench >/dev/null
export GRIDORA_BATCH_SOURCE="$data/products_10k.csv" GRIDORA_SPLIT_SOURCE="$data/products_1m.csv"
/usr/bin/time -f "script: %e s wall, %M KB peak" "$build/bench/files_batch_bench" \
    --benchmark_filter=ActionScript 2>&1 | grep -E "^(Action|script)"
/usr/bin/time -f "split: %e s wall, %M KB peak" "$build/bench/files_batch_bench" \
    --benchmark_filter=Split 2>&1 | grep -E "^(Split|split)"
