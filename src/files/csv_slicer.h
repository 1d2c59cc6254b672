#pragma once

#include "app/ansi_losses.h"
#include "app/notifier.h"
#include "app/progress.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

namespace gridora::files {

// The settings of the slicing window; the path, the rows per piece and the header rows are what the
// project files keep.
struct CsvSliceSettings {
    QString path;
    bool sourceUtf8 = true; // "UTF8" for the source: UTF-8 when its start decodes as UTF-8, else ANSI
    bool outputUtf8 = true; // "UTF8" for the pieces: UTF-8 with a byte-order mark, else ANSI
    int headerRows = 1;     // 0 to 1000
    int rowsPerPiece = 10000;
    // A quoted stretch longer than this is taken for a quote that is never closed: the run stops
    // rather than turning the rest of the file into one row.
    qint64 openQuoteLimit = qint64(100) * 1024 * 1024;
    // Bytes read per portion (at least 1).
    qint64 portionBytes = 10'000'000;
};

struct CsvSliceOutcome {
    QStringList pieces; // the files written, in order
    qint64 portionsRead = 0;
    bool stopped = false; // stopped by the user
    bool failed = false;  // stopped by an error that was shown
    // Characters of a UTF-8 source that ANSI pieces hold as "?" (the header's counted in every piece), the
    // first one's row in the source (no column: the slicer cuts rows, not cells), and its piece.
    app::AnsiLoss replaced;
    qint64 firstReplacedOffset = -1; // byte offset in the source
    QString firstReplacedPiece;
};

// Counters for the window's labels: portions read and pieces written so far.
using CsvSliceCounters = std::function<void(qint64 portionsRead, qint64 piecesWritten)>;

inline const QString kSliceNoPathMessage = QStringLiteral("Сначала укажите файл для нарезки.");
inline const QString kSliceHeaderTooLongMessage =
    QStringLiteral("Строки шапки длиннее 100 МБ: проверьте количество строк шапки.");
QString sliceMissingFileMessage(const QString& path); // "Файла <path> не существует!"
QString sliceOpenQuoteMessage(qint64 row);
// The message at the end of a run that wrote characters as "?": how many, the first one and where.
QString sliceReplacedMessage(const CsvSliceOutcome& outcome);

// The file of piece `number` of `sourcePath`: "<base>_Crafted_<number>.<extension>" beside the source,
// without the dot when the source has no extension.
QString slicePiecePath(const QString& sourcePath, int number);

// Reads the next portion of `Reader`: up to `SymbolsToRead` bytes, then one byte more at a time while the
// portion ends on `Container` (the quote), CR or LF and the device has more. So a portion never ends on a
// quote, CR or LF while more text follows, and a CR LF pair or a doubled quote is never split between two
// portions. `WasReaded` tells whether a byte was read; `failed` (when given) whether the device reported a
// read error, in which case the bytes read before it are returned.
QByteArray ReadPortion(QIODevice& Reader, qint64 SymbolsToRead, char Container, bool& WasReaded,
                       bool* failed = nullptr);

// Cuts the file into pieces of `rowsPerPiece` rows, each written beside it and starting with the
// file's first `headerRows` rows. Rows end at CR LF, a lone CR or a lone LF outside double-quoted stretches;
// inside them each is a line break of the cell. The row ends a piece adds (after the header, after its last
// row) follow the file's first row end: LF when that is a lone LF, else CR LF. The file is streamed: memory
// holds one portion and the header, whatever the size of the file or of a piece.
// A piece is written as its rows arrive and saved when complete; a stop or a failure throws the
// incomplete piece away and keeps those already saved. Cutting a UTF-8 file into ANSI pieces asks nothing
// (the file is streamed, not known in advance): characters Windows-1251 cannot hold are written as "?",
// and a message at the end says how many and where the first was (sliceReplacedMessage).
CsvSliceOutcome sliceCsvFile(const CsvSliceSettings& settings, app::ProgressSink& progress,
                             app::Notifier& notifier, const CsvSliceCounters& counters = {});

} // namespace gridora::files
