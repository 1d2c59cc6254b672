#pragma once

#include "tools/table_tool_frame.h"

#include <QString>
#include <QStringList>

// The column tools of the table tools window: joining listed columns, merging columns with equal headers,
// splitting a column, naming columns and deleting empty columns. Row 1 is the header row. The join and
// merge tools work out the whole new table first and write it once (see ToolRows).
namespace gridora::tools {

inline const QString kJoinNeedsTwoColumnsMessage =
    QStringLiteral("Сначала укажите два и более заполненных столбца таблицы для объединения!");

struct JoinColumnsSettings {
    QString columns;                         // "1, 2, 5-7": the first receives the others
    int firstRow = 2;                        // the first row whose values are joined
    QString separator = QStringLiteral(","); // "{br}": a line break
    bool deleteColumns = true;               // the joined columns go and the columns right of them move left
};
inline constexpr int kJoinFirstRowMax = 1000000000;
// Uses every row of the table, whatever the frame's rows. A stop keeps the values joined in the rows read
// so far, and the joined columns then stay. Returns whether it changed the table.
bool joinColumns(TableToolRun& run, const JoinColumnsSettings& settings);

struct JoinSameNamedSettings {
    int firstColumn = 1;                      // columns left of it stay as they are
    QString separator = QStringLiteral(", "); // "{br}": a line break
};
inline constexpr int kSameNamedFirstColumnMax = 777777777;
bool joinSameNamedColumns(TableToolRun& run, const JoinSameNamedSettings& settings);

struct SplitColumnSettings {
    QString separator = QStringLiteral(","); // exactly "{br}": a line break; empty: nothing is cut
    int maxParts = 100;
    bool keepEmptyParts = false;
};
inline constexpr int kSplitPartsMax = 77777777;
// The parts of a cell: text between separators, trimmed; empty parts only when kept; at most maxParts.
QStringList splitCellParts(const QString& text, const QString& separator, int maxParts, bool keepEmptyParts);
// Splits the frame's column over the frame's rows into as many columns as the most parts of a cell; the
// columns to its right move right in every row of the table. Returns the number of columns it became.
int splitColumn(TableToolRun& run, const SplitColumnSettings& settings);

struct ColumnNamesSettings {
    int first = 1;
    int last = 5;
    int step = 1;                                // 0 counts as 1
    QString pattern = QStringLiteral("[VALUE]"); // "[CSVCS]" separates several names per value
    bool insertColumns = true;
};
// The most names one run makes; a longer range is refused with a message.
inline constexpr qint64 kColumnNamesMax = 10000;
inline const QString kTooManyColumnNamesMessage =
    QStringLiteral("Слишком много названий столбцов для генерации (не более 10000). Измените начальное "
                   "значение, конечное значение или шаг.");
// The names the settings make; `adjustedLast` gets the end value as the run uses it (raised or lowered to
// the first value when it lies on the wrong side). Empty with `tooMany` set when the count is over the cap.
QStringList columnNames(const ColumnNamesSettings& settings, int& adjustedLast, bool& tooMany);
// Writes the names into row 1 from the frame's column (inserting columns for them when asked). Returns
// the end value as used.
int generateColumnNames(TableToolRun& run, const ColumnNamesSettings& settings);

// Deletes, from the frame's column rightwards, the columns whose cells from the frame's start row to its
// last row are all empty; every row of the table moves with its columns. A column empty in those rows
// that holds text in another data row (between the header and the start row, or below the last row)
// stays, and the end-of-run message counts it (keptColumnsNote). Returns the number deleted.
int deleteEmptyColumns(TableToolRun& run);
// "Оставлено столбцов, пустых в строках 2–6, но с данными в других строках: 1".
QString keptColumnsNote(int kept, int firstRow, int lastRow);

} // namespace gridora::tools
