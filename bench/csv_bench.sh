#!/usr/bin/env bash
# Generates the product tables (once) and runs each CSV benchmark in a process of its own, so that its
# peak memory is its own. Usage: bench/csv_bench.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${GRIDORA_BUILD_DIR:-build}}
data="$build/bench-data"
mkdir -p "$data"
gen=../shared/bench/gen_products.py
[ -f "$gen" ] || gen=/work/shared/bench/gen_products.py
[ -f "$data/products_100k.csv" ] || python3 "$gen" 100000 "$data/products_100k.csv"
[ -f "$data/products_1m.csv" ] || python3 "$gen" 1000000 "$data/products_1m.csv"
[ -f "$data/products_100k_cp1251.csv" ] || python3 "$gen" 100000 "$data/products_100k_cp1251.csv" --encoding cp1251
cmake -S . -B "$build" -DGRIDORA_BUILD_BENCH=ON >/dev/null # the benchmarks are built only when asked
cmake --build "$build" --target csv_bench >/dev/null
for size in 100k 1m; do
    for bench in Load LoadWarmHeap LoadAnsi SaveUtf8 SaveAnsi AnsiCheck SaveAnsiChecked PythonCsvRead; do
        GRIDORA_BENCH_DATA="$data" "$build/bench/csv_bench" --benchmark_filter="^$bench/$size(/|\$)" \
            --benchmark_min_time=0.01 2>&1 | grep -E "^$bench/" || true
    done
done
