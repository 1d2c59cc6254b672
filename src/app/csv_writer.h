#pragma once

#include "app/ansi_losses.h"
#include "app/csv_options.h"
#include "app/grid.h"
#include "app/notifier.h"
#include "app/progress.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

class QIODevice;

namespace gridora::app {

class Workspace;

// True when every character is a digit, "_", "-" or a space (true for the empty text).
bool IsINTEGERIDValue(QStringView text);

enum class CsvWriteResult { Written, Stopped, Failed };

// Writes rows 1 .. the last used row as CSV lines, each ended by CR LF: cells trimmed, a row written
// up to its last non-blank cell, each cell quoted with its quotes doubled (with selectiveNoContainers,
// number-like cells are written bare unless they hold the separator or the quote). `prefix` stands
// directly in front of the first line (alone on a line when there are none). An empty separator is ";".
// UTF-8 (with the byte-order mark when asked) for code 3, Windows-1251 otherwise. The text goes out in
// pieces, never whole in memory.
CsvWriteResult writeCsvGrid(const Grid& grid, const CsvSaveParams& params, QByteArrayView prefix,
                            QIODevice& out, ProgressSink& progress, QString& errorText);

// The same into a file, through SafeSaveFile: a stopped or failed write leaves an existing file as it was
// and `errorText` says why it failed. Creates missing folders.
CsvWriteResult writeCsvFile(const QString& path, const Grid& grid, const CsvSaveParams& params,
                            QByteArrayView prefix, ProgressSink& progress, QString& errorText);

// A cell that a file written with the save options would not give back when read with the same
// separator and quote: its row and column in the grid and why, naming the option that causes it.
struct CsvReadBackProblem {
    int row = 0;
    int col = 0;
    QString reason;
};

// The first such cell in row order, or none. Dialects where no cell can be lost (a one-character quote
// that is not part of the separator) are answered at once; the others are checked cell by cell on the
// bytes the writer would write, without a second parse of the table.
std::optional<CsvReadBackProblem> findCsvReadBackProblem(const Grid& grid, const CsvSaveParams& params);
// The question asked before such a save: save anyway (Yes) or not.
QString readBackWarning(const CsvReadBackProblem& problem);

// The target path as the writer uses it: trimmed, with the platform's separators.
QString cleanSavePath(const QString& fileName);
QString saveErrorMessage(const QString& path);
// The same followed by a line with the reason the save failed, when one is known.
QString saveErrorMessage(const QString& path, const QString& reason);
// The message of a save the user stopped: nothing was written.
QString stoppedSaveMessage(const QString& path);

// What a save in ANSI does with characters Windows-1251 cannot hold: ask the user (save in UTF-8, save
// with "?" in their place, or not save), or, in a script, write "?" and give the count to the caller.
enum class AnsiLossPolicy { Ask, Replace };

// Saves the table of a tab. An own table file (".grdp") gets the tab's colour block. When a cell would not
// read back under the save options, asks first and writes nothing unless the user says to save anyway.
// A save in ANSI counts the characters the code page cannot hold first and deals with them by `policy`;
// with Replace, `replaced` (when given) receives what was replaced.
// On success the tab takes the path and is no longer modified, unless characters were replaced: then the
// file differs from the table and the tab stays modified. A failed save shows the save-error message
// and changes nothing; a save stopped by the user writes nothing, says so and keeps the tab modified.
bool SaveCSVFileFromStringGrid(Workspace& workspace, int slot, const QString& fileName,
                               const CsvSaveParams& params, ProgressSink& progress, Notifier& notifier,
                               AnsiLossPolicy policy = AnsiLossPolicy::Ask, AnsiLoss* replaced = nullptr);

} // namespace gridora::app
