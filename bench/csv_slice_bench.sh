#!/usr/bin/env bash
# Slices a ~2.3 GB generated table (three copies of the 1,000,000-row one) into pieces of 100,000 rows
# with the slicer and, beside it, with `split -l` on the same file (split counts lines, not CSV rows,
# and repeats no header, so it is a yardstick of speed). Usage: bench/csv_slice_bench.sh [build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${GRIDORA_BUILD_DIR:-build}}
data="$build/bench-data"
mkdir -p "$data"
gen=../shared/bench/gen_products.py
[ -f "$gen" ] || gen=/work/shared/bench/gen_products.py
[ -f "$data/products_1m.csv" ] || python3 "$gen" 1000000 "$data/products_1m.csv"
big="$data/products_3m.csv"
[ -f "$big" ] || { cat "$data/products_1m.csv"; tail -n +2 "$data/products_1m.csv"; tail -n +2 "$data/products_1m.csv"; } > "$big"
ls -l "$big"
cmake -S . -B "$build" -DGRIDORA_BUILD_BENCH=ON >/dev/null # the benchmarks are built only when asked
cmake --build "$build" --target csv_slice_bench >/dev/null
tmp=$(mktemp -d "$data/slice.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cp "$big" "$tmp/source.csv"
cat "$tmp/source.csv" > /dev/null
sync
export GRIDORA_SLICE_SOURCE="$tmp/source.csv" GRIDORA_SLICE_ROWS=100000
/usr/bin/time -f "gridora: %e s wall, %U s user, %S s system, %M KB peak" "$build/bench/csv_slice_bench" 2>&1 | grep -E "^(Slice|gridora)"
rm -f "$tmp"/source_Crafted_*
sync
/usr/bin/time -f "split -l: %e s wall, %U s user, %S s system, %M KB peak" split -l 100000 "$tmp/source.csv" \
    "$tmp/split_" 2>&1
# The slicer puts every piece on the disk before naming it (a crash never leaves a cut-short piece under
# its final name); split leaves its pieces in the page cache. Syncing them after split is the like-for-like
# figure.
rm -f "$tmp"/split_*
sync
/usr/bin/time -f "split -l + sync of its pieces: %e s wall" bash -c \
    "split -l 100000 '$tmp/source.csv' '$tmp/split_' && sync '$tmp'/split_*" 2>&1
