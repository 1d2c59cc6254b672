#pragma once

#include "app/run_end.h"
#include "app/workspace.h"
#include "product/asc_settings.h"

#include <QList>
#include <QString>
#include <memory>

namespace gridora::app {
class Notifier;
class ProgressSink;
} // namespace gridora::app

// The row filter: tests one column of a table row by row against a condition (the cell matches one of a
// list of entries, matches none, is empty, is not empty) and hides, deletes or clears what qualifies.
namespace gridora::tools {

enum class RowFilterCondition { Contains = 1, NotContains = 2, Empty = 3, NotEmpty = 4 };
enum class RowFilterAction { DeleteRows = 1, ClearCells = 2 };

struct RowFilterSettings {
    int column = 1;
    int firstRow = 2;
    QString entries; // one per line
    RowFilterCondition condition = RowFilterCondition::Contains;
    RowFilterAction action = RowFilterAction::DeleteRows;
    bool full = false;       // an entry must equal the whole trimmed cell
    bool matchCase = false;  // letter case counts
    bool asc = false;        // entries are compared as product titles
    bool skipEmpty = false;  // with "no entry matches", an empty cell never qualifies
    bool allColumns = false; // clearing tests every column on its own

    friend bool operator==(const RowFilterSettings&, const RowFilterSettings&) = default;
};

inline constexpr int kRowFilterColumnMax = 1000000000;
inline constexpr int kRowFilterFirstRowMax = 1000000;

inline const QString kRowFilterNoEntriesMessage = QStringLiteral("Сначала заполните текстовое поле");
inline QString rowFilterHiddenMessage(int count) {
    return QStringLiteral("Скрыто - ") + QString::number(count);
}
inline QString rowFilterDeletedMessage(int count) {
    return QStringLiteral("Удалено - ") + QString::number(count);
}

// Decides whether one cell text qualifies. Built once per run: entries are lower-cased (unless "Case"
// or "ASC"), plain entries go into one hash set (full match) or one keyword automaton (substring), each
// "re:" entry is compiled once (case-insensitive without "Case", the pattern as typed), and ASC entries
// are prepared as titles once.
class RowFilterMatcher {
public:
    RowFilterMatcher(const RowFilterSettings& settings, const product::AscSettings& asc);
    ~RowFilterMatcher();
    RowFilterMatcher(const RowFilterMatcher&) = delete;
    RowFilterMatcher& operator=(const RowFilterMatcher&) = delete;

    // True when "содержит" or "не содержит" has no entry to look for (every line blank).
    bool needsEntries() const;
    bool qualifies(const QString& cell) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The rows from the first row to the last filled row whose cell in the column qualifies; with `ok`
// false (and the message said) when the entries are needed and blank. An empty table gives none.
QList<int> findFilteredRows(const app::Grid& grid, const RowFilterSettings& settings,
                            const product::AscSettings& asc, app::Notifier& notifier, bool* ok = nullptr);

struct RowFilterOutcome {
    bool ran = false;          // the filter ran (a snapshot was taken)
    bool busy = false;         // the tab was busy or closed: nothing ran
    int count = 0;             // rows deleted or cells cleared
    app::TableChanges changes; // what the run changed, for the status bar's end-of-run message
};

// "Удалить строки": after one undo snapshot, deletes the qualifying rows (the kept rows close up from the
// first row, the table keeps its size) or clears the qualifying cells (of the column, or of every column
// up to the last filled one), as one undoable edit that marks the tab modified when it changed a cell.
// Says "Удалено - " + the count. Refuses a busy tab with the busy message.
RowFilterOutcome runRowFilterDelete(app::Workspace& workspace, int slot, const RowFilterSettings& settings,
                                    const product::AscSettings& asc, app::ProgressSink& progress,
                                    app::Notifier& notifier);

} // namespace gridora::tools
