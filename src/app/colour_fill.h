#pragma once

#include "app/grid.h"
#include "app/grid_selection.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Colour marks set by the user and by the fill window's automatic rules, the fill counts of the header
// row and the geometry of the fill map. Marks belong to grid positions and live beside the cells in the
// tab's colour matrix; every change goes through Workspace::editColours.
namespace gridora::app {

class Workspace;

// The mark codes the fill window offers.
enum ColourCode : int {
    kNoColour = 0,
    kLightRed = 1,
    kMoneyGreen = 2,
    kGreyishBlue = 3,
    kYellow = 4,
    kOrange = 5,
    kPurple = 6,
    kRed = 7,
};

// A cell's text is blank: nothing but spaces, tabs, line breaks and no-break spaces (read on the stored
// bytes, so counting a million rows decodes nothing).
bool utf8IsBlank(QByteArrayView utf8);

// One cell's code; marks the tab modified.
bool ColorizeSGCells(Workspace& workspace, int slot, int row, int col, int code);
// Every cell of the selection (numbering excluded) gets `code` in one change that marks the tab
// modified. False for a dead tab or a selection without data cells.
bool ColorizeSGSelection(Workspace& workspace, int slot, const GridSelection& selection, int code);
// "Убрать всю заливку": the tab's matrix is emptied; the modified flag stays as it is.
void clearAllFill(Workspace& workspace, int slot);

// The code of a row by its empty cells: complete, one or two empty, three or more.
int emptyCellsColour(int emptyCells);
// "Выполнить": every data row (2 .. last row) gets the code of its empty cells among columns
// startColumn .. last column on all its cells from column 1 to the last column. The tab is not marked
// modified. Returns the number of rows coloured.
int colourRowsByEmptyCells(Workspace& workspace, int slot, int startColumn);
// "Подсветить": the cells of `col` in rows 2 .. last row get the long-cell code when their text is
// longer than maxLength characters, else no code. Nothing for a column beyond the last filled one.
// The tab is not marked modified.
bool highlightLongCells(Workspace& workspace, int slot, int col, int maxLength);

// The fill counts of the header row: [0] the number of data rows (rows 2 .. last; 0 for an empty table),
// [c] for every column 1 .. colCount - 1 "n / rows name" (n = its non-blank cells among the data rows).
QStringList fillCountCaptions(const Grid& grid);

inline const QString kFillMapTooLargeMessage =
    QStringLiteral("Нельзя получать карту таблиц размером более 100 000 строк.");
constexpr int kFillMapRowLimit = 100000;
constexpr int kFillMapMargin = 10;

// What one cell looks like on the fill map.
enum class FillMapCell { Empty, Filled, Long };
FillMapCell fillMapCell(QStringView text, int longerThan);

// The geometry of a fill map: one pixel line per row 1 .. lastRow, one bar per column 1 .. lastCol.
struct FillMapGeometry {
    int lastRow = 0;
    int lastCol = 0;
    int columnWidth = 1; // pixels per column bar; never below 1, so thousands of columns still draw
};
// The bar width for a map `clientWidth` pixels wide: (width - margin) / columns, halves to even, at
// least 1.
int fillMapColumnWidth(int clientWidth, int lastCol);
// Nullopt with `message` set when the table is too large; lastCol 0 for a table with nothing to draw.
std::optional<FillMapGeometry> fillMapGeometry(const Grid& grid, int clientWidth, QString* message);
// The grid column of a click at x on a map with bars `columnWidth` wide (a width below 1 counts as 1).
int fillMapColumnAt(int x, int columnWidth);

} // namespace gridora::app
