#pragma once

#include "app/grid.h"
#include "app/progress.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

class QIODevice;

namespace gridora::app {

// How a CSV text ends its lines. Text read from a file knows CR LF, lone CR and lone LF (each ends a
// line, and a line break kept inside a cell is stored as CR LF); text handed over directly (the
// clipboard) knows only CR LF, and a lone CR or LF is ordinary text.
enum class CsvLineEnds { CrLfOnly, Any };

// What a parse noticed beyond the cells: the cells where text stood outside the quoted part (before its
// opening quote or between its closing quote and the cell's end) and was dropped, as the dialect drops it,
// and the grid row of the first. Dropped spaces and tabs alone do not count.
struct CsvParseReport {
    qsizetype droppedCells = 0;
    int firstDroppedRow = 0;
};

// How a parse may use several cores. Where the dialect allows it (a one-byte separator, a one-byte quote
// or none, the line ends of a file), the text ahead is cut at line ends that stand outside quotes into
// blocks of about `blockSize` bytes (a few per thread), parsed side by side, and their rows are placed in
// order; elsewhere the parse runs on one thread. `threads` 0 means one per core.
struct CsvParseThreads {
    int threads = 0;
    qsizetype blockSize = qsizetype(192) << 10;
};

// The program's CSV dialect, parsed from UTF-8 (or lossless UTF-8) bytes into `grid`, which the caller
// has prepared (normally cleared to 33 x 33). The separator and quote are compared byte by byte.
// Cells are cut out by position and packed straight into the grid's rows; the grid grows row by row
// and column by column as the text reaches them (a text of N lines leaves max(rows, N + 3) rows).
// Returns false when the progress sink asked to stop; the rows parsed so far stay.
bool parseCsvUtf8(QByteArrayView text, QByteArrayView separator, QByteArrayView quote, CsvLineEnds lineEnds,
                  Grid& grid, ProgressSink& progress, CsvParseReport* report = nullptr,
                  CsvParseThreads threads = {});

enum class CsvParseEnd { Done, Stopped, NotUtf8, ReadError };
enum class CsvStreamEncoding { StrictUtf8, Ansi };

// The same over the rest of a device, read in pieces of `chunkSize` (file line ends), holding only
// what an unfinished cell or an open quote still needs. StrictUtf8 bytes must all be UTF-8: the parse
// ends with NotUtf8 at the first that is not (the grid then holds part of the table); Ansi bytes are
// Windows-1251. `size` is the number of bytes progress is counted against.
CsvParseEnd parseCsvStream(QIODevice& device, qint64 size, CsvStreamEncoding encoding,
                           QByteArrayView separator, QByteArrayView quote, Grid& grid, ProgressSink& progress,
                           QString& errorText, qsizetype chunkSize = qsizetype(4) << 20,
                           CsvParseReport* report = nullptr, CsvParseThreads threads = {});

// Parses CSV text into a grid the caller prepared. An empty separator is ";"; an empty quote means
// values are never quoted. Returns false when stopped.
bool LoadCSVStringToStringGridTable(const QString& str, const QString& separator, const QString& container,
                                    Grid& grid, ProgressSink& progress);

} // namespace gridora::app
