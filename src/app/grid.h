#pragma once

#include "app/grid_row.h"

#include <QList>
#include <QString>

namespace gridora::app {

// The string grid of a tab. Row 0 and column 0 are the fixed numbering, computed rather than stored
// (only the corner cell [0, 0] keeps a text of its own); row 1 is the table's header and data start at
// row 2. Counts include the numbering row and column. A fresh grid is 33 x 33 and grows by whole rows
// and columns. Rows are ragged: a cell beyond a row's stored cells reads as empty.
//
// Cells are addressed column first, as everywhere in the program: cellAtColRow(col, row).
// Copying a Grid is cheap (rows are shared until written), which is what the undo snapshot relies on.
class Grid {
public:
    static constexpr int kFreshCount = 33;

    Grid() : Grid(kFreshCount, kFreshCount) {}
    Grid(int colCount, int rowCount);

    int colCount() const { return colCount_; }
    int rowCount() const { return rowCount_; }
    void setColCount(int colCount); // at least 1; cells right of the new last column are dropped
    void setRowCount(int rowCount); // at least 1; rows below the new last row are dropped
    void resize(int colCount, int rowCount);
    bool contains(int col, int row) const {
        return col >= 0 && row >= 0 && col < colCount_ && row < rowCount();
    }

    QString cellAtColRow(int col, int row) const;
    bool cellIsEmptyAtColRow(int col, int row) const;
    // Writes a data cell; writes to the numbering (row 0 or column 0, but for the corner) and outside
    // the grid are ignored and return false.
    bool setCellAtColRow(int col, int row, const QString& text);

    // Whole rows of data cells (columns 1 on). Setting a row wider than the grid widens the grid.
    const GridRow& row(int row) const;
    void setRow(int row, GridRow cells);
    QStringList rowTexts(int row) const { return this->row(row).texts(); }
    void setRowTexts(int row, const QStringList& texts) { setRow(row, GridRow::fromTexts(texts)); }
    void clearRow(int row) { setRow(row, GridRow()); }

    // Structural edits; positions are grid indices (1 = first data row/column).
    void insertRows(int at, int count);
    void removeRows(int at, int count);
    void moveRow(int from, int to);
    void insertColumns(int at, int count);
    void removeColumns(int at, int count);
    // Removes the cells of rows 1.. at `at` and shifts the rest left, keeping the column count.
    void removeColumnCells(int at, int count);
    void moveColumn(int from, int to);
    void appendRow(GridRow cells);

    // The highest column among all rows that has a non-empty cell (0 when none).
    int lastUsedColumn() const;
    bool sharesRowsWith(const Grid& other) const;
    // The first row from `from` on whose cells differ between this grid and `other` (a row beyond a grid
    // reads as empty), or -1 when none does. Blocks of rows the two grids still share (a copy shares
    // them until one is written) are passed over without reading their rows, so comparing a table with
    // its undo snapshot costs the rows written since, not the table.
    int nextDifferingRow(const Grid& other, int from) const;
    // Whether the two grids hold the same cell texts (their sizes may differ by empty rows and columns).
    bool sameCells(const Grid& other) const { return nextDifferingRow(other, 1) < 0; }

private:
    // Rows live in chunks of kChunkRows, each shared on its own: a copy of the grid shares the chunk
    // list, and a write copies only the chunk it touches, so a snapshot of a million rows is a
    // thousand pointers rather than a million reference counts.
    static constexpr int kChunkShift = 10;
    static constexpr int kChunkRows = 1 << kChunkShift;
    using RowChunk = QList<GridRow>;

    GridRow& mutableRow(int row) { return chunks_[row >> kChunkShift][row & (kChunkRows - 1)]; }
    const GridRow& storedRow(int row) const {
        return chunks_.at(row >> kChunkShift).at(row & (kChunkRows - 1));
    }

    int colCount_ = 1;
    int rowCount_ = 0;
    QString corner_;
    QList<RowChunk> chunks_; // row 0 is the numbering row and stays empty
};

} // namespace gridora::app
