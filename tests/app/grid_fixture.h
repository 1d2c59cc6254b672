#pragma once

#include "app/grid.h"

#include <QStringList>
#include <initializer_list>

// A 33 x 33 grid (or larger) whose rows 1.. hold the given cells from column 1 on.
inline gridora::app::Grid gridWithRows(std::initializer_list<QStringList> rows) {
    gridora::app::Grid grid;
    if (int(rows.size()) + 1 > grid.rowCount())
        grid.setRowCount(int(rows.size()) + 1);
    int r = 1;
    for (const QStringList& cells : rows)
        grid.setRowTexts(r++, cells);
    return grid;
}

// The cells of a column from row 1 to `lastRow`, for compact expectations.
inline QStringList columnTexts(const gridora::app::Grid& grid, int col, int lastRow) {
    QStringList out;
    for (int r = 1; r <= lastRow; ++r)
        out.append(grid.cellAtColRow(col, r));
    return out;
}
