#pragma once

#include "app/grid.h"
#include "app/grid_interaction.h"

#include <QString>
#include <QStringList>

// What the table navigation and table information windows work out: the scroll positions of the jumps,
// the list of column names, the scroll that brings a listed column into view, and the table's counts.
namespace gridora::app {

// The jumps of the navigation window and of the navigation button's menu.
enum class NavigateMode {
    TopLeft = 1,
    Top = 2,
    TopRight = 3,
    Left = 4,
    MiddleColumn = 5, // "W/2"
    MiddleRow = 6,    // "H/2"
    Right = 7,
    BottomLeft = 8,
    Bottom = 9,
    BottomRight = 10,
};

// Where the grid scrolls (first scrollable row and column in view) for a jump over a table whose used
// part ends at lastRow and lastCol; the parts a jump leaves alone keep the viewport's. Halves round to
// the even neighbour.
struct ScrollPosition {
    int topRow = 1;
    int leftCol = 1;
};
ScrollPosition NavigateTable(NavigateMode mode, int lastRow, int lastCol, const GridViewport& viewport);

// The column names for the navigation window's list: line k is grid column k; unnamed columns right of
// the last named one are left out, unnamed ones before it read "N/A".
QStringList columnNamesList(const Grid& grid);

// The first column in view after clicking column `col` in the list: it comes into view with two columns
// to its right when more than four columns fit.
int leftColumnShowing(int col, const GridViewport& viewport);

// A tab's line in the navigation window: its caption after the last "\" (or "/").
QString tabListName(const QString& caption);

// "Строк: N", "Столбцов: N", "Товаров: N" (the rows below the header row).
QStringList tableInfoLines(const Grid& grid);

} // namespace gridora::app
