#pragma once

#include "app/grid.h"
#include "app/workspace.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace gridora::app {
class Notifier;
}

// Multi search: many values looked for at once in one column of a table, each found value with the rows
// where it occurs; and the deletion of every row in which any value was found.
namespace gridora::tools {

enum class MultiSearchMatch { Full = 1, Partial = 2, SeparatedFull = 3 };

struct MultiSearchSettings {
    QString values; // one per line
    int column = 1;
    int headerRows = 1;
    MultiSearchMatch match = MultiSearchMatch::Full;
    QString separator = QStringLiteral(","); // "{br}" stands for a line break
};

inline constexpr int kMultiSearchColumnMax = 777888;
inline constexpr int kMultiSearchHeaderRowsMax = 777888;

inline const QString kMultiSearchColumnOutsideMessage =
    QStringLiteral("Указанный номер столбца выходит за размеры таблицы!");
inline const QString kMultiSearchTableChangedMessage =
    QStringLiteral("Таблица изменилась или закрыта после поиска. Повторите поиск перед удалением строк.");
inline const QString kMultiSearchDeleteQuestion =
    QStringLiteral("Удалить все строки с найденными вхождениями (%1)?");
inline QString multiSearchDeletedMessage(int count) {
    return QStringLiteral("Удалено: ") + QString::number(count);
}

// One found value (trimmed and lower-cased) and its rows, ascending.
struct MultiSearchHit {
    QString value;
    QList<int> rows;
};

// The outcome of one search: the hits in the order of the value list, and the tab and revision it read,
// so that the deletion acts only on the table that was searched, unchanged since.
struct MultiSearchResult {
    bool ran = false; // false: the column was outside the table (the message was said)
    int slot = -1;
    quint64 revision = 0;
    std::vector<MultiSearchHit> hits;
    int rowCount() const; // distinct rows over all hits
};

// The values of the list: trimmed, lower-cased, without empty lines and repeats, in first-seen order.
QStringList multiSearchValues(const QString& values);

// Searches the column of the table of `slot` from row headerRows + 1 to the last filled row. Each cell is
// trimmed and lower-cased and looked at once for all values (a hash for the full and separated matches, a
// keyword automaton for the partial one). Changes nothing.
MultiSearchResult runMultiSearch(const app::Workspace& workspace, int slot,
                                 const MultiSearchSettings& settings, app::Notifier& notifier);

// Deletes every row of the result from its table, after the question (Yes/No) with the number of rows:
// the kept rows close up, the table keeps its size, one undoable edit that marks the tab modified. Refused
// with a message when the tab was closed or changed since the search, or is busy. Says "Удалено: " + the
// count and returns it; -1 when nothing was deleted for one of these reasons or the user said no.
int deleteMultiSearchRows(app::Workspace& workspace, const MultiSearchResult& result,
                          app::Notifier& notifier);

} // namespace gridora::tools
