#pragma once

#include "app/csv_options.h"
#include "app/grid.h"
#include "app/notifier.h"
#include "app/progress.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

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

// The same into a file, through a temporary file renamed over the target only when everything was
// written: a stopped or failed write leaves an existing file as it was. Creates missing folders.
CsvWriteResult writeCsvFile(const QString& path, const Grid& grid, const CsvSaveParams& params,
                            QByteArrayView prefix, ProgressSink& progress, QString& errorText);

// The target path as the writer uses it: trimmed, with the platform's separators.
QString cleanSavePath(const QString& fileName);
QString saveErrorMessage(const QString& path);
// The message of a save the user stopped: nothing was written.
QString stoppedSaveMessage(const QString& path);

// Saves the table of a tab. An own table file (".grdp") gets the tab's colour block. On success the tab
// takes the path and is no longer modified. A failed save shows the save-error message and changes
// nothing; a save stopped by the user writes nothing, says so and keeps the tab modified.
bool SaveCSVFileFromStringGrid(Workspace& workspace, int slot, const QString& fileName,
                               const CsvSaveParams& params, ProgressSink& progress, Notifier& notifier);

} // namespace gridora::app
