#!/usr/bin/env bash
# GRIDORA side by side with Miller, Python's csv module and DuckDB (through its Node.js API) on the same
# generated product tables (100,000 and 1,000,000 rows), each bound to 1 and to 8 cores, whole processes
# timed with their peak memory; then GRIDORA's 20-line rule run, the merge by key of the 1,000,000-row
# table and a 1,100,000-row supplier file beside a Python dict join and DuckDB, and, when perf is there,
# the top functions of GRIDORA's profile. The other tools are installed here for the comparison only
# (never by scripts/deps); without a network DuckDB is left out.
# Usage: bench/compare_bench.sh [build folder] [--sizes 100k,1m] [--no-profile] [--only-merge]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    build=$1
    shift
fi
build=${GRIDORA_BUILD_DIR:-$build}
data="$build/bench-data"
tools="$build/bench-tools"
mkdir -p "$data" "$tools"

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }
if ! command -v mlr >/dev/null; then
    as_root apt-get install -y miller >/dev/null || { as_root apt-get update >/dev/null && as_root apt-get install -y miller >/dev/null; }
fi
duckdb=--duckdb
if [ ! -d "$tools/node_modules/@duckdb/node-api" ]; then
    npm install --prefix "$tools" --no-audit --no-fund @duckdb/node-api >/dev/null ||
        { duckdb=; echo "DuckDB could not be installed (offline?): it is left out of the comparison." >&2; }
fi

gen=../shared/bench/gen_products.py
[ -f "$gen" ] || gen=/work/shared/bench/gen_products.py
[ -s "$data/products_100k.csv" ] || python3 "$gen" 100000 "$data/products_100k.csv"
[ -s "$data/products_1m.csv" ] || python3 "$gen" 1000000 "$data/products_1m.csv"
[ -s "$data/supplier_1m.csv" ] || /usr/bin/python3 bench/make_supplier.py "$data/products_1m.csv" "$data/supplier_1m.csv"
cmake -S . -B "$build" -DGRIDORA_BUILD_BENCH=ON >/dev/null # the benchmarks are built only when asked
cmake --build "$build" --target table_timing csv_merge_bench >/dev/null
# The system's Python: its csv module is the one compared.
exec /usr/bin/python3 bench/compare_bench.py --build "$build" --data "$data" --tools "$tools" $duckdb "$@"
