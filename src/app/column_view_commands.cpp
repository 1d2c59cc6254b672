/*
 * Measures columns, searches down them, and marks rows by comparing two neighbouring cells. Both
 * highlights first collect the matching row numbers from the grid and then colour them in a single
 * editColours call that leaves the modified flag alone. Only the optional emptying of equal cells
 * goes through editTable and changes the table itself.
 */
#include "app/column_view_commands.h"

#include "app/colour_fill.h"
#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "text/string_core.h"

#include <QList>
#include <algorithm>
#include <cmath>

namespace gridora::app {

int scaleToScreen(int pixels, int screenDpi, int designDpi) {
    if (designDpi <= 0)
        return pixels;
    // 110 pixels on a 144 dpi screen become 110 * 144 / 96 = 165; multiplying as double keeps the
    // fraction for the rounding.
    return int(std::lround(double(pixels) * screenDpi / designDpi));
}

QString autoWidthSample(const Grid& grid, int col) {
    if (col < 1)
        return {};
    const int last = std::min(GETLastCellInSGColumn(grid, col), kAutoWidthSampleRows);
    QString longest;
    for (int row = 1; row <= last; ++row) {
        QString text = grid.cellAtColRow(col, row);
        if (text.size() > longest.size())
            longest = std::move(text);
    }
    return longest;
}

int autoColumnWidth(int textWidth, int screenDpi, int designDpi) {
    // The limits apply after scaling, so they are screen pixels at any resolution.
    return std::clamp(scaleToScreen(textWidth + kAutoWidthPadding, screenDpi, designDpi), kAutoWidthMinimum,
                      kAutoWidthMaximum);
}

int nextCellInColumn(const Grid& grid, int col, int currentRow, bool filled) {
    if (col < 1)
        return -1;
    // The current row itself is skipped, so repeated calls move on; a negative currentRow starts
    // at row 1.
    for (int row = std::max(currentRow + 1, 1); row < grid.rowCount(); ++row)
        if (utf8IsBlank(grid.row(row).utf8(col - 1)) != filled)
            return row;
    return -1;
}

int highlightSmallerValues(Workspace& workspace, int slot, int col) {
    if (!workspace.isAlive(slot))
        return 0;
    // The old marks go before the column is checked, so a column below 1 still clears the tab.
    clearAllFill(workspace, slot);
    if (col < 1)
        return 0;
    const Grid& grid = workspace.sheet(slot).grid();
    const int lastRow = GETLastRow(grid);
    QList<int> smaller;
    for (int row = 1; row <= lastRow; ++row) {
        const double a = text::MakeRealNumber(text::ClearStringTails(grid.cellAtColRow(col, row)));
        const double b = text::MakeRealNumber(text::ClearStringTails(grid.cellAtColRow(col + 1, row)));
        if (a < b)
            smaller.append(row);
    }
    if (!smaller.isEmpty())
        workspace.editColours(
            slot,
            [&](ColourMarks& marks) {
                for (int row : std::as_const(smaller))
                    marks.setCode(row, col, kGreyishBlue);
                return true;
            },
            false);
    return int(smaller.size());
}

int highlightEqualCells(Workspace& workspace, int slot, bool clear) {
    if (!workspace.isAlive(slot))
        return 0;
    // Refused before any colouring, so a busy tab is left entirely unchanged.
    if (clear && workspace.isBusy(slot))
        return -1;
    const Grid& grid = workspace.sheet(slot).grid();
    QList<int> equal;
    for (int row = 1; row < grid.rowCount(); ++row) {
        const QString a = text::lowerCaseUnits(text::ClearStringTails(grid.cellAtColRow(1, row)));
        const QString b = text::lowerCaseUnits(text::ClearStringTails(grid.cellAtColRow(2, row)));
        if (a == b)
            equal.append(row);
    }
    if (equal.isEmpty())
        return 0;
    workspace.editColours(
        slot,
        [&](ColourMarks& marks) {
            for (int row : std::as_const(equal)) {
                marks.setCode(row, 1, kMoneyGreen);
                marks.setCode(row, 2, kMoneyGreen);
            }
            return true;
        },
        false);
    // The rows were collected in ascending order, so the first and last bound the block: for rows
    // 2, 5 and 9 it spans 2 to 9, though only those three are emptied.
    if (clear) {
        // Emptying cells is an edit of the table like any other: undoable, and the tab is modified.
        workspace.editTable(slot, TableExtent::block(1, equal.first(), 2, equal.last()), [&](Grid& g) {
            // The setter stands before `|| changed` so that it still runs for later cells once a
            // change is noted. Cells already empty are skipped, and if all are, the edit reports
            // no change.
            bool changed = false;
            for (int row : std::as_const(equal))
                for (int col = 1; col <= 2; ++col)
                    if (!g.cellIsEmptyAtColRow(col, row))
                        changed = g.setCellAtColRow(col, row, QString()) || changed;
            return changed;
        });
    }
    return int(equal.size());
}

} // namespace gridora::app
