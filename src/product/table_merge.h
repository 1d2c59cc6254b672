#pragma once

#include "app/grid.h"
#include "product/asc_settings.h"
#include "product/column_correspondences.h"

#include <QMap>
#include <QString>

namespace gridora::app {
class Notifier;
class ProgressSink;
class Workspace;
} // namespace gridora::app

namespace gridora::product {

// How rows of the two tables are paired through their key columns.
enum class TableMergeMethod { Exact, Asc };

// The settings of "Добавить данные из другой таблицы": the main table is the active tab's, the added
// table is the window's own grid. Column and row numbers are grid numbers (1 = the first table column,
// the header is row 1).
struct TableMergeSettings {
    int addedKeyColumn = 1;  // 0: the added table has no key
    int mainKeyColumn = 1;   // 0: the main table has no key
    int addedHeaderRows = 1; // data start at row addedHeaderRows + 1
    int mainHeaderRows = 1;
    QString correspondences;      // "added-main" lines
    bool joinCells = false;       // "Дозапись в ячейки"
    QString separator = u","_qs;  // "{br}" stands for CR LF
    bool joinAtStart = false;     // "Дозапись в начало", only with joinCells
    bool appendUnmatched = false; // "Дозапись строк"
    bool highlight = true;        // "Подсветка" (not kept in project files)
    TableMergeMethod method = TableMergeMethod::Exact;

    friend bool operator==(const TableMergeSettings&, const TableMergeSettings&) = default;
};

inline constexpr int kTableMergeSpinMax = 777777777;

struct TableMergeCounts {
    int total = 0;   // added rows looked at
    int matched = 0; // matched pairs: an added row matching three main rows counts 3
    int added = 0;   // rows appended at the bottom of the main table
};

struct TableMergeOutcome {
    bool ran = false;     // the merge ran (a snapshot was taken)
    bool busy = false;    // the tab was busy or closed: nothing ran
    bool stopped = false; // stopped before every added row was looked at; what was written stays
    TableMergeCounts counts;
};

// The joining rule of one main cell: without `joinCells` the added text replaces the main text; with it an
// empty main cell takes the added text, else the two are joined with the separator, the added text at
// the end (or at the start with `joinAtStart`).
QString joinMergedCell(const QString& mainText, const QString& addedText, const TableMergeSettings& settings);

// The merge on the table of `slot`: pairs every data row of `added` with the main rows whose key equals its
// key (trimmed, letter case ignored) or, with the ASC method, whose title the title comparison of `asc`
// takes for the same product; fills each pair's main cells through the correspondences, and appends the
// added rows that found no partner when asked (every added row when either key column is 0). Rows are
// paired through a hash of the keys or an index of title words, in the order of a scan of every pair.
// One undoable change of the tab, written in one edit at the end (also after a stop), the grid growing
// once; with `highlight` the tab's colour marks are replaced by marks on the written cells. Ends with the
// counts message (also after a stop); a busy tab is refused with app::kTableBusyMessage.
TableMergeOutcome mergeTableData(app::Workspace& workspace, int slot, const app::Grid& added,
                                 const TableMergeSettings& settings, const AscSettings& asc,
                                 app::ProgressSink& progress, app::Notifier& notifier);

// The message at the end of a merge: three lines joined by CR LF.
QString tableMergeReport(const TableMergeCounts& counts);

// The header list of a table: for every column from 1 to the last used one, the trimmed header cell
// (row 1), or "N/A" when it is empty.
QStringList SGItemsToLB(const app::Grid& grid);

// Which columns of each header list the correspondences name (the lists are marked with these):
// marks[i] is true when column i + 1 occurs on that side of a line holding "-".
struct HeaderListMarks {
    QList<bool> main;
    QList<bool> added;
};
HeaderListMarks ColorizeF41LB1(const QString& correspondences, int mainItems, int addedItems);

// The text of the window's instruction button: what the header lists' keys do.
inline const QString kTableMergeInstruction = QStringLiteral(
    "Выделите нужные элементы слева и справа и нажмите пробел для создания соответствия из выбранных "
    "столбцов\r\nНажмите двойной клик по элементу списков для установки ключевых столбцов\r\nНажимайте "
    "стрелки влево и вправо для перехода к соседнему списку");

// The "Auto" window's header replacement: the added table's non-empty headers from column `addedFrom` on
// are written into the main table's header from column `mainFrom` on (the main columns emptied below the
// header, the grid widened as needed), the main columns after the last one placed are emptied, and the
// correspondence text of the placed columns ("k-p" lines, CR LF) is returned. Nothing happens (`done`
// false) unless both columns are 3 or more; when no added header is placed the table is left as it was.
struct HeaderReplacement {
    bool done = false;
    QString correspondences;
};
HeaderReplacement replaceMainHeaders(app::Grid& main, const app::Grid& added, int mainFrom, int addedFrom);

} // namespace gridora::product
