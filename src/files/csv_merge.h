#pragma once

#include "app/csv_options.h"
#include "app/notifier.h"
#include "app/progress.h"
#include "files/csv_table.h"
#include "files/csv_tables.h"
#include "files/key_columns.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace gridora::files {

// The settings of the merging window: the file list (the first file is the main one), the way of merging
// (the tab shown) and the options of each way.
struct CsvMergeSettings {
    QStringList files;
    bool byColumnNames = true; // "С автоматическим распределением данных по столбцам", else the simple merge
    bool UseKeyColumns = false;
    QString KeyColumnsValues = QStringLiteral("1-1");
    bool ADDNotMatchedRows = false;   // also append the rows no key found
    QString ADDingCellsDataSeparator; // collects values in a cell instead of overwriting; used as typed
    int FirstRowsCount = 1;           // header rows of every file in the simple merge, 0 to 777777777
    static constexpr int kMaxFirstRowsCount = 777777777;
};

inline const QString kTwoFilesNeededForMergeMessage =
    QStringLiteral("Должно быть добавлено минимум два файла для слияния!");
QString mergeFilesWithoutKeyMessage(const QStringList& files);

// True when `Str`, cut into entries at every occurrence of `EntriesSeparator` (a text without it, or an
// empty separator, is one entry), has an entry whose normalised text equals that of `EntryValue`.
bool IsEntryExistsInEntriesString(const QString& Str, const QString& EntryValue,
                                  const QString& EntriesSeparator);

// Merges further tables into a main table by column names, one row at a time, so that a further file
// can be streamed. Each further column goes to the main column of the same normalised name, or to a new
// column at the end of the main table. With key columns a further row is written into the first main
// data row that agrees with it on a key pair (pairs tried in order), found through hash maps of the main
// key cells kept up to date as rows are appended and rewritten; rows no pair finds are appended only
// when asked. A main table without rows stands for an empty header row: every further column is added.
class MainTableMerger {
public:
    struct Options {
        bool UseKeyColumns = false;
        QString KeyColumnsValues;
        bool ADDNotMatchedRows = false;
        QString ADDingCellsDataSeparator;
    };

    MainTableMerger(CsvTable& main, Options options);

    // Starts a further table by its header row (an empty list for a table without rows): resolves the
    // key and builds the header map, which may add columns to the main header. False when key columns
    // are used and resolve to no pair: the rows of this table are then left out.
    bool beginTable(const QStringList& additionalHeader);
    // Merges one data row of the table begun last.
    void mergeRow(const CsvRow& row);
    qint64 matchedRows() const { return matched_; }
    qint64 appendedRows() const { return appended_; }

private:
    using KeyRows = QHash<QString, QList<int>>; // normalised key -> main data rows, ascending

    KeyRows& indexOf(int column);
    void indexRow(int row, int column, KeyRows& keys, bool add);
    void reachColumn(int column, int lastVisitedRow);
    int findPartner(const CsvRow& row);
    void writeInto(int mainRow, const CsvRow& row);
    void appendAsNewRow(const CsvRow& row);

    CsvTable& main_;
    Options options_;
    bool skipTable_ = true;
    QList<ColumnPair> keyPairs_;
    QList<ColumnPair> columnMatching_;
    int matchedKeyColumn_ = -1;
    QHash<int, KeyRows> index_;
    // For each key column: the last main data row visited, every row up to it reaching the column.
    QHash<int, int> reachedUpTo_;
    qint64 matched_ = 0;
    qint64 appended_ = 0;
};

// The merge step by names on the loaded tables: merges `t_AdditionalCSV` into `t_MainCSV`. False when
// key columns are used and resolve to no pair, and nothing was taken.
bool MergeMainAndAdditionalCSVs(CsvTables& tables, bool UseKeyColumns, const QString& KeyColumnsValues,
                                bool ADDNotMatchedRows, const QString& ADDingCellsDataSeparator);
// The simple merge step: appends the additional table's rows from index `FirstRowsCount` on to the main
// table unchanged. A main table without rows takes the additional table whole, header included.
void MergeMainAndAdditionalCSVs2(CsvTables& tables, int FirstRowsCount);

struct CsvMergeOutcome {
    QString resultPath;          // empty when no merged file was written
    bool stopped = false;        // the user stopped the run; nothing was written
    QStringList filesWithoutKey; // further files the key resolved to no column pair for
    qint64 rowsWritten = 0;      // rows of the merged file, its header included
};

// Merges the files of the list (lines naming existing files or beginning with "http", the first being
// the main file) into the first free "<main>_Merged<N>.csv" beside the main file, written in UTF-8
// without a byte-order mark with ";" and double quotes. The main table is held in memory, the further
// files are streamed into it. A stop or a failed write leaves no file behind; messages go to the
// notifier; `programFolder` holds the folder Content for a main file given without a folder.
CsvMergeOutcome MergeCSVFiles(const QString& FilePaths, const app::CsvLoadParams& load,
                              const MainTableMerger::Options& options, const QString& programFolder,
                              app::ProgressSink& progress, app::Notifier& notifier);
// The simple merge: the main file whole, then the rows of every further file after its first
// `FirstRowsCount` rows.
CsvMergeOutcome MergeCSVFiles2(const QString& FilePaths, int FirstRowsCount, const app::CsvLoadParams& load,
                               const QString& programFolder, app::ProgressSink& progress,
                               app::Notifier& notifier);

} // namespace gridora::files
