/*
 * Finds how far a table's data reaches, and clears, resizes, shifts and sorts the table; it also
 * expands number lists and steps spin values and column widths. Row 0 and column 0 lie outside the
 * data, so extents are 1-based and 0 means nothing found, while cells inside a GridRow count from
 * 0, which is why column - 1 appears. The insert and delete routines check their position first
 * and leave the grid untouched when they return false. The two list expanders share one parser and
 * differ in how they recognise repeats.
 */
#include "app/grid_primitives.h"

#include "text/string_core.h"

#include <QCollator>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace gridora::app {

// Scans upward from the bottom. A row stores no trailing empty cells, so a length above 0 means
// that it has at least one filled cell.
int GETLastRow(const Grid& grid) {
    for (int r = grid.rowCount() - 1; r >= 1; --r)
        if (grid.row(r).length() > 0)
            return r;
    return 0;
}

int GETLastColumn(const Grid& grid) {
    // Rows store no trailing empty cells, so the widest row ends at the last used column.
    return grid.lastUsedColumn();
}

void GETLastCell(const Grid& grid, int& lastRow, int& lastColumn) {
    lastColumn = GETLastColumn(grid);
    // Without a used column there is no used row either, so the scan over the rows is skipped.
    lastRow = lastColumn > 0 ? GETLastRow(grid) : 0;
}

int GETLastCellInSGRow(const Grid& grid, int row) {
    return grid.row(row).length();
}

int GETLastCellInSGColumn(const Grid& grid, int column) {
    if (column < 1)
        return 0;
    for (int r = grid.rowCount() - 1; r >= 1; --r)
        if (!grid.row(r).cellIsEmpty(column - 1))
            return r;
    return 0;
}

// Row 0 is passed over. When newRowCount is -1, newColumnCount is ignored too and the size stays.
void ClearGrid(Grid& grid, int newRowCount, int newColumnCount) {
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.clearRow(r);
    if (newRowCount != -1)
        grid.resize(newColumnCount, newRowCount);
}

int FitSGRowsCount(Grid& grid, GridSelection& selection) {
    // n counts rows without row 0, hence n + 1 below. With data down to row 50 the grid gets 51
    // rows, and a selection from row 10 to 60 shrinks to row 10 alone.
    const int n = std::max(GETLastRow(grid), Grid::kFreshCount);
    if (!selection.isEmpty() && n < selection.bottom)
        selection.bottom = selection.top;
    grid.setRowCount(n + 1);
    return grid.rowCount();
}

bool InsertColumnToSG(Grid& grid, int selectedColumn, bool pasteToRight) {
    const int at = pasteToRight ? selectedColumn + 1 : selectedColumn;
    // A position equal to colCount is allowed and appends. Column 0 with pasteToRight gives 1, a
    // place before the first column; without pasteToRight it gives 0 and is refused.
    if (selectedColumn < 0 || at < 1 || at > grid.colCount())
        return false;
    grid.insertColumns(at, 1);
    return true;
}

bool InsertRowToSG(Grid& grid, int selectedRow, bool pasteToTop) {
    const int at = pasteToTop ? selectedRow : selectedRow + 1;
    if (selectedRow < 0 || at < 1 || at > grid.rowCount())
        return false;
    grid.insertRows(at, 1);
    return true;
}

bool DeleteSGColumn(Grid& grid, int selectedColumn) {
    if (selectedColumn < 1 || selectedColumn >= grid.colCount())
        return false;
    grid.removeColumnCells(selectedColumn, 1);
    return true;
}

bool DeleteSGRow(Grid& grid, int selectedRow) {
    if (selectedRow < 1 || selectedRow >= grid.rowCount())
        return false;
    // Removing a row lowers the row count, so it is remembered here and put back afterwards, which
    // leaves an empty row at the bottom.
    const int count = grid.rowCount();
    grid.removeRows(selectedRow, 1);
    grid.setRowCount(count);
    return true;
}

namespace {

QString cleanHeader(const QString& header) {
    QString s = header;
    // Each CRLF pair becomes one space first, so that RemoveAllLineBreaksFeeds never meets the
    // pair and words on either side stay apart.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text::ClearStringTails(text::RemoveAllLineBreaksFeeds(s));
}

} // namespace

// Works out a new order of the columns, then rewrites every used row with it. The cleaned headers
// are stored in the grid too, but not when `column` is the last used one or beyond it: the method
// returns before that.
void SortSGRightColumns(Grid& grid, int column) {
    const int lastRow = GETLastRow(grid);
    const int lastColumn = GETLastColumn(grid);
    if (lastRow <= 0 || lastColumn <= 0 || column < 1 || column >= lastColumn)
        return;

    QList<QString> keys;
    for (int c = column; c <= lastColumn; ++c) {
        const QString header = cleanHeader(grid.cellAtColRow(c, 1));
        grid.setCellAtColRow(c, 1, header);
        keys.append(text::lowerCaseUnits(header));
    }

    // Latin before Cyrillic, as the platform list sorted it, whatever the user's language.
    QCollator collator{QLocale(QLocale::English)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<int> order; // offsets from `column`
    for (int i = 0; i < keys.size(); ++i)
        if (!keys[i].isEmpty())
            order.append(i);
    // The sort is stable, so columns with equal headers keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (keys[a] == keys[b])
            return false;
        return collator.compare(keys[a], keys[b]) < 0;
    });
    for (int i = 0; i < keys.size(); ++i) {
        if (!keys[i].isEmpty())
            continue;
        // The header is known to be empty, so data is looked for from row 2. A column without any
        // never enters `order`, and that is what drops it.
        for (int r = 2; r <= lastRow; ++r)
            if (!grid.cellIsEmptyAtColRow(column + i, r)) {
                order.append(i);
                break;
            }
    }

    for (int r = 1; r <= lastRow; ++r) {
        const GridRow& old = grid.row(r);
        GridRowBuilder b;
        for (int i = 0; i < column - 1; ++i)
            b.appendUtf8(old.utf8(i));
        // With `column` = 3, headers "b", "" and "a" and data under the empty one, `order` is 2,
        // 0, 1; the first offset reads cell 3 - 1 + 2 = 4, which is grid column 5.
        for (int i : order)
            b.appendUtf8(old.utf8(column - 1 + i));
        for (int i = lastColumn; i < old.length(); ++i) // nothing is stored right of the last column,
            b.appendUtf8(old.utf8(i));                  // but keep whatever is, rather than lose it
        grid.setRow(r, b.build());
    }
}

