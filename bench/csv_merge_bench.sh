#!/usr/bin/env bash
# Merges a supplier file (SKU, new price and stock for every product of the 1,000,000-row generated table
# in shuffled order, plus 100,000 new products) into that table by SKU, with the merge of the file tools
# on one core and on up to eight (the merged files compared), and, beside it, a Python csv + dict script
# with the same rules (its file compared byte for byte); then glues the two files with the simple merge
# and, beside it, with cat + tail. Each figure comes with the load average and the CPU time, as the
# machine may be shared. Usage: bench/csv_merge_bench.sh [build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${GRIDORA_BUILD_DIR:-build}}
data="$build/bench-data"
mkdir -p "$data"
gen=../shared/bench/gen_products.py
[ -f "$gen" ] || gen=/work/shared/bench/gen_products.py
[ -f "$data/products_1m.csv" ] || python3 "$gen" 1000000 "$data/products_1m.csv"
supplier="$data/supplier_1m.csv"
[ -f "$supplier" ] || /usr/bin/python3 bench/make_supplier.py "$data/products_1m.csv" "$supplier"
ls -l "$data/products_1m.csv" "$supplier"
cmake -S . -B "$build" -DGRIDORA_BUILD_BENCH=ON >/dev/null # the benchmarks are built only when asked
cmake --build "$build" --target csv_merge_bench >/dev/null
cat "$data/products_1m.csv" "$supplier" > /dev/null
tmp=$(mktemp -d "$data/merge.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export GRIDORA_MERGE_MAIN="$data/products_1m.csv" GRIDORA_MERGE_SUPPLIER="$supplier"
last=$(( $(nproc) < 8 ? $(nproc) - 1 : 7 ))
for b in MergeByKey SimpleMerge; do
    for cpus in 0 "0-$last"; do
        echo "load average $(cut -d' ' -f1 /proc/loadavg)"
        GRIDORA_MERGE_OUT="$tmp/gridora-$cpus.csv" /usr/bin/time \
            -f "gridora $b on cores $cpus: %e s wall, %U s user + %S s system, %M KB peak" \
            taskset -c "$cpus" "$build/bench/csv_merge_bench" --benchmark_filter="^$b/" 2>&1 | grep -E "^($b|gridora)"
    done
done
cmp "$tmp/gridora-0.csv" "$tmp/gridora-0-$last.csv" && echo "merged files on 1 and on $((last + 1)) cores: identical"
/usr/bin/time -f "python csv+dict by key: %e s wall, %U s user + %S s system, %M KB peak" /usr/bin/python3 \
    bench/merge_dict_join.py "$data/products_1m.csv" "$supplier" "Артикул" "$tmp/py.csv" 2>&1
cmp "$tmp/gridora-0.csv" "$tmp/py.csv" && echo "merged files of gridora and of the python dict join: identical"
/usr/bin/time -f "cat + tail: %e s wall, %M KB peak" bash -c \
    "{ cat '$data/products_1m.csv'; tail -n +2 '$supplier'; } > '$tmp/cat.csv'" 2>&1
