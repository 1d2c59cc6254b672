#!/usr/bin/env bash
# Merges a supplier file (SKU, new price and stock for every product of the 1,000,000-row generated table
# in shuffled order, plus 100,000 new products) into that table by SKU, with the merge of the file tools
# and, beside it, a Python csv + dict script doing the same update; then glues the two files with the
# simple merge and, beside it, with cat + tail. Usage: bench/csv_merge_bench.sh [build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${GRIDORA_BUILD_DIR:-build}}
data="$build/bench-data"
mkdir -p "$data"
gen=../shared/bench/gen_products.py
[ -f "$gen" ] || gen=/work/shared/bench/gen_products.py
[ -f "$data/products_1m.csv" ] || python3 "$gen" 1000000 "$data/products_1m.csv"
supplier="$data/supplier_1m.csv"
[ -f "$supplier" ] || /usr/bin/python3 - "$data/products_1m.csv" "$supplier" <<'PY'
import csv, random, sys
random.seed(7)
with open(sys.argv[1], encoding="utf-8", newline="") as f:
    skus = [row[1] for i, row in enumerate(csv.reader(f, delimiter=";")) if i > 0]
rows = [[s, str(random.randint(100, 99999)), str(random.randint(0, 500))] for s in skus]
rows += [["NEW-%07d" % i, str(random.randint(100, 99999)), "1"] for i in range(100000)]
random.shuffle(rows)
with open(sys.argv[2], "w", encoding="utf-8", newline="") as f:
    w = csv.writer(f, delimiter=";", lineterminator="\r\n")
    w.writerow(["Артикул", "Цена", "Остаток"])
    w.writerows(rows)
PY
ls -l "$data/products_1m.csv" "$supplier"
cmake --build "$build" --target csv_merge_bench >/dev/null
cat "$data/products_1m.csv" "$supplier" > /dev/null
export GRIDORA_MERGE_MAIN="$data/products_1m.csv" GRIDORA_MERGE_SUPPLIER="$supplier"
for b in MergeByKey SimpleMerge; do
    /usr/bin/time -f "gridora $b: %e s wall, %M KB peak" "$build/bench/csv_merge_bench" \
        --benchmark_filter="^$b/" 2>&1 | grep -E "^($b|gridora)"
done
tmp=$(mktemp -d "$data/merge.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
/usr/bin/time -f "python csv+dict by key: %e s wall, %M KB peak" /usr/bin/python3 - "$data/products_1m.csv" \
    "$supplier" "$tmp/py.csv" <<'PY' 2>&1
import csv, sys
with open(sys.argv[2], encoding="utf-8", newline="") as f:
    r = csv.reader(f, delimiter=";")
    next(r)
    supply = {}
    for row in r:
        supply.setdefault(row[0].strip().lower(), row)
with open(sys.argv[1], encoding="utf-8", newline="") as f, open(sys.argv[3], "w", encoding="utf-8", newline="") as o:
    r = csv.reader(f, delimiter=";")
    w = csv.writer(o, delimiter=";", quoting=csv.QUOTE_ALL, lineterminator="\r\n")
    header = next(r)
    w.writerow(header)
    price, stock = header.index("Цена"), header.index("Остаток")
    seen = set()
    for row in r:
        key = row[1].strip().lower()
        s = supply.get(key)
        if s:
            row[price], row[stock] = s[1], s[2]
            seen.add(key)
        w.writerow(row)
    for key, s in supply.items():
        if key not in seen:
            new = [""] * len(header)
            new[1], new[price], new[stock] = s[0], s[1], s[2]
            w.writerow(new)
PY
/usr/bin/time -f "cat + tail: %e s wall, %M KB peak" bash -c \
    "{ cat '$data/products_1m.csv'; tail -n +2 '$supplier'; } > '$tmp/cat.csv'" 2>&1
