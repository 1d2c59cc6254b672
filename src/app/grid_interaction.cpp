#include "app/grid_interaction.h"

#include <QRegularExpression>
#include <algorithm>

namespace gridora::app {

GridGrowth GrowGridForSelectedCell(Grid& grid, int col, int row) {
    GridGrowth growth;
    if (row >= 0 && row == grid.rowCount() - 1) {
        grid.setRowCount(grid.rowCount() + 1);
        growth.addedRow = true;
    }
    if (col >= 0 && col == grid.colCount() - 1) {
        grid.setColCount(grid.colCount() + 1);
        growth.addedColumn = true;
    }
    return growth;
}

namespace {

// Lines of a cell: CR LF, a lone CR and a lone LF all end a line.
QStringList cellLines(const QString& text) {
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
    if (caretLine < firstLines.size())
        grid.setCellAtColRow(1, row, firstLines[caretLine]);
    return chosen;
}

WheelAction DecideWheelAction(bool wheelDown, bool shift, bool ctrl, const GridViewport& v) {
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

SortPanelFields SortPanelFieldsForCell(int x, int y) {
    x = std::max(1, x);
    y = std::max(1, y);
    return {x, y == 1 ? 2 : y};
}

} // namespace gridora::app
