#pragma once

#include "app/grid.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace gridora::app {
class Workspace;
}

namespace gridora::product {

// The colour mark of a main cell the merge or the manual matching wrote.
inline constexpr int kMergeMarkCode = 5;

// One line of a correspondence text: the added table's column `addedColumn` goes into the main table's
// column `mainColumn` (grid columns, 1 = the first table column). Written "3-5"; a Latin "o" anywhere in
// the line ("3-5o", "o3-5", "3-5O") asks to overwrite filled main cells.
struct ColumnCorrespondence {
    int addedColumn = 0;
    int mainColumn = 0;
    bool overwrite = false;
    friend bool operator==(const ColumnCorrespondence&, const ColumnCorrespondence&) = default;
};

// A correspondence text's lines that hold "-", in their order: each trimmed, lower-cased and stripped of
// "o", the added column before the first "-" and the main column after it, each a decimal integer
// (leading blanks allowed, nothing after the digits). A side that does not convert makes both columns 0.
QList<ColumnCorrespondence> readColumnCorrespondences(const QString& text);

// The correspondences of a text that name a column on both sides (the ones a merge writes).
QList<ColumnCorrespondence> usableColumnCorrespondences(const QString& text);

// The column number of one side of a line ("" or text that is not a number: 0).
int correspondenceColumn(QStringView side);

// The key text of one row as the matchings read it: the cell trimmed; a column outside the grid reads empty.
QString keyCellText(const app::Grid& grid, int column, int row);

// Writes a main-table cell, widening the grid first when the column lies beyond it, so that nothing is
// written where it is not shown. Returns false for the numbering column or row.
bool setCellWidening(app::Grid& grid, int column, int row, const QString& text);

// Gives the written cells (row, column) of a tab the merge mark; nothing when there are none.
void markWrittenCells(app::Workspace& workspace, int slot, const std::vector<std::pair<int, int>>& cells);

} // namespace gridora::product
