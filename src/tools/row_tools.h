#pragma once

#include "product/asc_settings.h"
#include "rules/prepared_rules.h"
#include "tools/table_tool_frame.h"

#include <QList>
#include <QString>
#include <vector>

// The row tools of the table tools window: merging rows that share a key, multiplying a row once per
// value of a list cell, and finding duplicate rows (deleting them by key, listing them in groups, or
// deleting them by title similarity). Each runs in the frame of tools/table_tool_frame.h over the rows
// from the frame's start row to its last row; rows above the start row (the header) stay as they are and
// rows after the last row follow the rebuilt block unchanged.
namespace gridora::tools {

inline const QString kKeySeparatorMark = QStringLiteral("[DSEP]");

struct MergeRowsSettings {
    int mergeColumn = 2;  // the column whose values are gathered into the first row of a key
    QString extraColumns; // further columns to gather, a list such as "5, 7-9"
    QString separator = QStringLiteral(","); // "{br}" and "{b2}" stand for a line break
};
inline constexpr int kMergeColumnMax = 1000000000;

// Rows whose key cell (the frame's column), trimmed and lower-cased, equals the key cell of an earlier
// kept row lower-cased as it stands (not trimmed) are merged into it: each merge column's non-blank value
// is appended to the kept row's cell after the separator. Says "Объединено строк: " + the count.
// A stop keeps the merges of the rows read so far; the rows after them stay as they were.
int mergeRowsByKey(TableToolRun& run, const MergeRowsSettings& settings);

struct MultiplyRowsSettings {
    QString separator = QStringLiteral(","); // "{br}" stands for a line break
};

// Each row becomes one row per value of its list cell (the frame's column), cut at the separator; the
// other cells are copied. Returns the number of rows written. A stop keeps the rows multiplied so far and
// leaves the rest as they were.
int multiplyRows(TableToolRun& run, const MultiplyRowsSettings& settings);

// The values of a list cell as the multiplying cuts it: parts between separators, each cleaned of blanks;
// a separator at the very end adds no part; an empty text (or an empty separator) gives the whole text.
QStringList cutListValues(const QString& text, const QString& separator);

enum class DuplicateMode { Delete = 1, Highlight = 2, DeleteByTitle = 3 };

struct DuplicateRowsSettings {
    DuplicateMode mode = DuplicateMode::Delete;
    QString extraKeyColumns; // further key columns (not used by the title comparison)
    bool preReplace = false; // rewrite key values by the pre-pass rules first
};

// Builds the row keys of the duplicate tool: "[DSEP]" + value for each key column within the table, a
// value being the cell trimmed and lower-cased, then rewritten by the pre-pass rules (prepared once) when
// they are on and not empty.
class DuplicateKeyBuilder {
public:
    DuplicateKeyBuilder(const app::Grid& grid, int keyColumn, const QString& extraKeyColumns, bool preReplace,
                        const QString& preReplaceRules);
    // The key of a row; `filled` tells whether any of its values is not empty.
    QString key(const app::Grid& grid, int row, bool& filled) const;
    // A text equal for two rows exactly when their keys are: the key without its marks when there is only
    // one key column (shorter to hash and compare).
    QString comparableKey(const app::Grid& grid, int row, bool& filled) const;
    const QList<int>& columns() const { return columns_; }

private:
    void appendValue(QString& key, const QString& cell, bool& filled) const;
    QList<int> columns_;
    bool rewrite_ = false;
    rules::PreparedRules rules_;
};

// Deletes every row whose filled key was seen in an earlier row; says "Удалено: " + count + "!".
int deleteDuplicateRows(TableToolRun& run, const DuplicateRowsSettings& settings,
                        const QString& preReplaceRules);

// A group of rows sharing a key: the key and the row numbers, the first row first, later rows ascending.
struct DuplicateGroup {
    QString key;
    QList<int> rows;
};

class DuplicateGroups {
public:
    void clear() { groups_.clear(); }
    const std::vector<DuplicateGroup>& groups() const { return groups_; }
    std::vector<DuplicateGroup>& groups() { return groups_; }
    int groupCount() const { return int(groups_.size()); }
    int rowCount() const;
    // Every row of every group, group by group.
    QList<int> allRows() const;
    // The key as the group list shows it: without the leading "[DSEP]".
    static QString displayKey(const QString& key);
    // "Разных дублей/всего дублей: " + groups + "/" + rows + " >>>"
    QString summary() const;

private:
    std::vector<DuplicateGroup> groups_;
};

// Finds the groups of rows sharing a filled key without changing the table.
DuplicateGroups findDuplicateGroups(TableToolRun& run, const DuplicateRowsSettings& settings,
                                    const QString& preReplaceRules);

struct TitleDuplicatesOutcome {
    int deleted = 0;
    bool stopped = false;
    QString log; // for each deleted row "[CSVLB]" + kept title + "[CSVCS]" + deleted title
};

// Deletes the rows whose key cell is a title similar (by the title comparison settings) to an earlier
// row's title. Watches the stop flag: a stop says "Прервано пользователем!" and leaves the table as it
// was. Otherwise says "Удалено: " + count + " (смотрите лог)!".
TitleDuplicatesOutcome deleteTitleDuplicates(TableToolRun& run, const product::AscSettings& asc);

// What the log puts on the clipboard: a header row and the log.
inline const QString kTitleLogHeader = QStringLiteral("Оригинал[CSVCS]Дубль (удален)");
inline const QString kNoTitleLogMessage = QStringLiteral("Сначала выполните функцию удаления дублей (ASC)");

// Writes "Дубль с: " + the source cell of `chosenRow` into the target column of every other row of
// `rows`, as one undoable edit that marks the tab modified. Nothing when the source cell is empty.
// Returns false (and says why) when the tab is busy.
bool markDuplicatesOf(app::Workspace& workspace, int slot, const QList<int>& rows, int chosenRow,
                      int sourceColumn, int targetColumn, app::Notifier& notifier);

} // namespace gridora::tools
