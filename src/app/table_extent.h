#pragma once

namespace gridora::app {

// What one edit of a table changes, in grid numbers (column 0 and row 0 are the numbering, the header is
// row 1). The views map it to their most precise update: changed cells, rows or columns inserted, removed
// or moved, or a whole new table. An edit that also grows or shrinks the table at its end (a cell written
// past the last row, a restored snapshot of another size) may say only which cells it wrote: the views
// add or drop the trailing rows and columns themselves.
struct TableExtent {
    enum class Kind {
        Cell,            // one cell: firstCol, firstRow
        Block,           // the cells firstCol..lastCol x firstRow..lastRow
        RowsInserted,    // `count` empty rows inserted before row `at`
        RowsRemoved,     // `count` rows removed from row `at` on
        RowMoved,        // row `from` taken out and put back at `to` (Grid::moveRow)
        ColumnsInserted, // `count` empty columns inserted before column `at`
        ColumnsRemoved,  // `count` columns removed from column `at` on
        ColumnMoved,     // column `from` taken out and put back at `to` (Grid::moveColumn)
        WholeTable,      // a whole new table (a load): the views start over
    };

    Kind kind = Kind::WholeTable;
    int firstCol = 0;
    int firstRow = 0;
    int lastCol = 0;
    int lastRow = 0;
    int at = 0;
    int count = 0;
    int from = 0;
    int to = 0;

    static TableExtent cell(int col, int row) { return {Kind::Cell, col, row, col, row}; }
    static TableExtent block(int firstCol, int firstRow, int lastCol, int lastRow) {
        return {Kind::Block, firstCol, firstRow, lastCol, lastRow};
    }
    static TableExtent rowsInserted(int at, int count) { return sized(Kind::RowsInserted, at, count); }
    static TableExtent rowsRemoved(int at, int count) { return sized(Kind::RowsRemoved, at, count); }
    static TableExtent rowMoved(int from, int to) { return moved(Kind::RowMoved, from, to); }
    static TableExtent columnsInserted(int at, int count) { return sized(Kind::ColumnsInserted, at, count); }
    static TableExtent columnsRemoved(int at, int count) { return sized(Kind::ColumnsRemoved, at, count); }
    static TableExtent columnMoved(int from, int to) { return moved(Kind::ColumnMoved, from, to); }
    static TableExtent wholeTable() { return {}; }

private:
    static TableExtent sized(Kind kind, int at, int count) {
        TableExtent e{kind};
        e.at = at;
        e.count = count;
        return e;
    }
    static TableExtent moved(Kind kind, int from, int to) {
        TableExtent e{kind};
        e.from = from;
        e.to = to;
        return e;
    }
};

} // namespace gridora::app
