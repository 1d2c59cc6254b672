#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace gridora::app {

class Grid;

// What a run did to a table in the user's terms: cells whose text changed, rows added and removed, columns
// added and removed. Rows and cells that only moved (because rows or columns were added or removed before
// them) are not changes.
struct TableChanges {
    qint64 changedCells = 0;
    qint64 rowsAdded = 0;
    qint64 rowsRemoved = 0;
    qint64 columnsAdded = 0;
    qint64 columnsRemoved = 0;
    friend bool operator==(const TableChanges&, const TableChanges&) = default;
};

// What a run knows it did to the shape of a table, along one axis (rows or columns): the rows (columns) of
// the table after the run from `first` on were made from the rows of the table before it listed in
// `origins` (0: made afresh), and the ones after them are the rows of the table before from `resume` on,
// in order. The rows before `first` stayed where they were. A row of the table before from `first` to
// `resume - 1` that no origin names was removed; a row made afresh, or a second one made from the same row
// (a copy), was added.
struct AxisReshape {
    int first = 0; // 0: nothing moved along this axis
    std::vector<int> origins;
    int resume = 0;

    bool active() const { return first > 0; }
    // The row (column) of the table before that `index` of the table after stands for, 0 for none.
    int originOf(int index) const {
        if (!active() || index < first)
            return index;
        const int block = int(origins.size());
        return index < first + block ? origins[size_t(index - first)] : index - first - block + resume;
    }
};

struct TableReshape {
    AxisReshape rows;
    AxisReshape columns;
};

// Compares two states of a table: each row (column) of `after` with the row (column) of `before` it stands
// for by `reshape` (by default, the one at the same place). A pair of rows that both exist in their grids
// counts the cells whose text differs; a filled row whose counterpart lies past the end of the other grid
// was added or removed; emptying a row's cells changes cells (the row stays in the grid). Rows the two
// grids still share are passed over without being read, so the count costs the rows the run wrote.
TableChanges tableChanges(const Grid& before, const Grid& after, const TableReshape& reshape = {});

// How a run ended, for the one message every run window shows when it is over.
struct RunEnd {
    bool stopped = false;     // the user (or the program closing) stopped the run before its end
    bool failed = false;      // the run broke off on an error
    int percentDone = -1;     // how far a stopped or failed run got (the gauge at the stop), -1 unknown
    bool changesTable = true; // false for runs that only look at the table
    TableChanges changes;
    QStringList notes = {}; // sentences the run adds after what it changed
};

// The message: how the run ended ("Готово", "Остановлено на 4 %", "Прервано из-за ошибки на 4 %"), then,
// for a run that changes the table, what it changed: "Изменено ячеек: N", "добавлено строк: N", "удалено
// строк: N", "добавлено столбцов: N", "удалено столбцов: N", each only where not zero, or "Таблица не
// изменена"; then the run's notes, each as a sentence of its own.
QString runEndText(const RunEnd& end);

} // namespace gridora::app
