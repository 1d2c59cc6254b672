/*
 * Works out numbers and texts for the navigation and information windows from a grid or a
 * viewport. The functions keep no state and scroll nothing themselves; the caller applies the
 * position they return.
 */
#include "app/table_navigation.h"

#include "app/grid_primitives.h"
#include "text/number_format.h"
#include "text/string_core.h"

#include <algorithm>

namespace gridora::app {

ScrollPosition NavigateTable(NavigateMode mode, int lastRow, int lastCol, const GridViewport& viewport) {
    ScrollPosition p{viewport.topRow, viewport.leftCol};
    // The first row that puts the last one at the bottom edge: 100 rows with 20 visible give 81,
    // so 81 to 100 show. A table shorter than the view is held at row 1.
    const int bottomRow = std::max(1, lastRow - viewport.visibleRows + 1);
    const int rightCol = std::max(1, lastCol - viewport.visibleCols + 1);
    // 5 rows give 2.5 and so 2, 7 rows give 3.5 and so 4; an empty table is raised to 1.
    const int halfRow = std::max(1, int(text::roundHalfEven(lastRow / 2.0)));
    const int halfCol = std::max(1, int(text::roundHalfEven(lastCol / 2.0)));
    switch (mode) {
    case NavigateMode::TopLeft:
        p = {1, 1};
        break;
    case NavigateMode::Top:
        p.topRow = 1;
        break;
    case NavigateMode::TopRight:
        p = {1, rightCol};
        break;
    case NavigateMode::Left:
        p.leftCol = 1;
        break;
    case NavigateMode::MiddleColumn:
        p.leftCol = halfCol;
        break;
    case NavigateMode::MiddleRow:
        p.topRow = halfRow;
        break;
    case NavigateMode::Right:
        p.leftCol = rightCol;
        break;
    case NavigateMode::BottomLeft:
        p = {bottomRow, 1};
        break;
    case NavigateMode::Bottom:
        p.topRow = bottomRow;
        break;
    case NavigateMode::BottomRight:
        p = {bottomRow, rightCol};
        break;
    }
    return p;
}

QStringList columnNamesList(const Grid& grid) {
    QStringList names;
    bool named = false;
    // Going from right to left lets unnamed columns be dropped until the first name turns up;
    // after that each one needs a line, or line numbers would stop matching column numbers.
    for (int c = grid.colCount() - 1; c >= 1; --c) {
        const QString name = text::ClearStringTails(grid.cellAtColRow(c, 1));
        if (name.isEmpty() && !named)
            continue;
        named = true;
        names.prepend(name.isEmpty() ? QStringLiteral("N/A") : name);
    }
    return names;
}

int leftColumnShowing(int col, const GridViewport& viewport) {
    const int margin = viewport.visibleCols > 4 ? 2 : 0;
    int left = viewport.leftCol;
    // With columns 1 to 10 in view and a margin of 2, column 9 moves left to 2, so 10 and 11 show
    // beside it.
    if (col >= left + viewport.visibleCols - margin)
        left = col + margin - viewport.visibleCols + 1;
    // Comes second so that the column itself wins over the margin when hardly any columns fit.
    if (col < left)
        left = col;
    return std::max(left, 1);
}

QString tabListName(const QString& caption) {
    const qsizetype at = std::max(caption.lastIndexOf(u'\\'), caption.lastIndexOf(u'/'));
    return at < 0 ? caption : caption.mid(at + 1);
}

QStringList tableInfoLines(const Grid& grid) {
    const int lastRow = GETLastRow(grid);
    const int lastCol = GETLastColumn(grid);
    return {QStringLiteral("Строк: ") + QString::number(lastRow),
            QStringLiteral("Столбцов: ") + QString::number(lastCol),
            QStringLiteral("Товаров: ") + QString::number(lastRow > 0 ? lastRow - 1 : 0)};
}

} // namespace gridora::app
