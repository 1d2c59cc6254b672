/*
 * Turns user actions on the grid into decisions: when it grows, what a row or column selection
 * covers, which line of a multi-line cell is kept, where an index lands after a move, and what the
 * wheel does. Only growGridForSelectedCell and MakeSelectSEString change the grid; the others just
 * compute a result for the caller.
 */
#include "app/grid_interaction.h"

#include "app/grid_primitives.h"

#include <QRegularExpression>
#include <algorithm>

namespace gridora::app {

GridGrowth gridGrowthForSelectedCell(const Grid& grid, int col, int row) {
    return {row >= 0 && row == grid.rowCount() - 1, col >= 0 && col == grid.colCount() - 1};
}

GridGrowth growGridForSelectedCell(Grid& grid, int col, int row) {
    // Both answers are taken before either size changes; in a 33 x 33 grid, cell (32, 32) adds a
    // row and a column.
    const GridGrowth growth = gridGrowthForSelectedCell(grid, col, row);
    if (growth.addedRow)
        grid.setRowCount(grid.rowCount() + 1);
    if (growth.addedColumn)
        grid.setColCount(grid.colCount() + 1);
    return growth;
}

GridSelection rowSelectionOfSGRow(const Grid& grid, int row) {
    if (row < 1 || row >= grid.rowCount())
        return {};
    const int lastColumn = GETLastColumn(grid);
    return {1, row, lastColumn > 0 ? lastColumn : grid.colCount() - 1, row};
}

GridSelection columnSelectionOfSGColumn(const Grid& grid, int col, bool selectHeaderCell) {
    if (col < 1 || col >= grid.colCount())
        return {};
    const int lastRow = GETLastRow(grid);
    const int top = selectHeaderCell ? 1 : 2;
    // Keeps the bottom from rising above the top: if only row 1 is used and the header is left
    // out, row 2 is selected, provided the grid has it.
    const int bottom = std::max(lastRow > 0 ? lastRow : grid.rowCount() - 1, top);
    if (bottom >= grid.rowCount())
        return {};
    return {col, top, col, bottom};
}

namespace {

// Lines of a cell: CR LF, a lone CR and a lone LF all end a line.
QStringList cellLines(const QString& text) {
    // CR LF must come first, or the pair would count as two breaks with an empty line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

} // namespace

std::optional<QString> MakeSelectSEString(Grid& grid, int col, int row, const QString& editorText,
                                          int caretLine) {
    if (col != 2 || row < 1 || row >= grid.rowCount() || caretLine < 0)
        return std::nullopt;
    const QStringList editorLines = cellLines(editorText);
    const QString chosen = caretLine < editorLines.size() ? editorLines[caretLine] : QString();
    grid.setCellAtColRow(2, row, chosen);
    const QStringList firstLines = cellLines(grid.cellAtColRow(1, row));
    // Column 1 keeps its whole text when it has no such line, whereas column 2 is emptied when the
    // caret is past the editor's lines.
    if (caretLine < firstLines.size())
        grid.setCellAtColRow(1, row, firstLines[caretLine]);
    return chosen;
}

int positionAfterMove(int index, int from, int to) {
    if (index == from)
        return to;
    // Moving 2 to 5 turns 3, 4, 5 into 2, 3, 4; moving 5 to 2 turns 2, 3, 4 into 3, 4, 5.
    if (from < to && index > from && index <= to)
        return index - 1;
    if (from > to && index >= to && index < from)
        return index + 1;
    return index;
}

WheelAction decideWheelAction(bool wheelDown, bool shift, bool ctrl, const GridViewport& v) {
    // Shift is tested first, so it wins when Ctrl is held too.
    if (shift) {
        if (wheelDown)
            return v.leftCol + v.visibleCols < v.colCount ? WheelAction::ScrollColumnRight
                                                          : WheelAction::None;
        return v.leftCol > 1 ? WheelAction::ScrollColumnLeft : WheelAction::None;
    }
    if (ctrl)
        return wheelDown ? WheelAction::NarrowColumns : WheelAction::WidenColumns;
    if (wheelDown)
        return v.topRow + v.visibleRows < v.rowCount ? WheelAction::ScrollRowDown : WheelAction::None;
    return v.topRow > 1 ? WheelAction::ScrollRowUp : WheelAction::None;
}

SortPanelFields sortPanelFieldsForCell(int x, int y) {
    x = std::max(1, x);
    y = std::max(1, y);
    // The header row is replaced by row 2, the first data row, so y = 0 also ends up as 2.
    return {x, y == 1 ? 2 : y};
}

} // namespace gridora::app
