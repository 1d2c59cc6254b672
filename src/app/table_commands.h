#pragma once

#include "app/grid.h"
#include "app/grid_selection.h"
#include "app/notifier.h"

#include <QString>
#include <optional>

// The commands that select whole parts of a table, insert and delete rows and columns, copy a column
// into its right neighbour, duplicate a column, sort the columns by their names and transpose the table.
// Every change goes through the workspace's edit frame (undo snapshot, modified mark, its extent) and is
// refused while the tab is busy with a long operation (false, nothing said: the window says it).
namespace gridora::app {

class Workspace;

inline const QString kClickColumnFirstMessage = QStringLiteral("Сначала кликните по ячейке нужного столбца!");
inline const QString kClickRowFirstMessage = QStringLiteral("Сначала кликните по ячейке нужной строки!");
inline const QString kSelectRowsFirstMessage =
    QStringLiteral("Сначала выделите ячейки одной или нескольких строк");

// The whole filled table from row 1 (or row 2 without the header): columns 1 to the last data column
// and rows to the last data row; every data cell of the grid when it holds nothing.
GridSelection tableSelectionOfSG(const Grid& grid, bool withHeader);
// The selection widened to whole rows (columns 1 to the last data column); nullopt when the selection
// has no row or the table no data, which the caller says with kSelectRowsFirstMessage.
std::optional<GridSelection> entireRowsSelection(const Grid& grid, const GridSelection& selection);

enum class RowColumnEdit {
    InsertColumnLeft,  // an empty column at the current column
    InsertColumnRight, // ... right of it
    InsertRowAbove,    // an empty row at the current row
    InsertRowBelow,    // ... below it
    DeleteColumn,      // later columns move back, the last one is emptied; the count stays
    DeleteRow,         // later rows move up, the last one is emptied; the count stays
};
// Runs one insert or delete at the current cell (col, row). Without a current column (row) the column
// (row) message is shown and nothing changes; a position outside the table gives kTableEditErrorMessage.
bool runRowColumnEdit(Workspace& workspace, int slot, RowColumnEdit edit, int col, int row,
                      Notifier& notifier);

enum class ColumnCopy {
    All,               // every target cell := its source cell
    SkipEmptySource,   // only where the source is not blank; the source's text is written untrimmed
    KeepFilledTarget,  // only into target cells that are blank
    EmptyWhereNoSource // the target is emptied where the source is blank
};
// Copies column `col` into column col + 1 for rows 1 to the last data row. Nothing when `col` is the
// grid's last column; the column message when `col` is below 1.
bool copySGColumnToRight(Workspace& workspace, int slot, int col, ColumnCopy mode, Notifier& notifier);
// Inserts a copy of column `col` (rows 1 to the last data row) right of it.
bool duplicateSGColumn(Workspace& workspace, int slot, int col, Notifier& notifier);
// Reorders the columns from `col` to the last data column by their names in row 1.
bool sortSGColumnsByName(Workspace& workspace, int slot, int col, Notifier& notifier);
// Turns rows into columns and columns into rows: the grid's column count becomes its row count and the
// reverse, cell (c, r) goes to (r, c).
bool transposeSG(Workspace& workspace, int slot);
Grid transposedGrid(const Grid& grid);

} // namespace gridora::app
