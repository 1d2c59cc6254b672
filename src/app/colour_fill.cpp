/*
 * Puts colour codes into a tab's mark matrix, either one code over cells the caller names or codes
 * worked out from how blank or long the cells are, and derives the counts and sizes for showing
 * how full a table is. Each change of marks is a callback run by Workspace::editColours; clearing
 * and the automatic rules pass false as its last argument, which leaves the modified flag alone.
 * Grid rows and columns count from 1 with the header in row 1, while the cells of a GridRow count
 * from 0, hence the col - 1 when its bytes are read.
 */
#include "app/colour_fill.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "text/number_format.h"
#include "text/string_core.h"

#include <algorithm>

namespace gridora::app {

bool utf8IsBlank(QByteArrayView utf8) {
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    while (p < end) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // The accepted characters are single bytes, except the no-break space, whose two bytes
            // must both be present: a lone first byte at the end counts as text and nothing past
            // the end is read.
            ++p;
        } else if (c == '\xC2' && p + 1 < end && p[1] == '\xA0') { // no-break space
            p += 2;
        } else {
            return false;
        }
    }
    return true;
}

bool ColorizeSGCells(Workspace& workspace, int slot, int row, int col, int code) {
    return workspace.editColours(slot, [&](ColourMarks& marks) {
        marks.setCode(row, col, code);
        return true;
    });
}

bool ColorizeSGSelection(Workspace& workspace, int slot, const GridSelection& selection, int code) {
    if (!workspace.isAlive(slot) || selection.isEmpty())
        return false;
    // Row 0 and column 0 hold the numbering, so a selection of columns 0 to 3 colours 1 to 3, and
    // one of column 0 alone becomes 1 to 0 and is refused below.
    const int left = std::max(selection.left, 1);
    const int top = std::max(selection.top, 1);
    if (left > selection.right || top > selection.bottom)
        return false;
    return workspace.editColours(slot, [&](ColourMarks& marks) {
        for (int row = top; row <= selection.bottom; ++row)
            marks.setCodes(row, left, selection.right, code);
        return true;
    });
}

void clearAllFill(Workspace& workspace, int slot) {
    workspace.editColours(
        slot,
        [](ColourMarks& marks) {
            marks.clear();
            return true;
        },
        false);
}

int emptyCellsColour(int emptyCells) {
    if (emptyCells == 0)
        return kMoneyGreen;
    return emptyCells <= 2 ? kGreyishBlue : kLightRed;
}

int colourRowsByEmptyCells(Workspace& workspace, int slot, int startColumn) {
    if (!workspace.isAlive(slot))
        return 0;
    const Grid& grid = workspace.sheet(slot).grid();
    int lastRow = 0;
    int lastCol = 0;
    GETLastCell(grid, lastRow, lastCol);
    if (lastRow < 2 || lastCol < 1)
        return 0;
    // One code per data row, with row 2 at index 0; the codes are complete before the matrix is
    // touched.
    QList<int> codes;
    codes.reserve(lastRow - 1);
    for (int row = 2; row <= lastRow; ++row) {
        const GridRow& cells = grid.row(row);
        int empty = 0;
        // With startColumn beyond the last column nothing is counted, so every row passes as
        // complete and turns money green.
        for (int col = std::max(startColumn, 1); col <= lastCol; ++col)
            empty += utf8IsBlank(cells.utf8(col - 1)) ? 1 : 0;
        codes.append(emptyCellsColour(empty));
    }
    workspace.editColours(
        slot,
        [&](ColourMarks& marks) {
            for (int row = 2; row <= lastRow; ++row)
                marks.setCodes(row, 1, lastCol, codes[row - 2]);
            return true;
        },
        false);
    return lastRow - 1;
}

bool highlightLongCells(Workspace& workspace, int slot, int col, int maxLength) {
    if (!workspace.isAlive(slot))
        return false;
    const Grid& grid = workspace.sheet(slot).grid();
    int lastRow = 0;
    int lastCol = 0;
    GETLastCell(grid, lastRow, lastCol);
    if (col < 1 || col > lastCol)
        return false;
    return workspace.editColours(
        slot,
        [&](ColourMarks& marks) {
            // Cells that are short enough lose whatever mark they had in this column. The
            // untrimmed length is compared strictly: with maxLength 50, 50 characters stay
            // unmarked and 51 are marked.
            for (int row = 2; row <= lastRow; ++row)
                marks.setCode(row, col,
                              grid.cellAtColRow(col, row).size() > maxLength ? kMoneyGreen : kNoColour);
            return true;
        },
        false);
}

QStringList fillCountCaptions(const Grid& grid) {
    const int last = GETLastRow(grid);
    const int dataRows = std::max(last - 1, 0);
    const int columns = grid.colCount();
    QList<int> filled(columns, 0);
    for (int row = 2; row <= last; ++row) {
        const GridRow& cells = grid.row(row);
        // Cells a short row does not have are left uncounted, the same as blank ones; the cap
        // keeps i + 1 inside `filled`, whose index 0 belongs to the numbering column.
        const int length = std::min(cells.length(), columns - 1);
        for (int i = 0; i < length; ++i)
            if (!utf8IsBlank(cells.utf8(i)))
                ++filled[i + 1];
    }
    QStringList captions;
    captions.reserve(columns);
    captions.append(QString::number(dataRows));
    const QString rowsPart = QStringLiteral(" / ") + QString::number(dataRows) + QLatin1Char(' ');
    for (int col = 1; col < columns; ++col)
        captions.append(QString::number(filled[col]) + rowsPart + grid.cellAtColRow(col, 1));
    return captions;
}

FillMapCell fillMapCell(QStringView text, int longerThan) {
    const QStringView trimmed = text::ClearStringTails(text);
    if (trimmed.isEmpty())
        return FillMapCell::Empty;
    // A limit of 0 or less switches the long state off, and spaces at the ends do not count
    // towards the length.
    return longerThan > 0 && trimmed.size() > longerThan ? FillMapCell::Long : FillMapCell::Filled;
}

int fillMapColumnWidth(int clientWidth, int lastCol) {
    if (lastCol < 1)
        return 1;
    // For 15 pixels and 2 columns, 5 / 2 = 2.5 gives 2. A window narrower than the margin gives a
    // negative width, which the next line raises to 1.
    const double width = text::roundHalfEven(double(clientWidth - kFillMapMargin) / lastCol);
    return std::max(1, int(width));
}

std::optional<FillMapGeometry> fillMapGeometry(const Grid& grid, int clientWidth, QString* message) {
    FillMapGeometry g;
    GETLastCell(grid, g.lastRow, g.lastCol);
    // Exactly 100000 rows still pass.
    if (g.lastRow > kFillMapRowLimit) {
        if (message)
            *message = kFillMapTooLargeMessage;
        return std::nullopt;
    }
    g.columnWidth = fillMapColumnWidth(clientWidth, g.lastCol);
    return g;
}

int fillMapColumnAt(int x, int columnWidth) {
    // With bars of 10 pixels, x = 9 is column 1 and x = 10 is column 2. There is no upper bound,
    // so a click right of the last bar gives a number above lastCol.
    return std::max(x, 0) / std::max(columnWidth, 1) + 1;
}

} // namespace gridora::app
