/*
 * Keeps the table's rows in blocks and carries out reads, writes and structural edits on them.
 * Plain reads go through storedRow, which leaves shared blocks alone, while mutableRow first gives
 * this grid its own copy of a shared block. Row edits therefore move rows through mutableRow and
 * leave adding or dropping blocks to setRowCount; column edits look at a row's length first and
 * rewrite only the rows they affect. Row numbers index the blocks directly, but column c is stored
 * as cell c - 1.
 */
#include "app/grid.h"

#include <algorithm>

namespace gridora::app {

namespace {
// row() returns a reference, so an index outside the data rows needs an object that outlives the
// call.
const GridRow kEmptyRow;
}

Grid::Grid(int colCount, int rowCount) {
    resize(colCount, rowCount);
}

void Grid::setColCount(int colCount) {
    colCount = std::max(1, colCount);
    if (colCount < colCount_) {
        // Column 0 is not stored: 5 columns leave at most 4 cells in a row.
        const int keep = colCount - 1;
        for (int r = 1; r < rowCount(); ++r)
            if (storedRow(r).length() > keep)
                mutableRow(r) = storedRow(r).truncated(keep);
    }
    colCount_ = colCount;
}

void Grid::setRowCount(int rowCount) {
    rowCount = std::max(1, rowCount);
    // Rounds up to whole blocks of 1024: 1024 rows need one block, 1025 need two, the second
    // holding one row.
    const int chunkCount = (rowCount + kChunkRows - 1) >> kChunkShift;
    if (rowCount < rowCount_) {
        chunks_.resize(chunkCount);
        const int inLast = rowCount - ((chunkCount - 1) << kChunkShift);
        if (chunks_.last().size() > inLast)
            chunks_.last().resize(inLast);
    } else {
        chunks_.resize(chunkCount);
        // Starts at the block holding the old end, which may be partly filled; the full blocks
        // before it stay untouched and shared.
        for (int c = rowCount_ >> kChunkShift; c < chunkCount; ++c) {
            const int size = std::min(kChunkRows, rowCount - (c << kChunkShift));
            if (chunks_[c].size() != size)
                chunks_[c].resize(size);
        }
    }
    rowCount_ = rowCount;
}

void Grid::resize(int colCount, int rowCount) {
    // Rows go first, so that rows about to be dropped are not truncated for nothing.
    setRowCount(rowCount);
    setColCount(colCount);
}

QString Grid::cellAtColRow(int col, int row) const {
    if (!contains(col, row))
        return QString();
    if (row == 0)
        return col == 0 ? corner_ : QString::number(col);
    if (col == 0)
        return QString::number(row);
    return storedRow(row).text(col - 1);
}

bool Grid::cellIsEmptyAtColRow(int col, int row) const {
    if (!contains(col, row))
        return true;
    // Off the corner the numbering always shows a number, so only [0, 0] can be empty here.
    if (row == 0 || col == 0)
        return row == col && corner_.isEmpty();
    return storedRow(row).cellIsEmpty(col - 1);
}

bool Grid::setCellAtColRow(int col, int row, const QString& text) {
    if (!contains(col, row))
        return false;
    if (row == 0 || col == 0) {
        if (row != col)
            return false;
        corner_ = text;
        return true;
    }
    GridRow& r = mutableRow(row);
    r = r.withText(col - 1, text);
    return true;
}

const GridRow& Grid::row(int row) const {
    return row >= 1 && row < rowCount() ? storedRow(row) : kEmptyRow;
}

void Grid::setRow(int row, GridRow cells) {
    if (row < 1 || row >= rowCount())
        return;
    if (cells.length() + 1 > colCount_)
        colCount_ = cells.length() + 1;
    mutableRow(row) = std::move(cells);
}

void Grid::appendRow(GridRow cells) {
    setRowCount(rowCount() + 1);
    setRow(rowCount() - 1, std::move(cells));
}

void Grid::insertRows(int at, int count) {
    if (count <= 0)
        return;
    at = std::clamp(at, 1, rowCount());
    const int oldCount = rowCount();
    setRowCount(oldCount + count);
    // Goes from the bottom up so that no row is overwritten before it has moved: with 5 rows,
    // inserting 3 at 2 sends rows 4, 3, 2 to 7, 6, 5. The gap is cleared afterwards, as it still
    // holds moved-from rows.
    for (int r = oldCount - 1; r >= at; --r)
        mutableRow(r + count) = std::move(mutableRow(r));
    for (int r = at; r < at + count; ++r)
        mutableRow(r) = GridRow();
}

void Grid::removeRows(int at, int count) {
    if (at < 1 || at >= rowCount() || count <= 0)
        return;
    // At least row 0 remains, since `at` is 1 or more.
    count = std::min(count, rowCount() - at);
    for (int r = at; r + count < rowCount(); ++r)
        mutableRow(r) = std::move(mutableRow(r + count));
    setRowCount(rowCount() - count);
}

void Grid::moveRow(int from, int to) {
    if (from < 1 || to < 1 || from >= rowCount() || to >= rowCount() || from == to)
        return;
    GridRow moved = std::move(mutableRow(from));
    // Only one of the two loops runs. Moving 2 to 4 shifts rows 3 and 4 up to 2 and 3, then the
    // saved row lands in 4.
    for (int r = from; r < to; ++r)
        mutableRow(r) = std::move(mutableRow(r + 1));
    for (int r = from; r > to; --r)
        mutableRow(r) = std::move(mutableRow(r - 1));
    mutableRow(to) = std::move(moved);
}

void Grid::insertColumns(int at, int count) {
    if (count <= 0)
        return;
    at = std::clamp(at, 1, colCount_);
    // A row that ends before `at` has nothing to shift, and its missing cells already read as
    // empty.
    for (int r = 1; r < rowCount(); ++r)
        if (storedRow(r).length() >= at)
            mutableRow(r) = storedRow(r).withInsertedCells(at - 1, count);
    colCount_ += count;
}

void Grid::removeColumnCells(int at, int count) {
    if (at < 1 || at >= colCount_ || count <= 0)
        return;
    for (int r = 1; r < rowCount(); ++r)
        if (storedRow(r).length() >= at)
            mutableRow(r) = storedRow(r).withRemovedCells(at - 1, count);
}

void Grid::removeColumns(int at, int count) {
    if (at < 1 || at >= colCount_ || count <= 0)
        return;
    count = std::min(count, colCount_ - at);
    removeColumnCells(at, count);
    colCount_ -= count;
}

void Grid::moveColumn(int from, int to) {
    if (from < 1 || to < 1 || from >= colCount_ || to >= colCount_ || from == to)
        return;
    // A row that ends before both columns would only swap empty cells. One reaching the nearer
    // column must change even when the moved cell lies beyond its end.
    const int reach = std::min(from, to);
    for (int r = 1; r < rowCount(); ++r)
        if (storedRow(r).length() >= reach)
            mutableRow(r) = storedRow(r).withMovedCell(from - 1, to - 1);
}

int Grid::lastUsedColumn() const {
    int widest = 0;
    for (int r = 1; r < rowCount(); ++r)
        widest = std::max(widest, storedRow(r).length());
    return widest;
}

bool Grid::sharesRowsWith(const Grid& other) const {
    // Compares the block lists themselves, so a single write to either copy makes this false
    // although their other blocks may still be shared.
    return chunks_.constData() == other.chunks_.constData();
}

int Grid::nextDifferingRow(const Grid& other, int from) const {
    const int end = std::max(rowCount_, other.rowCount_);
    int row = std::max(from, 1);
    while (row < end) {
        const int chunk = row >> kChunkShift;
        const int chunkEnd = std::min(end, (chunk + 1) << kChunkShift);
        // A shared block is skipped only when both grids cover its whole range; otherwise the rows
        // past the shorter grid still have to be compared with empty ones.
        if (chunk < chunks_.size() && chunk < other.chunks_.size() &&
            chunks_.at(chunk).constData() == other.chunks_.at(chunk).constData() &&
            chunkEnd <= std::min(rowCount_, other.rowCount_)) {
            row = chunkEnd; // the same block of rows in both
            continue;
        }
        // Uses row() rather than storedRow, as either grid may have ended before this row.
        for (; row < chunkEnd; ++row)
            if (!this->row(row).sameCells(other.row(row)))
                return row;
    }
    return -1;
}

} // namespace gridora::app
