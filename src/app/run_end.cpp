#include "app/run_end.h"

#include "app/grid.h"
#include "app/grid_primitives.h"

#include <QByteArrayView>
#include <QHash>
#include <QHashFunctions>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace gridora::app {

namespace {

bool sameRow(const GridRow& a, const GridRow& b) {
    if (a.sharesBufferWith(b))
        return true;
    const int n = a.length();
    if (n != b.length())
        return false;
    for (int i = 0; i < n; ++i)
        if (a.utf8(i) != b.utf8(i))
            return false;
    return true;
}

// A row of one of the two tables as a key of a hash by content.
struct RowKey {
    const GridRow* row;
    friend bool operator==(const RowKey& a, const RowKey& b) { return sameRow(*a.row, *b.row); }
};

size_t qHash(const RowKey& key, size_t seed) {
    size_t hash = ::qHash(key.row->length(), seed);
    for (int i = 0; i < key.row->length(); ++i)
        hash = ::qHash(key.row->utf8(i), hash);
    return hash;
}

qint64 differingCells(const GridRow& a, const GridRow& b) {
    qint64 changed = 0;
    const int cells = std::max(a.length(), b.length());
    for (int i = 0; i < cells; ++i)
        if (a.utf8(i) != b.utf8(i))
            ++changed;
    return changed;
}

// A row left unmatched, with the number of matched rows above it in its table (its gap).
struct Unmatched {
    int row;
    int gap;
};

} // namespace

TableChanges tableChanges(const Grid& before, const Grid& after) {
    TableChanges changes;
    const int lastBefore = GETLastRow(before);
    const int lastAfter = GETLastRow(after);
    // The rows alike at the top and at the bottom.
    int top = 1;
    while (top <= lastBefore && top <= lastAfter && sameRow(before.row(top), after.row(top)))
        ++top;
    int endBefore = lastBefore;
    int endAfter = lastAfter;
    while (endBefore >= top && endAfter >= top && sameRow(before.row(endBefore), after.row(endAfter))) {
        --endBefore;
        --endAfter;
    }
    // The rows between, matched by content: how many rows of `before` hold each content.
    QHash<RowKey, qint32> unmatchedOfContent;
    unmatchedOfContent.reserve(std::max(0, endBefore - top + 1));
    for (int r = top; r <= endBefore; ++r)
        ++unmatchedOfContent[RowKey{&before.row(r)}];
    std::vector<Unmatched> added;
    QHash<RowKey, qint32> matchedOfContent;
    int gap = 0;
    for (int r = top; r <= endAfter; ++r) {
        const RowKey content{&after.row(r)};
        auto it = unmatchedOfContent.find(content);
        if (it != unmatchedOfContent.end() && it.value() > 0) {
            --it.value();
            ++matchedOfContent[content];
            ++gap;
        } else {
            added.push_back({r, gap});
        }
    }
    // The first rows of `before` with a content are the ones matched.
    std::vector<Unmatched> removed;
    gap = 0;
    for (int r = top; r <= endBefore; ++r) {
        auto it = matchedOfContent.find(RowKey{&before.row(r)});
        if (it != matchedOfContent.end() && it.value() > 0) {
            --it.value();
            ++gap;
        } else {
            removed.push_back({r, gap});
        }
    }
    // Pairs of unmatched rows in the same gap are changed rows.
    size_t a = 0;
    size_t b = 0;
    while (a < added.size() || b < removed.size()) {
        if (b == removed.size() || (a < added.size() && added[a].gap < removed[b].gap)) {
            ++changes.rowsAdded;
            ++a;
        } else if (a == added.size() || removed[b].gap < added[a].gap) {
            ++changes.rowsRemoved;
            ++b;
        } else {
            changes.changedCells += differingCells(before.row(removed[b].row), after.row(added[a].row));
            ++a;
            ++b;
        }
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
    if (!end.changesTable)
        return text;
    QStringList parts;
    if (end.changes.changedCells > 0)
        parts << QStringLiteral("изменено ячеек: ") + QString::number(end.changes.changedCells);
    if (end.changes.rowsAdded > 0)
        parts << QStringLiteral("добавлено строк: ") + QString::number(end.changes.rowsAdded);
    if (end.changes.rowsRemoved > 0)
        parts << QStringLiteral("удалено строк: ") + QString::number(end.changes.rowsRemoved);
    QString what = parts.isEmpty() ? QStringLiteral("таблица не изменена") : parts.join(QStringLiteral(", "));
    what[0] = what[0].toUpper();
    return text + QStringLiteral(". ") + what;
}

} // namespace gridora::app
