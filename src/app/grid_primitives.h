#pragma once

#include "app/grid.h"
#include "app/grid_selection.h"

#include <QList>
#include <QString>
#include <optional>

// The small library of table routines every tool shares: the used extent of a table, clearing,
// inserting and deleting rows and columns, sorting columns by header and expanding column lists.
namespace gridora::app {

// Shown by the insert and delete commands when they fail; the user is expected to undo.
inline const QString kTableEditErrorMessage =
    QStringLiteral("Произошла ошибка! Отмените последнее действие!");

// Extent of the table: row 0 and column 0 are never looked at; 0 when nothing is found.
int GETLastRow(const Grid& grid);
int GETLastColumn(const Grid& grid);
void GETLastCell(const Grid& grid, int& lastRow, int& lastColumn);
int GETLastCellInSGRow(const Grid& grid, int row);
inline int GETLastNotEmptyCellInRow(const Grid& grid, int row) {
    return GETLastCellInSGRow(grid, row);
}
int GETLastCellInSGColumn(const Grid& grid, int column);
// Takes a column despite its name; kept for the callers that use this name. New code calls
// GETLastCellInSGColumn.
inline int getlastcellinrow(const Grid& grid, int column) {
    return GETLastCellInSGColumn(grid, column);
}

// Empties rows 1.. and, unless newRowCount is -1, resizes the grid. The numbering is implicit.
void ClearGrid(Grid& grid, int newRowCount, int newColumnCount);

// Fits the row count to the used rows (at least 33 rows of table, so at least 34 in all), shrinking a
// selection that reached below them to its own top row. Returns the new row count.
int FitSGRowsCount(Grid& grid, GridSelection& selection);

// Insert and delete: false when the position lies outside the grid (the caller shows
// kTableEditErrorMessage).
bool InsertColumnToSG(Grid& grid, int selectedColumn, bool pasteToRight);
bool InsertRowToSG(Grid& grid, int selectedRow, bool pasteToTop);
// Shift the following cells back by one and empty the last column/row; the counts stay.
bool DeleteSGColumn(Grid& grid, int selectedColumn);
bool DeleteSGRow(Grid& grid, int selectedRow);

// Sorts the columns from `column` to the last used one by their cleaned header (row 1), case-
// insensitively; columns without a header follow in their order, empty columns are dropped.
void SortSGRightColumns(Grid& grid, int column);

// The most values a range may expand to when no maximum bounds it, so that "1-777777777" cannot
// build a text of a billion numbers.
constexpr int kMaxDiapasonValues = 1 << 22;

// Expands a list like "1, 3-5, 9" into "1,3,4,5,9" (order of first appearance, no repeats, single
// values kept as typed).
QString MakeDiapasonEntries(const QString& str, const QString& elementsSep, const QString& diapasonSign,
                            int minValue, int maximalValue, bool considerMaximalValue);
// The same list as numbers, each value once even when typed twice in different forms ("3,03").
QList<int> makeDiapasonValues(const QString& str, const QString& elementsSep, const QString& diapasonSign,
                              int minValue, int maximalValue, bool considerMaximalValue);

// The text of a spin field after one step up or down, clamped; nullopt when it is not an integer.
std::optional<QString> incDecIntText(const QString& text, int minValue, int maximalValue, bool isInc);

// New column widths after a wheel zoom: from `skipColsAmount` on, at most a window of 100 columns
// (starting at the first visible column when the grid is wider), the step doubled past 50 columns;
// columns of 15 pixels or less are only ever widened.
void ResizeSGColWidths(QList<int>& widths, int skipColsAmount, int increment, int firstVisibleColumn);

} // namespace gridora::app
