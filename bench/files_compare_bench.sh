#!/usr/bin/env bash
# Compares a 1,000,000-row main table with a 100,000-row additional one on the SKU column, with the file
# tools' comparison and, beside it, coreutils sort + join on the same files (join reads lines, not CSV
# rows, so it is a yardstick of speed, not a like-for-like result). Usage: bench/files_compare_bench.sh [build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${GRIDORA_BUILD_DIR:-build}}
data="$build/bench-data"
mkdir -p "$data"
gen=../shared/bench/gen_products.py
[ -f "$gen" ] || gen=/work/shared/bench/gen_products.py
[ -f "$data/products_1m.csv" ] || python3 "$gen" 1000000 "$data/products_1m.csv"
[ -f "$data/products_100k_seed2.csv" ] || python3 "$gen" 100000 "$data/products_100k_seed2.csv" --seed 2
cmake -S . -B "$build" -DGRIDORA_BUILD_BENCH=ON >/dev/null # the benchmarks are built only when asked
cmake --build "$build" --target files_compare_bench >/dev/null
export GRIDORA_COMPARE_MAIN="$data/products_1m.csv" GRIDORA_COMPARE_ADDITIONAL="$data/products_100k_seed2.csv"
/usr/bin/time -f "gridora: %e s wall, %M KB peak" "$build/bench/files_compare_bench" \
    --benchmark_filter=CompareMainWithAdditional 2>&1 | grep -E "^(Compare|gridora)"
"$build/bench/files_compare_bench" --benchmark_filter=LoadTableIntoMemory 2>&1 | grep -E "^Load"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
/usr/bin/time -f "sort+join: %e s wall, %M KB peak (largest step)" bash -c "
    LC_ALL=C sort -t ';' -k2,2 '$data/products_1m.csv' > '$tmp/main' &&
    LC_ALL=C sort -t ';' -k2,2 '$data/products_100k_seed2.csv' > '$tmp/add' &&
    LC_ALL=C join -t ';' -1 2 -2 2 -v 2 '$tmp/main' '$tmp/add' > '$tmp/out'" 2>&1
echo "join lines written: $(wc -l < "$tmp/out")"
