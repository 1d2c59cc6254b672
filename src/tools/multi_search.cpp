/*
 * Looks up a whole list of values in one pass over a table column, and can then delete the rows
 * that matched. The search brings the list and the cells to the same trimmed lower-case form and
 * collects row numbers per value. Its result also carries the tab slot and revision it read. The
 * deletion checks both against the workspace, asks the user, and only then claims the tab, takes a
 * snapshot and writes the remaining rows back.
 */
#include "tools/multi_search.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "text/string_core.h"
#include "tools/closed_up_rows.h"
#include "tools/substring_set.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace gridora::tools {

namespace {

QString trimmedLower(QStringView text) {
    return text::lowerCaseUnits(text::ClearStringTails(text));
}

} // namespace

// A row is listed under each value found in it, so the lists are merged in a set: rows {2, 5} and
// {5, 7} count as 3.
int MultiSearchResult::rowCount() const {
    QSet<int> rows;
    for (const MultiSearchHit& hit : hits)
        for (int row : hit.rows)
            rows.insert(row);
    return int(rows.size());
}

QStringList multiSearchValues(const QString& values) {
    QStringList out;
    QSet<QString> seen;
    for (const QString& line : text::splitLines(values)) {
        // Repeats are judged after normalizing, so "Red" and " red " become one entry.
        const QString value = trimmedLower(line);
        if (value.isEmpty() || seen.contains(value))
            continue;
        seen.insert(value);
        out.append(value);
    }
    return out;
}

MultiSearchResult runMultiSearch(const app::Workspace& workspace, int slot,
                                 const MultiSearchSettings& settings, app::Notifier& notifier) {
    MultiSearchResult result;
    if (!workspace.isAlive(slot))
        return result;
    const app::Grid& grid = workspace.sheet(slot).grid();
    if (settings.column >= grid.colCount() || settings.column < 0) {
        notifier.show(kMultiSearchColumnOutsideMessage, app::MessageKind::Warning);
        return result;
    }
    // Set before the list is examined: an empty list is a completed search without hits, which the
    // deletion answers with a count of 0 and not with the changed-table message.
    result.ran = true;
    result.slot = slot;
    result.revision = workspace.revision(slot);

    QString separator = settings.separator;
    separator.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
    const QStringList values = multiSearchValues(settings.values);
    if (values.isEmpty())
        return result;
    // The values hold no repeats, so each has one index, shared by rowsOf, seen and the order of
    // the hits.
    QHash<QString, int> indexOf;
    indexOf.reserve(values.size());
    for (int i = 0; i < values.size(); ++i)
        indexOf.insert(values.at(i), i);
    SubstringSet substrings;
    if (settings.match == MultiSearchMatch::Partial)
        substrings = SubstringSet(values);

    std::vector<QList<int>> rowsOf(size_t(values.size()));
    // seen[i] equal to stamp means value i is already recorded for the current row. Raising stamp
    // per row forgets the old marks without clearing the vector; it is 1 at the first row, so the
    // initial zeros match nothing.
    std::vector<quint32> seen(size_t(values.size()), 0);
    quint32 stamp = 0;
    const int last = app::GETLastRow(grid);
    for (int row = std::max(1, settings.headerRows + 1); row <= last; ++row) {
        const QString cell = trimmedLower(grid.cellAtColRow(settings.column, row));
        ++stamp;
        switch (settings.match) {
        case MultiSearchMatch::Full: {
            const auto it = indexOf.constFind(cell);
            if (it != indexOf.cend())
                rowsOf[size_t(*it)].append(row);
            break;
        }
        case MultiSearchMatch::Partial:
            // The callback appends without a check of its own, so it relies on being called once
            // per value and cell.
            substrings.forEachFound(cell, seen, stamp, [&](int index) { rowsOf[size_t(index)].append(row); });
            break;
        case MultiSearchMatch::SeparatedFull: {
            if (separator.isEmpty() || cell.isEmpty())
                break;
            // Pieces are trimmed again because only the ends of the whole cell were: "red, blue,
            // red" split at "," records its row once for "red" and once for "blue".
            for (QStringView piece : QStringView(cell).split(separator)) {
                const auto it = indexOf.constFind(text::ClearStringTails(piece).toString());
                if (it != indexOf.cend() && seen[size_t(*it)] != stamp) {
                    seen[size_t(*it)] = stamp;
                    rowsOf[size_t(*it)].append(row);
                }
            }
            break;
        }
        }
    }
    for (int i = 0; i < values.size(); ++i)
        if (!rowsOf[size_t(i)].isEmpty())
            result.hits.push_back({values.at(i), std::move(rowsOf[size_t(i)])});
    return result;
}

int deleteMultiSearchRows(app::Workspace& workspace, const MultiSearchResult& result,
                          app::Notifier& notifier) {
    const int slot = result.slot;
    if (!result.ran || !workspace.isAlive(slot) || workspace.revision(slot) != result.revision) {
        notifier.show(kMultiSearchTableChangedMessage, app::MessageKind::Warning);
        return -1;
    }
    QSet<int> doomed;
    for (const MultiSearchHit& hit : result.hits)
        for (int row : hit.rows)
            doomed.insert(row);
    if (doomed.isEmpty()) {
        notifier.show(multiSearchDeletedMessage(0), app::MessageKind::Information);
        return 0;
    }
    if (notifier.show(kMultiSearchDeleteQuestion.arg(doomed.size()), app::MessageKind::Confirmation,
                      app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return -1;
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return -1;
    }
    const app::Grid& grid = workspace.sheet(slot).grid();
    // Rows above the first deleted one stay untouched. With rows 3 and 5 deleted from a table
    // filled to row 10, the range is 3 to 10 and kept receives rows 4 and 6 to 10.
    const int first = *std::min_element(doomed.cbegin(), doomed.cend());
    const int last = std::max(app::GETLastRow(grid), *std::max_element(doomed.cbegin(), doomed.cend()));
    std::vector<app::GridRow> kept;
    for (int row = first; row <= last; ++row)
        if (!doomed.contains(row))
            kept.push_back(grid.row(row));
    // The snapshot must precede the write, or it would hold the table with the rows already gone.
    workspace.takeSnapshot(slot);
    writeClosedUpRows(guard, grid.colCount(), first, last, std::move(kept));
    guard.release();
    notifier.show(multiSearchDeletedMessage(int(doomed.size())), app::MessageKind::Information);
    return int(doomed.size());
}

} // namespace gridora::tools
