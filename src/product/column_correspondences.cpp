/*
 * Turns lines such as "3-5o" into column pairs and offers helpers that read key cells, write cells
 * and mark them. readColumnCorrespondences makes the pairs, and usableColumnCorrespondences drops
 * those without two valid columns. Column 0 is the numbering column, so 0 can stand for "no
 * column".
 */
#include "product/column_correspondences.h"

#include "app/workspace.h"
#include "text/string_core.h"

namespace gridora::product {

int correspondenceColumn(QStringView side) {
    qsizetype i = 0;
    while (i < side.size() && text::isBlankChar(side[i]))
        ++i;
    qsizetype digitsFrom = i;
    if (i < side.size() && side[i] == u'+')
        digitsFrom = ++i;
    if (i == side.size())
        return 0;
    qint64 value = 0;
    for (; i < side.size(); ++i) {
        if (!text::isDigitChar(side[i]))
            return 0;
        value = value * 10 + (side[i].unicode() - u'0');
        // Checked after each digit, so value stays far below the qint64 limit however many digits
        // follow.
        if (value > 0x7fffffff)
            return 0;
    }
    return i > digitsFrom ? int(value) : 0;
}

QList<ColumnCorrespondence> readColumnCorrespondences(const QString& text) {
    QList<ColumnCorrespondence> out;
    for (const QString& rawLine : text::splitLines(text)) {
        QString line = text::lowerCaseUnits(text::ClearStringTails(rawLine));
        const qsizetype dash = line.indexOf(u'-');
        if (dash < 0)
            continue;
        ColumnCorrespondence c;
        c.overwrite = line.contains(u'o');
        if (c.overwrite) {
            line.remove(u'o');
        }
        // Searched again because removing "o" can shift the dash: in "o3-5" it moves from index 2
        // to 1.
        const qsizetype at = line.indexOf(u'-');
        c.addedColumn = correspondenceColumn(QStringView(line).left(at));
        c.mainColumn = correspondenceColumn(QStringView(line).mid(at + 1));
        // A blank after the digits also fails, so "3 - 5" ends as 0 and 0; the pair is still
        // listed, with its overwrite flag.
        if (c.addedColumn == 0 || c.mainColumn == 0)
            c.addedColumn = c.mainColumn = 0;
        out.append(c);
    }
    return out;
}

QList<ColumnCorrespondence> usableColumnCorrespondences(const QString& text) {
    QList<ColumnCorrespondence> out = readColumnCorrespondences(text);
    out.removeIf([](const ColumnCorrespondence& c) { return c.addedColumn == 0 || c.mainColumn == 0; });
    return out;
}

QString keyCellText(const app::Grid& grid, int column, int row) {
    if (column < 1)
        return {};
    return text::ClearStringTails(grid.cellAtColRow(column, row));
}

bool setCellWidening(app::Grid& grid, int column, int row, const QString& text) {
    if (column < 1 || row < 1)
        return false;
    // The count includes column 0, so writing column 7 into a grid of 5 columns needs 8.
    if (column >= grid.colCount())
        grid.setColCount(column + 1);
    if (row >= grid.rowCount())
        grid.setRowCount(row + 1);
    return grid.setCellAtColRow(column, row, text);
}

void markWrittenCells(app::Workspace& workspace, int slot, const std::vector<std::pair<int, int>>& cells) {
    if (cells.empty())
        return;
    workspace.editColours(slot, [&cells](app::ColourMarks& marks) {
        for (const auto& [row, col] : cells)
            marks.setCode(row, col, kMergeMarkCode);
        return true;
    });
}

} // namespace gridora::product
