/*
 * Reads the selected cells of a table to add up those that hold numbers or to count the filled and
 * empty ones, and words the second result for the user. Both counts go through one walker that
 * clips the selection to the grid, so they cover the same cells for the same selection.
 */
#include "app/selection_counts.h"

#include "text/number_format.h"
#include "text/string_core.h"

#include <algorithm>

namespace gridora::app {

namespace {

// Calls `visit` with every cell of the selection inside the grid, row by row, left to right.
template <class Visit>
void forEachSelectedCell(const Grid& grid, const GridSelection& selection, Visit visit) {
    if (selection.isEmpty() || selection.right < 1)
        return;
    // Row 0 and column 0 are left out, and cell indexes inside a row start at 0 for column 1. With
    // colCount() 4, a selection of columns 0 to 9 becomes 1 to 3, visited as indexes 0 to 2.
    const int left = std::max(selection.left, 1);
    const int right = std::min(selection.right, grid.colCount() - 1);
    const int top = std::max(selection.top, 1);
    const int bottom = std::min(selection.bottom, grid.rowCount() - 1);
    for (int r = top; r <= bottom; ++r) {
        const GridRow& row = grid.row(r);
        for (int c = left; c <= right; ++c)
            visit(row, c - 1);
    }
}

} // namespace

std::optional<double> countedNumber(QStringView cellText) {
    const QStringView trimmed = text::ClearStringTails(cellText);
    if (trimmed.isEmpty())
        return std::nullopt;
    QString withComma = trimmed.toString();
    withComma.replace(u'.', u',');
    return text::readNumber(withComma);
}

SelectionNumbers numbersInSelection(const Grid& grid, const GridSelection& selection) {
    SelectionNumbers out;
    forEachSelectedCell(grid, selection, [&out](const GridRow& row, int index) {
        if (row.cellIsEmpty(index))
            return;
        if (const auto number = countedNumber(row.text(index))) {
            out.sum += *number;
            ++out.count;
        }
    });
    return out;
}

SelectionCellCounts cellCountsInSelection(const Grid& grid, const GridSelection& selection) {
    SelectionCellCounts out;
    forEachSelectedCell(grid, selection, [&out](const GridRow& row, int index) {
        ++out.total;
        // A cell whose text is trimmed away to nothing counts as empty too; filled plus empty
        // equals total.
        if (!row.cellIsEmpty(index) && !text::ClearStringTails(QStringView(row.text(index))).isEmpty())
            ++out.filled;
        else
            ++out.empty;
    });
    return out;
}

QString cellCountsMessage(const SelectionCellCounts& counts) {
    return QStringLiteral("Всего выделено ячеек: ") + QString::number(counts.total) +
           QStringLiteral("\r\nНе пустых ячеек: ") + QString::number(counts.filled) +
           QStringLiteral("\r\nПустых ячеек: ") + QString::number(counts.empty);
}

} // namespace gridora::app
