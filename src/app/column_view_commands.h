#pragma once

#include "app/grid.h"

#include <QString>

// View commands of the active grid that need no window: the sample text of the automatic column width,
// the jumps to the next empty or filled cell down a column, and the two comparison highlights that mark
// cells with colour codes.
namespace gridora::app {

class Workspace;

constexpr int kCollapsedColumnWidth = 3; // pixels, never scaled
constexpr int kExpandedColumnWidth = 150;
constexpr int kAutoWidthPadding = 10;
constexpr int kAutoWidthMinimum = 30;
constexpr int kAutoWidthMaximum = 500;
constexpr int kAutoWidthSampleRows = 10;

// A width given at the design resolution (96 pixels per inch) on a screen of `screenDpi`: multiplied,
// then divided, rounded to the nearest pixel.
int scaleToScreen(int pixels, int screenDpi, int designDpi = 96);
// The text the automatic width measures for a column: the longest (by characters) of rows 1 .. n, where
// n is the column's last non-empty row capped at 10; the top-most among equally long ones.
QString autoWidthSample(const Grid& grid, int col);
// The automatic width from the measured text width: padded, scaled, then kept within 30 .. 500.
int autoColumnWidth(int textWidth, int screenDpi, int designDpi = 96);

// The first row below `currentRow` (row 1 at the least, up to the last grid row) whose cell in `col`
// is empty (`filled` false) or not (`filled` true) once trimmed; -1 when none or for a column below 1.
// The search does not wrap.
int nextCellInColumn(const Grid& grid, int col, int currentRow, bool filled);

// "Подсветка меньших числовых значений ...": all colour marks of the tab are removed, then every cell of
// `col` (row 1 included, to the last filled row) whose number is smaller than the number in the column to
// its right gets the greyish-blue code. A text without digits reads as 0. The tab is not marked modified.
// Returns the number of cells marked.
int highlightSmallerValues(Workspace& workspace, int slot, int col);

// "Подсветка одинаковых ячеек первого и второго столбцов": every row (to the last grid row) whose cells
// in columns 1 and 2, trimmed and lower-cased, are equal (two empty cells too) gets the money-green code
// on both. With `clear` (Ctrl held) both cells are also emptied, as one undoable edit that marks the tab
// modified. Returns the number of rows found; -1 when `clear` is refused because the tab is busy.
int highlightEqualCells(Workspace& workspace, int slot, bool clear);

} // namespace gridora::app