namespace {

// Splits at every occurrence of a non-empty separator; an empty separator leaves the text whole.
QStringList splitPieces(const QString& str, const QString& sep) {
    // QString::split would cut between all characters if given an empty separator.
    if (sep.isEmpty())
        return {str};
    return str.split(sep);
}

// Hands each accepted value to `add`, repeats included, and skips pieces that are not integers. A
// single value above the maximum is dropped, but a range is cut: with a maximum of 4, "3-5" gives
// 3 and 4. A range that starts below the minimum is dropped whole, and a reversed one such as
// "5-3" gives nothing.
template <class Add>
void expandDiapason(const QString& str, const QString& elementsSep, const QString& diapasonSign, int minValue,
                    int maximalValue, bool considerMaximalValue, Add add) {
    qint64 rangeValues = 0;
    for (const QString& raw : splitPieces(str, elementsSep)) {
        const QString piece = text::ClearStringTails(raw);
        if (piece.isEmpty())
            continue;
        // Only the first character of diapasonSign counts, at its first occurrence: with '-', the
        // piece "-5" is a range with an empty start and is skipped.
        const qsizetype sign = diapasonSign.isEmpty() ? -1 : piece.indexOf(diapasonSign.at(0));
        bool ok = false;
        if (sign < 0) {
            const int v = piece.toInt(&ok);
            if (!ok || (considerMaximalValue && v > maximalValue) || v < minValue)
                continue;
            add(piece, v);
            continue;
        }
        bool okEnd = false;
        const int start = text::ClearStringTails(piece.left(sign)).toInt(&ok);
        qint64 end = text::ClearStringTails(piece.mid(sign + 1)).toInt(&okEnd);
        if (!ok || !okEnd)
            continue;
        if (considerMaximalValue && end > maximalValue)
            end = maximalValue;
        if (start < minValue)
            continue;
        // The 64-bit counter lets a range end at the largest int without overflowing on the last
        // step. rangeValues runs on across the whole list, so the limit holds for all its ranges
        // together.
        for (qint64 v = start; v <= end && rangeValues < kMaxDiapasonValues; ++v, ++rangeValues)
            add(QString::number(v), int(v));
    }
}

} // namespace

QString MakeDiapasonEntries(const QString& str, const QString& elementsSep, const QString& diapasonSign,
                            int minValue, int maximalValue, bool considerMaximalValue) {
    QString result;
    QSet<QString> seen;
    // Repeats are compared as text, so "3" and "03" both stay here, unlike in makeDiapasonValues.
    expandDiapason(str, elementsSep, diapasonSign, minValue, maximalValue, considerMaximalValue,
                   [&](const QString& text, int) {
                       if (seen.contains(text))
                           return;
                       seen.insert(text);
                       if (!result.isEmpty())
                           result += elementsSep;
                       result += text;
                   });
    return result;
}

QList<int> makeDiapasonValues(const QString& str, const QString& elementsSep, const QString& diapasonSign,
                              int minValue, int maximalValue, bool considerMaximalValue) {
    QList<int> result;
    QSet<int> seen;
    expandDiapason(str, elementsSep, diapasonSign, minValue, maximalValue, considerMaximalValue,
                   [&](const QString&, int v) {
                       if (!seen.contains(v)) {
                           seen.insert(v);
                           result.append(v);
                       }
                   });
    return result;
}

std::optional<QString> incDecIntText(const QString& text, int minValue, int maximalValue, bool isInc) {
    bool ok = false;
    // Held in 64 bits so that a step past the largest int cannot overflow before the clamp, which
    // needs minValue <= maximalValue. Stepping 50 down within 1 to 9 gives 9.
    const qint64 v = text::ClearStringTails(text).toInt(&ok);
    if (!ok)
        return std::nullopt;
    const qint64 next = std::clamp<qint64>(isInc ? v + 1 : v - 1, minValue, maximalValue);
    return QString::number(next);
}

void ResizeSGColWidths(QList<int>& widths, int skipColsAmount, int increment, int firstVisibleColumn) {
    const int count = int(widths.size());
    int first = std::max(skipColsAmount, 0);
    int last = count - 1;
    if (last - first + 1 > 100) {
        // The window is moved left where needed to stay 100 columns wide: with 130 columns, 1
        // skipped and column 50 first in view, it covers 30 to 129.
        first = std::max(std::min(count - 100, firstVisibleColumn), skipColsAmount);
        last = std::min(first + 99, count - 1);
    }
    const int touched = last - first + 1;
    if (touched <= 0)
        return;
    const int step = touched > 50 ? increment * 2 : increment;
    for (int c = first; c <= last; ++c) {
        // The width is tested before the step, so 16 with a step of -10 still shrinks to 6 and
        // then stays there.
        if (step < 0 && widths[c] <= 15)
            continue;
        widths[c] = std::max(0, widths[c] + step);
    }
}

} // namespace gridora::app
