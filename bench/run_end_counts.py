#!/usr/bin/env python3
"""Counts what a run changed from the table saved before it and after it, as a user would: rows are told
apart by their first cell (an ID unique in the table before), columns by their header. A row of the file
after whose ID came before is a copy (an added row), an ID gone is a removed row, and the first row of
each ID is compared cell by cell, column with the column of the same header (a new column with empty
cells). Cells that only moved to another row or column are not changes.

Usage: run_end_counts.py BEFORE.csv AFTER.csv   (";" separated, as run_end_counts writes them)
"""
import csv, sys


def read(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        return list(csv.reader(f, delimiter=";", quotechar='"'))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    before, after = read(sys.argv[1]), read(sys.argv[2])
    head_b, head_a = before[0], after[0]
    col_b = {name: i for i, name in enumerate(head_b)}
    # the column of the file before under each column after (None: a new column)
    origin = [col_b.get(name) for name in head_a]
    cols_added = sum(1 for o in origin if o is None)
    cols_removed = len(set(range(len(head_b))) - {o for o in origin if o is not None})
    rows_b = {row[0]: row for row in before[1:]}

    def cell(row, i):
        return row[i] if i is not None and i < len(row) else ""

    def changed(old, new):
        width = max(len(new), len(origin))
        return sum(1 for j in range(width) if cell(old, origin[j] if j < len(origin) else None) != cell(new, j))

    cells = changed(head_b, head_a)
    added = 0
    seen = set()
    for row in after[1:]:
        key = row[0] if row else ""
        if key in seen or key not in rows_b:
            added += 1
            continue
        seen.add(key)
        cells += changed(rows_b[key], row)
    removed = sum(1 for key in rows_b if key not in seen)
    print("changed cells %d, rows added %d, rows removed %d, columns added %d, columns removed %d"
          % (cells, added, removed, cols_added, cols_removed))


if __name__ == "__main__":
    main()
