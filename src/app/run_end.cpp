#include "app/run_end.h"

#include "app/grid.h"
#include "app/grid_primitives.h"

#include <QByteArrayView>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace gridora::app {

namespace {

// The cells whose text differs between a row of the table before and the row of the table after that
// stands for it, column against column through the columns' reshape (a column made afresh is compared
// with empty cells).
qint64 rowChanges(const GridRow& before, const GridRow& after, const AxisReshape& columns) {
    qint64 changed = 0;
    if (!columns.active()) {
        if (after.sameCells(before))
            return 0;
        const int n = std::max(before.length(), after.length());
        for (int i = 0; i < n; ++i)
            if (before.utf8(i) != after.utf8(i))
                ++changed;
        return changed;
    }
    // The columns of the row after reach as far as its own cells, or as the place its last old cell went.
    const int block = int(columns.origins.size());
    int reach = after.length();
    if (before.length() >= columns.resume)
        reach = std::max(reach, before.length() - columns.resume + columns.first + block);
    else
        reach = std::max(reach, std::min(before.length(), columns.first - 1));
    for (int col = 1; col <= reach; ++col) {
        const int origin = columns.originOf(col);
        const QByteArrayView old = origin > 0 ? before.utf8(origin - 1) : QByteArrayView();
        if (old != after.utf8(col - 1))
            ++changed;
    }
    return changed;
}

// Columns added (made afresh or a second copy of one) and removed (named by no origin) by a reshape.
void countColumns(const AxisReshape& axis, qint64& added, qint64& removed) {
    if (!axis.active())
        return;
    std::vector<char> taken(size_t(std::max(axis.resume, axis.first)) + 1, 0);
    for (int origin : axis.origins) {
        if (origin >= axis.first && origin < axis.resume && !taken[size_t(origin)])
            taken[size_t(origin)] = 1;
        else
            ++added;
    }
    for (int i = axis.first; i < axis.resume; ++i)
        if (!taken[size_t(i)])
            ++removed;
}

} // namespace

TableChanges tableChanges(const Grid& before, const Grid& after, const TableReshape& reshape) {
    TableChanges changes;
    countColumns(reshape.columns, changes.columnsAdded, changes.columnsRemoved);
    const auto pair = [&](int beforeRow, int afterRow) {
        const bool inBefore = beforeRow >= 1 && beforeRow < before.rowCount();
        const bool inAfter = afterRow >= 1 && afterRow < after.rowCount();
        if (inBefore && inAfter)
            changes.changedCells += rowChanges(before.row(beforeRow), after.row(afterRow), reshape.columns);
        else if (inAfter && !after.row(afterRow).isEmpty())
            ++changes.rowsAdded;
        else if (inBefore && !before.row(beforeRow).isEmpty())
            ++changes.rowsRemoved;
    };
    const AxisReshape& rows = reshape.rows;
    const int rowsInPlace = rows.active() ? rows.first : std::max(before.rowCount(), after.rowCount());
    // Rows at their places: only those written since the table was copied are read.
    for (int r = after.nextDifferingRow(before, 1); r >= 1 && r < rowsInPlace;
         r = after.nextDifferingRow(before, r + 1))
        pair(r, r);
    if (!rows.active())
        return changes;
    // The reshaped rows: the first row made from a row of the table before stands for it, the others are
    // added; rows of the span nobody was made from are removed.
    const int block = int(rows.origins.size());
    std::vector<char> used(size_t(std::max(rows.resume, rows.first)) + 1, 0);
    for (int i = 0; i < block; ++i) {
        const int origin = rows.origins[size_t(i)];
        const int at = rows.first + i;
        if (origin >= rows.first && origin < rows.resume && !used[size_t(origin)]) {
            used[size_t(origin)] = 1;
            pair(origin, at);
        } else {
            ++changes.rowsAdded;
        }
    }
    for (int r = rows.first; r < rows.resume; ++r)
        if (!used[size_t(r)] && r < before.rowCount())
            ++changes.rowsRemoved;
    // The rows after the span moved by the difference.
    const int shift = rows.first + block - rows.resume;
    for (int r = rows.resume; r < before.rowCount() || r + shift < after.rowCount(); ++r) {
        if (r < before.rowCount() && r + shift >= 1 && r + shift < after.rowCount() &&
            before.row(r).sameCells(after.row(r + shift)) && !reshape.columns.active())
            continue;
        pair(r, r + shift);
    }
    return changes;
}

QString runEndText(const RunEnd& end) {
    const QString percent = end.percentDone >= 0
                                ? QStringLiteral(" на %1 %").arg(std::clamp(end.percentDone, 0, 100))
                                : QString();
    QString text = end.failed    ? QStringLiteral("Прервано из-за ошибки") + percent
                   : end.stopped ? QStringLiteral("Остановлено") + percent
                                 : QStringLiteral("Готово");
    if (!end.changesTable) {
        for (const QString& note : end.notes)
            text += QStringLiteral(". ") + note;
        return text;
    }
    QStringList parts;
    if (end.changes.changedCells > 0)
        parts << QStringLiteral("изменено ячеек: ") + QString::number(end.changes.changedCells);
    if (end.changes.rowsAdded > 0)
        parts << QStringLiteral("добавлено строк: ") + QString::number(end.changes.rowsAdded);
    if (end.changes.rowsRemoved > 0)
        parts << QStringLiteral("удалено строк: ") + QString::number(end.changes.rowsRemoved);
    if (end.changes.columnsAdded > 0)
        parts << QStringLiteral("добавлено столбцов: ") + QString::number(end.changes.columnsAdded);
    if (end.changes.columnsRemoved > 0)
        parts << QStringLiteral("удалено столбцов: ") + QString::number(end.changes.columnsRemoved);
    QString what = parts.isEmpty() ? QStringLiteral("таблица не изменена") : parts.join(QStringLiteral(", "));
    what[0] = what[0].toUpper();
    text += QStringLiteral(". ") + what;
    for (const QString& note : end.notes)
        text += QStringLiteral(". ") + note;
    return text;
}

} // namespace gridora::app
