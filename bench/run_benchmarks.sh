#!/usr/bin/env bash
# Generates the benchmark tables into the build folder (once) and runs the benchmarks given, or all.
# Each benchmark binary runs in its own process, so its peak memory is its own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${GRIDORA_BUILD_DIR:-build}
data="$build/bench-data"
mkdir -p "$data"
[ -s "$data/products_100k.csv" ] || python3 ../shared/bench/gen_products.py 100000 "$data/products_100k.csv"
[ -s "$data/products_1m.csv" ] || python3 ../shared/bench/gen_products.py 1000000 "$data/products_1m.csv"
export GRIDORA_BENCH_100K="$PWD/$data/products_100k.csv" GRIDORA_BENCH_1M="$PWD/$data/products_1m.csv"
cmake -S . -B "$build" -DGRIDORA_BUILD_BENCH=ON >/dev/null # the benchmarks are built only when asked
cmake --build "$build" --parallel "$(nproc)" >/dev/null
for b in ${*:-$(cd "$build/bench" && ls -1 *_bench)}; do
  for filter in $("$build/bench/$b" --benchmark_list_tests); do
    "$build/bench/$b" --benchmark_filter="^${filter}\$" --benchmark_counters_tabular=true | grep -v '^-*$'
  done
done
