#pragma once

#include "app/grid.h"
#include "app/grid_selection.h"

#include <QString>
#include <optional>

// The decisions behind the grid's mouse, wheel and cell-editor handlers, kept apart from the widgets so
// they can be tested and reused: the view only asks and applies.
namespace gridora::app {

struct GridGrowth {
    bool addedRow = false;
    bool addedColumn = false;
};

// Selecting the last row or column adds one more, so an empty row and column always follow the
// selection. gridGrowthForSelectedCell only tells what growGridForSelectedCell would add.
GridGrowth gridGrowthForSelectedCell(const Grid& grid, int col, int row);
GridGrowth growGridForSelectedCell(Grid& grid, int col, int row);

// The cells the whole-row and whole-column selections take: a row from column 1 to the last column
// holding data, a column from row 1 (with its header cell) or row 2 down to the last row holding data;
// the whole grid's width or height when it holds no data. Empty for a row or column below 1. The
// selection's bottom-right cell becomes the current cell.
GridSelection rowSelectionOfSGRow(const Grid& grid, int row);
GridSelection columnSelectionOfSGColumn(const Grid& grid, int col, bool selectHeaderCell);

// The F6 command of the cell editor: with the current cell in column 2, keeps only line `caretLine`
// (0 is the first) of that cell and of the cell of column 1 in the same row, so two parallel multi-line
// cells are reduced to one pair of lines. The column-2 line comes from the editor's text. Returns the
// editor's new text, or nullopt when the command does not apply. A column-1 cell without that line is
// left as it is.
std::optional<QString> MakeSelectSEString(Grid& grid, int col, int row, const QString& editorText,
                                          int caretLine);

// Where a row or column at `index` ends up when the one at `from` is moved to `to` (the current cell
// follows its row or column through a drag).
int positionAfterMove(int index, int from, int to);

// What the visible part of the grid is, for the wheel.
struct GridViewport {
    int leftCol = 1;     // first scrollable column in view
    int visibleCols = 0; // scrollable columns fully in view
    int topRow = 1;      // first scrollable row in view
    int visibleRows = 0; // scrollable rows fully in view
    int colCount = 0;
    int rowCount = 0;
};

enum class WheelAction {
    None,
    ScrollColumnRight,
    ScrollColumnLeft,
    ScrollRowDown,
    ScrollRowUp,
    NarrowColumns,
    WidenColumns
};

// Shift scrolls sideways (tested before Ctrl, so Ctrl+Shift scrolls too), Ctrl zooms column widths,
// the plain wheel scrolls rows; scrolling stops at the ends. The current cell never moves.
WheelAction decideWheelAction(bool wheelDown, bool shift, bool ctrl, const GridViewport& view);
constexpr int kWheelWidthStep = 5;

// The column and start-row fields of the sort panel opened beside cell (x, y): below 1 counts as 1, and
// a click on the header row starts the sort at row 2.
struct SortPanelFields {
    int column;
    int startRow;
};
SortPanelFields sortPanelFieldsForCell(int x, int y);

} // namespace gridora::app
