#!/usr/bin/env bash
# Adds data from one 100,000-row product table to another by the SKU column, and beside it coreutils
# sort + join on the same column of the same files (join reads lines, not CSV rows, so it is a yardstick
# of speed, not a like-for-like result); then 20,000 x 20,000 rows by title comparison.
# Usage: bench/table_merge_bench.sh [build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${GRIDORA_BUILD_DIR:-build}}
data="$build/bench-data"
mkdir -p "$data"
gen=../shared/bench/gen_products.py
[ -f "$gen" ] || gen=/work/shared/bench/gen_products.py
[ -s "$data/products_100k.csv" ] || python3 "$gen" 100000 "$data/products_100k.csv"
[ -s "$data/products_100k_seed2.csv" ] || python3 "$gen" 100000 "$data/products_100k_seed2.csv" --seed 2
[ -s "$data/products_20k.csv" ] || python3 "$gen" 20000 "$data/products_20k.csv"
[ -s "$data/products_20k_seed2.csv" ] || python3 "$gen" 20000 "$data/products_20k_seed2.csv" --seed 2
cmake -S . -B "$build" -DGRIDORA_BUILD_BENCH=ON >/dev/null # the benchmarks are built only when asked
cmake --build "$build" --target table_merge_bench >/dev/null
export GRIDORA_MERGE_MAIN="$data/products_100k.csv" GRIDORA_MERGE_ADDED="$data/products_100k_seed2.csv"
export GRIDORA_MERGE_TITLES_MAIN="$data/products_20k.csv" GRIDORA_MERGE_TITLES_ADDED="$data/products_20k_seed2.csv"
"$build/bench/table_merge_bench" --benchmark_counters_tabular=true 2>&1 | grep -E "^(Benchmark|Merge)"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/time -f "sort+join: %e s wall, %M KB peak (largest step)" bash -c "
    LC_ALL=C sort -t ';' -k2,2 '$GRIDORA_MERGE_MAIN' > '$tmp/main' &&
    LC_ALL=C sort -t ';' -k2,2 '$GRIDORA_MERGE_ADDED' > '$tmp/add' &&
    LC_ALL=C join -t ';' -1 2 -2 2 -a 1 -a 2 '$tmp/main' '$tmp/add' > '$tmp/out'" 2>&1
echo "join lines written: $(wc -l < "$tmp/out")"
