#pragma once

#include <QString>

namespace gridora::app {

class Grid;

// What a run did to a table in the user's terms: cells whose text changed, rows added and rows removed.
// Rows that only moved (because rows were added or removed above them) are not changes.
struct TableChanges {
    qint64 changedCells = 0;
    qint64 rowsAdded = 0;
    qint64 rowsRemoved = 0;
    friend bool operator==(const TableChanges&, const TableChanges&) = default;
};

// Compares two states of a table row by row (rows 1 to the last filled row of each). Rows equal in both at
// the same place from the top or from the bottom are passed over at once; the rows between are matched by
// their content, each row of `after` with a still unmatched equal row of `before`. The rows left unmatched
// between the same two matched rows are paired in order: a pair is a changed row (its differing cells are
// counted), an unpaired row of `after` was added and one of `before` was removed.
TableChanges tableChanges(const Grid& before, const Grid& after);

// How a run ended, for the one message every run window shows when it is over.
struct RunEnd {
    bool stopped = false;     // the user (or the program closing) stopped the run before its end
    bool failed = false;      // the run broke off on an error
    int percentDone = -1;     // how far a stopped or failed run got (the gauge at the stop), -1 unknown
    bool changesTable = true; // false for runs that only look at the table
    TableChanges changes;
};

// The message: how the run ended ("Готово", "Остановлено на 4 %", "Прервано из-за ошибки на 4 %"), then,
// for a run that changes the table, what it changed: "Изменено ячеек: N", "добавлено строк: N", "удалено
// строк: N", each only where not zero, or "Таблица не изменена".
QString runEndText(const RunEnd& end);

} // namespace gridora::app
