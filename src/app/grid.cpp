#include "app/grid.h"

#include <algorithm>

namespace gridora::app {

namespace {
const GridRow kEmptyRow;
}

Grid::Grid(int colCount, int rowCount) {
    resize(colCount, rowCount);
}

void Grid::setColCount(int colCount) {
    colCount = std::max(1, colCount);
    if (colCount < colCount_) {
        const int keep = colCount - 1;
        for (int r = 1; r < rowCount(); ++r)
            if (rows_[r].length() > keep)
                rows_[r] = rows_[r].truncated(keep);
    }
    colCount_ = colCount;
}

void Grid::setRowCount(int rowCount) {
    rowCount = std::max(1, rowCount);
    rows_.resize(rowCount);
}

void Grid::resize(int colCount, int rowCount) {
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
    return rows_[row].text(col - 1);
}

bool Grid::cellIsEmptyAtColRow(int col, int row) const {
    if (!contains(col, row))
        return true;
    if (row == 0 || col == 0)
        return row == col && corner_.isEmpty();
    return rows_[row].cellIsEmpty(col - 1);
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
    GridRow& r = rows_[row];
    r = r.withText(col - 1, text);
    return true;
}

const GridRow& Grid::row(int row) const {
    return row >= 1 && row < rowCount() ? rows_[row] : kEmptyRow;
}

void Grid::setRow(int row, GridRow cells) {
    if (row < 1 || row >= rowCount())
        return;
    if (cells.length() + 1 > colCount_)
        colCount_ = cells.length() + 1;
    rows_[row] = std::move(cells);
}

void Grid::appendRow(GridRow cells) {
    rows_.append(GridRow());
    setRow(rowCount() - 1, std::move(cells));
}

void Grid::insertRows(int at, int count) {
    if (count <= 0)
        return;
    at = std::clamp(at, 1, rowCount());
    rows_.insert(at, count, GridRow());
}

void Grid::removeRows(int at, int count) {
    if (at < 1 || at >= rowCount() || count <= 0)
        return;
    count = std::min(count, rowCount() - at);
    rows_.remove(at, count);
}

void Grid::moveRow(int from, int to) {
    if (from < 1 || to < 1 || from >= rowCount() || to >= rowCount() || from == to)
        return;
    rows_.move(from, to);
}

void Grid::insertColumns(int at, int count) {
    if (count <= 0)
        return;
    at = std::clamp(at, 1, colCount_);
    for (int r = 1; r < rowCount(); ++r)
        rows_[r] = rows_[r].withInsertedCells(at - 1, count);
    colCount_ += count;
}

void Grid::removeColumnCells(int at, int count) {
    if (at < 1 || at >= colCount_ || count <= 0)
        return;
    for (int r = 1; r < rowCount(); ++r)
        rows_[r] = rows_[r].withRemovedCells(at - 1, count);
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
    for (int r = 1; r < rowCount(); ++r)
        rows_[r] = rows_[r].withMovedCell(from - 1, to - 1);
}

int Grid::widestRowLength() const {
    int widest = 0;
    for (int r = 1; r < rowCount(); ++r)
        widest = std::max(widest, rows_[r].length());
    return widest;
}

bool Grid::sharesRowsWith(const Grid& other) const {
    return rows_.constData() == other.rows_.constData();
}

} // namespace gridora::app
