#pragma once

#include "app/csv_reader.h"
#include "app/grid.h"
#include "app/notifier.h"
#include "app/progress.h"

#include <QString>

namespace gridora::app {

class Workspace;

enum class CsvLoadResult { Loaded, Stopped, Failed };

// Reads a CSV file (encoding code, separator, quote: see readTableFileText and parseCsvUtf8) into a
// grid of its own, which is cleared to 33 x 33 once the file could be opened. UTF-8 and Windows-1251
// files are parsed while they are read, a piece at a time. An unreadable file shows
// "Ошибка открытия файла <path> (<error>)!" and leaves the grid as it was. True only when the whole
// file was loaded; a stop leaves the rows read so far. A load that dropped text outside the quoted parts
// of cells (as the dialect does) says so once when it is done, naming the first row.
bool LoadCSVFileToaStringGrid(const QString& fileName, int encoding, const QString& separator,
                              const QString& container, Grid& grid, ProgressSink& progress,
                              Notifier& notifier);
// The warning shown once after a load that dropped text outside the quoted parts of cells.
QString droppedTextMessage(const QString& fileName, const CsvParseReport& report);

// The same with its outcome. With `ownFileColourText`, the file's colour block is cut out of the text
// and its colour text handed back (empty when there is none).
CsvLoadResult loadCsvFileIntoGrid(const QString& fileName, int encoding, const QString& separator,
                                  const QString& container, Grid& grid, ProgressSink& progress,
                                  Notifier& notifier, QByteArray* ownFileColourText = nullptr);

// Loads a CSV file or an own table file into a tab. When the whole file was loaded, the tab takes the
// path and counts as saved, and an own table file's colour block becomes the tab's colour marks. A load
// that fails or is stopped never binds the tab to the file: the tab keeps no path, so a later save
// cannot overwrite the file with a partial table.
// A stop also says so: how many rows were read and that the tab is bound to no file.
bool LoadCSVFileToStringGrid(Workspace& workspace, int slot, const QString& fileName, int encoding,
                             const QString& separator, const QString& container, ProgressSink& progress,
                             Notifier& notifier);

// The message of a load the user stopped after `rowsRead` rows of the table.
QString stoppedLoadMessage(const QString& fileName, int rowsRead);

} // namespace gridora::app
