#include "app/csv_writer.h"

#include "app/csv_reader.h"
#include "app/file_text_io.h"
#include "app/grid_primitives.h"
#include "app/safe_save.h"
#include "app/system_error_text.h"
#include "app/table_file.h"
#include "app/thread_team.h"
#include "app/workspace.h"
#include "text/cp1251_codec.h"
#include "text/string_core.h"
#include "text/utf8_lossless.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QVarLengthArray>
#include <cstring>

namespace gridora::app {

namespace {

constexpr qsizetype kFlushSize = qsizetype(4) << 20;
constexpr int kRowsPerTick = 1200;

bool isBlankByte(uchar c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The cell without leading and trailing blanks (space, tab, CR, LF, no-break space).
QByteArrayView trimmedUtf8(QByteArrayView cell) {
    const auto* s = reinterpret_cast<const uchar*>(cell.data());
    qsizetype b = 0;
    qsizetype e = cell.size();
    for (;;) {
        if (b < e && isBlankByte(s[b]))
            ++b;
        else if (b + 1 < e && s[b] == 0xC2 && s[b + 1] == 0xA0)
            b += 2;
        else
            break;
    }
    for (;;) {
        if (e > b && isBlankByte(s[e - 1]))
            --e;
        else if (e - 1 > b && s[e - 2] == 0xC2 && s[e - 1] == 0xA0)
            e -= 2;
        else
            break;
    }
    return cell.sliced(b, e - b);
}

bool isIntegerIdUtf8(QByteArrayView cell) {
    for (char c : cell)
        if (!((c >= '0' && c <= '9') || c == '_' || c == '-' || c == ' '))
            return false;
    return true;
}

char* put(char* d, QByteArrayView bytes) {
    if (!bytes.isEmpty())
        std::memcpy(d, bytes.data(), size_t(bytes.size()));
    return d + bytes.size();
}

// The cell with every quote doubled; `d` has room for twice the cell.
char* putDoubled(char* d, QByteArrayView cell, QByteArrayView quote) {
    if (quote.isEmpty())
        return put(d, cell);
    const char* s = cell.data();
    const char* const end = s + cell.size();
    while (s < end) {
        const void* hit = std::memchr(s, quote[0], size_t(end - s));
        if (!hit)
            break;
        const char* q = static_cast<const char*>(hit);
        if (end - q >= quote.size() && std::memcmp(q, quote.data(), size_t(quote.size())) == 0) {
            d = put(d, QByteArrayView(s, q + quote.size() - s));
            d = put(d, quote);
            s = q + quote.size();
        } else {
            d = put(d, QByteArrayView(s, q + 1 - s));
            s = q + 1;
        }
    }
    return put(d, QByteArrayView(s, end - s));
}

// Cells hold lossless UTF-8, where a lone surrogate is a three-byte form (ED A0..BF xx) that no UTF-8
// reader accepts; such a unit is written as U+FFFD, the same length, so the file stays UTF-8.
void replaceLoneSurrogates(QByteArray& bytes, qsizetype from) {
    char* s = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = from;
    while (i < n) {
        const void* hit = std::memchr(s + i, 0xED, size_t(n - i));
        if (!hit)
            return;
        i = static_cast<const char*>(hit) - s;
        if (i + 2 < n && uchar(s[i + 1]) >= 0xA0) {
            s[i] = char(0xEF);
            s[i + 1] = char(0xBF);
            s[i + 2] = char(0xBD);
            i += 3;
        } else {
            ++i;
        }
    }
}

// Builds the lines straight into the output buffer (through a line buffer for ANSI) and writes the
// buffer out whenever it is full. Into a file the full buffer is handed to the file's writer thread and
// the next one is filled meanwhile.
class CsvLineWriter {
public:
    CsvLineWriter(QIODevice& out, SafeSaveFile* file, const CsvSaveParams& params)
        : out_(out), file_(file), ansi_(params.encoding != kEncodingUtf8),
          sep_(text::toUtf8Lossless(params.separator.isEmpty() ? QStringLiteral(";") : params.separator)),
          quote_(text::toUtf8Lossless(params.container)), bare_(params.selectiveNoContainers) {}

    void appendRaw(QByteArrayView bytes) { buffer_.append(bytes); }

    void appendRow(const GridRow& row) {
        // The row's cells are read from its offsets once, trimmed, and then measured and written.
        row.cellViews(cells_);
        int last = int(cells_.size());
        for (int c = 0; c < last; ++c)
            cells_[c] = trimmedUtf8(cells_[c]);
        while (last > 0 && cells_[last - 1].isEmpty())
            --last;
        QByteArray& target = ansi_ ? line_ : buffer_;
        if (ansi_)
            line_.resize(0);
        qsizetype bound = 2;
        for (int c = 0; c < last; ++c)
            bound += sep_.size() + 2 * quote_.size() + 2 * cells_[c].size();
        const qsizetype start = target.size();
        target.resize(start + bound);
        char* const begin = target.data() + start;
        char* d = begin;
        for (int c = 0; c < last; ++c) {
            if (c > 0)
                d = put(d, sep_);
            const QByteArrayView cell = cells_[c];
            if (bare_ && isIntegerIdUtf8(cell) && !cell.contains(sep_) &&
                (quote_.isEmpty() || !cell.contains(quote_))) {
                d = put(d, cell);
            } else {
                d = put(d, quote_);
                d = putDoubled(d, cell, quote_);
                d = put(d, quote_);
            }
        }
        *d++ = '\r';
        *d++ = '\n';
        target.resize(start + (d - begin));
        if (ansi_)
            text::appendUtf8AsAnsi(buffer_, line_.constData(), line_.size());
        else
            replaceLoneSurrogates(buffer_, start);
    }

    bool flushIfFull(QString& errorText) { return buffer_.size() < kFlushSize || flush(errorText); }
    bool flush(QString& errorText) {
        if (file_ && !buffer_.isEmpty()) {
            if (!file_->writeBlock(buffer_)) {
                errorText = file_->errorText();
                return false;
            }
            return true;
        }
        if (!buffer_.isEmpty() && out_.write(buffer_) != buffer_.size()) {
            errorText = russianSystemErrorText(0, out_.errorString(), QStringLiteral("ошибка записи"));
            return false;
        }
        buffer_.resize(0);
        return true;
    }

private:
    QIODevice& out_;
    SafeSaveFile* file_;
    bool ansi_;
    QByteArray sep_;
    QByteArray quote_;
    bool bare_;
    QByteArray buffer_;
    QByteArray line_;
    QVarLengthArray<QByteArrayView, 64> cells_;
};

// The reader's search for the quote that closes a value starting at `from`: a doubled quote is skipped,
// a single one closes it. -1 when none does.
qsizetype closingQuoteAt(QByteArrayView field, qsizetype from, QByteArrayView quote) {
    const qsizetype q = quote.size();
    for (;;) {
        const qsizetype p = field.indexOf(quote, from);
        if (p < 0)
            return -1;
        if (!field.sliced(p + q).startsWith(quote))
            return p;
        from = p + 2 * q;
    }
}

// A quoted value as the reader stores it: each doubled quote becomes one.
QByteArray undoubled(QByteArrayView value, QByteArrayView quote) {
    QByteArray out;
    out.reserve(value.size());
    const qsizetype q = quote.size();
    qsizetype pos = 0;
    while (pos < value.size()) {
        if (value.sliced(pos).startsWith(quote) && value.sliced(pos + q).startsWith(quote)) {
            out.append(quote);
            pos += 2 * q;
        } else {
            out.append(value[pos++]);
        }
    }
    return out;
}

bool hasLineBreak(QByteArrayView text) {
    return text.contains('\r') || text.contains('\n');
}

const QString kSeparatorSetting = QStringLiteral("«Разделитель ячеек»");
const QString kQuoteSetting = QStringLiteral("«Ограничитель ячеек»");

// Why a cell written with this dialect does not read back as it was, or an empty text when it does.
// `after` is what follows the cell in the file: the separator, or the line end after a row's last cell.
// The checks follow the reader step by step on the written bytes of that one cell.
QString readBackFault(QByteArrayView cell, QByteArrayView after, QByteArrayView sep, QByteArrayView quote,
                      bool bare) {
    // The reader stands on the separator's last character and may take a quote there, or take the closing
    // quote and the separator for a doubled quote.
    if (!quote.isEmpty() && after == sep && sep.contains(quote))
        return kSeparatorSetting + QStringLiteral(" содержит ") + kQuoteSetting;
    if (bare || quote.isEmpty()) {
        QByteArray text = cell.toByteArray();
        text.append(after);
        const qsizetype sepAt = text.indexOf(sep);
        if (sepAt >= 0 && sepAt < cell.size())
            return cell.contains(sep) ? QStringLiteral("в ячейке есть ") + kSeparatorSetting +
                                            QStringLiteral(", а ") + kQuoteSetting + QStringLiteral(" пуст")
                                      : QStringLiteral("конец ячейки сливается с ") + kSeparatorSetting;
        if (quote.isEmpty() && hasLineBreak(cell))
            return QStringLiteral("в ячейке есть перенос строки, а ") + kQuoteSetting +
                   QStringLiteral(" пуст");
        const qsizetype quoteAt = quote.isEmpty() ? -1 : text.indexOf(quote);
        if (quoteAt >= 0 && quoteAt < cell.size())
            return QStringLiteral("число без ограничителей сливается с ") + kQuoteSetting;
        return {};
    }
    QByteArray field = quote.toByteArray();
    field.resize(quote.size() + 2 * cell.size());
    field.resize(putDoubled(field.data() + quote.size(), cell, quote) - field.data());
    const qsizetype valueEnd = field.size();
    field.append(quote);
    field.append(after);
    if (field.startsWith(sep) || hasLineBreak(quote))
        return kQuoteSetting + QStringLiteral(" начинается с ") + kSeparatorSetting +
               QStringLiteral(" или переноса строки");
    if (closingQuoteAt(field, quote.size(), quote) != valueEnd) {
        if (after.startsWith(quote))
            return kSeparatorSetting + QStringLiteral(" содержит ") + kQuoteSetting;
        return QStringLiteral("текст ячейки сливается с ") + kQuoteSetting +
               QStringLiteral(" из нескольких символов");
    }
    if (undoubled(field.sliced(quote.size(), valueEnd - quote.size()), quote) != cell)
        return QStringLiteral("текст ячейки сливается с ") + kQuoteSetting +
               QStringLiteral(" из нескольких символов");
    return {};
}

// True when no cell can fail to read back: a one-byte quote that is no line break and not part of the
// separator, and bare numbers that cannot run into the separator.
bool dialectKeepsEveryCell(QByteArrayView sep, QByteArrayView quote, bool bare) {
    if (quote.size() != 1 || uchar(quote[0]) >= 0x80 || hasLineBreak(quote) || sep.contains(quote[0]))
        return false;
    if (bare)
        for (char c : sep)
            if ((c >= '0' && c <= '9') || c == '_' || c == '-' || c == ' ')
                return false;
    return true;
}

// The first cell that the step-by-step look at each cell's written bytes suspects of not reading back.
// It judges each cell alone, so it also suspects cells that the reader happens to give back whole (a quote
// that closes early and text after it that reads as the rest of the cell); a suspicion is confirmed by
// confirmedReadBackProblem().
std::optional<CsvReadBackProblem> firstSuspectCell(const Grid& grid, const CsvSaveParams& params) {
    const QByteArray sep =
        text::toUtf8Lossless(params.separator.isEmpty() ? QStringLiteral(";") : params.separator);
    const QByteArray quote = text::toUtf8Lossless(params.container);
    const bool bare = params.selectiveNoContainers;
    if (dialectKeepsEveryCell(sep, quote, bare))
        return std::nullopt;
    const QByteArray lineEnd("\r\n");
    // After a separator the reader stands on its last character, where a quote may open.
    qsizetype sepLastChar = sep.size() - 1;
    while (sepLastChar > 0 && (uchar(sep[sepLastChar]) & 0xC0) == 0x80)
        --sepLastChar;
    const QByteArrayView sepTail = QByteArrayView(sep).sliced(sepLastChar);
    QByteArray joint;
    const int lastRow = GETLastRow(grid);
    for (int r = 1; r <= lastRow; ++r) {
        const GridRow& row = grid.row(r);
        int last = row.length();
        while (last > 0 && trimmedUtf8(row.utf8(last - 1)).isEmpty())
            --last;
        for (int c = 0; c < last; ++c) {
            const QByteArrayView cell = trimmedUtf8(row.utf8(c));
            const bool bareCell = bare && isIntegerIdUtf8(cell) && !cell.contains(sep) &&
                                  (quote.isEmpty() || !cell.contains(quote));
            const QByteArrayView after = c + 1 < last ? QByteArrayView(sep) : QByteArrayView(lineEnd);
            if (c > 0 && !quote.isEmpty()) {
                joint = sepTail.toByteArray();
                if (!bareCell)
                    joint.append(quote);
                joint.append(cell);
                joint.append(after);
                if (joint.startsWith(quote))
                    return CsvReadBackProblem{r, c + 1,
                                              QStringLiteral("конец ") + kSeparatorSetting +
                                                  QStringLiteral(" вместе с началом ячейки читается как ") +
                                                  kQuoteSetting};
            }
            const QString why = readBackFault(cell, after, sep, quote, bareCell);
            if (!why.isEmpty())
                return CsvReadBackProblem{r, c + 1, why};
        }
    }
    return std::nullopt;
}

// Above this many bytes of cell text a suspicion is not confirmed by a trial write and read (which holds
// the written text and a second table in memory): the warning stays.
constexpr qint64 kTrialReadBackLimit = qint64(64) << 20;

qint64 cellBytes(const Grid& grid, qint64 limit) {
    qint64 total = 0;
    const int lastRow = GETLastRow(grid);
    for (int r = 1; r <= lastRow && total <= limit; ++r) {
        const GridRow& row = grid.row(r);
        for (int c = 0; c < row.length(); ++c)
            total += row.utf8(c).size() + 4;
    }
    return total;
}

// A row's cells as the writer means them to come back: trimmed, up to the last one with text.
QList<QByteArrayView> meantCells(const GridRow& row) {
    QList<QByteArrayView> cells;
    for (int c = 0; c < row.length(); ++c)
        cells.append(trimmedUtf8(row.utf8(c)));
    while (!cells.isEmpty() && cells.last().isEmpty())
        cells.removeLast();
    return cells;
}

// The suspicion confirmed by the reader itself: the table written with the dialect (in UTF-8, which is
// what a Windows-1251 file becomes before it is parsed) and read back. The first cell that comes back
// otherwise, with the suspicion's reason when it is that cell; none when every cell comes back.
std::optional<CsvReadBackProblem> confirmedReadBackProblem(const Grid& grid, const CsvSaveParams& params,
                                                           const CsvReadBackProblem& suspicion) {
    if (cellBytes(grid, kTrialReadBackLimit) > kTrialReadBackLimit)
        return suspicion;
    CsvSaveParams utf8 = params;
    utf8.encoding = kEncodingUtf8;
    utf8.writeBOM = false;
    QByteArray written;
    {
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        NullProgress quiet;
        QString error;
        if (writeCsvGrid(grid, utf8, {}, buffer, quiet, error) != CsvWriteResult::Written)
            return suspicion;
    }
    Grid back;
    NullProgress quiet;
    const QByteArray sep =
        text::toUtf8Lossless(params.separator.isEmpty() ? QStringLiteral(";") : params.separator);
    parseCsvUtf8(written, sep, text::toUtf8Lossless(params.container), CsvLineEnds::Any, back, quiet);
    const int lastRow = std::max(GETLastRow(grid), GETLastRow(back));
    for (int r = 1; r <= lastRow; ++r) {
        const QList<QByteArrayView> meant =
            r < grid.rowCount() ? meantCells(grid.row(r)) : QList<QByteArrayView>();
        const QList<QByteArrayView> read =
            r < back.rowCount() ? meantCells(back.row(r)) : QList<QByteArrayView>();
        if (meant == read)
            continue;
        int c = 0;
        while (c < meant.size() && c < read.size() && meant[c] == read[c])
            ++c;
        if (suspicion.row == r && suspicion.col == c + 1)
            return suspicion;
        return CsvReadBackProblem{r, c + 1,
                                  QStringLiteral("с такими ") + kSeparatorSetting + QStringLiteral(" и ") +
                                      kQuoteSetting + QStringLiteral(" ячейка читается из файла иначе")};
    }
    return std::nullopt;
}

} // namespace

std::optional<CsvReadBackProblem> findCsvReadBackProblem(const Grid& grid, const CsvSaveParams& params) {
    const std::optional<CsvReadBackProblem> suspicion = firstSuspectCell(grid, params);
    if (!suspicion)
        return std::nullopt;
    return confirmedReadBackProblem(grid, params, *suspicion);
}

QString readBackWarning(const CsvReadBackProblem& problem) {
    return QStringLiteral("С выбранными настройками CSV ячейка (строка ") + QString::number(problem.row) +
           QStringLiteral(", столбец ") + QString::number(problem.col) +
           QStringLiteral(") не прочитается из файла такой, как она есть: ") + problem.reason +
           QStringLiteral(".\r\nИзмените настройки сохранения CSV или сохраните как есть.\r\n\r\nСохранить "
                          "файл всё равно?");
}

bool IsINTEGERIDValue(QStringView text) {
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u' '))
            return false;
    return true;
}

namespace {

// A round gives each core of the team this many pieces of kRowsPerTick rows to format.
constexpr int kPiecesPerThread = 2;

// Into a file, the rows of a big table are formatted piece by piece on every core, and the pieces are
// handed to the file's writer thread in row order while the next round is formatted; the bytes are the
// same as those of the one-thread writer. Progress and stop are taken between pieces, as often as there.
CsvWriteResult writeCsvPieces(const Grid& grid, const CsvSaveParams& params, QByteArrayView prefix,
                              SafeSaveFile& file, ThreadTeam& team, ProgressSink& progress,
                              QString& errorText) {
    errorText.clear();
    std::vector<CsvLineWriter> pieces;
    const int pieceCount = team.size() * kPiecesPerThread;
    pieces.reserve(pieceCount);
    for (int i = 0; i < pieceCount; ++i)
        pieces.emplace_back(file, &file, params);
    if (params.encoding == kEncodingUtf8 && params.writeBOM)
        pieces[0].appendRaw("\xEF\xBB\xBF");
    pieces[0].appendRaw(prefix); // plain ASCII in either encoding
    const int lastRow = GETLastRow(grid);
    const int roundRows = pieceCount * kRowsPerTick;
    for (int first = 1; first <= lastRow; first += roundRows) {
        const int used = std::min(pieceCount, (lastRow - first) / kRowsPerTick + 1);
        team.run(used, [&](int i) {
            const int from = first + i * kRowsPerTick;
            const int to = std::min(lastRow, from + kRowsPerTick - 1);
            for (int r = from; r <= to; ++r)
                pieces[i].appendRow(grid.row(r));
        });
        for (int i = 0; i < used; ++i) {
            const int done = first - 1 + i * kRowsPerTick;
            if (done > 0) {
                progress.setPercent(int((qint64(done) * 100 + lastRow / 2) / lastRow));
                if (progress.stopped())
                    return CsvWriteResult::Stopped;
            }
            if (!pieces[i].flush(errorText))
                return CsvWriteResult::Failed;
        }
    }
    progress.setPercent(100);
    return pieces[0].flush(errorText) ? CsvWriteResult::Written : CsvWriteResult::Failed;
}

CsvWriteResult writeCsvLines(const Grid& grid, const CsvSaveParams& params, QByteArrayView prefix,
                             QIODevice& out, SafeSaveFile* file, ProgressSink& progress, QString& errorText) {
    errorText.clear();
    CsvLineWriter writer(out, file, params);
    if (params.encoding == kEncodingUtf8 && params.writeBOM)
        writer.appendRaw("\xEF\xBB\xBF");
    writer.appendRaw(prefix); // plain ASCII in either encoding

    const int lastRow = GETLastRow(grid);
    for (int r = 1; r <= lastRow; ++r) {
        if (r % kRowsPerTick == 0) {
            progress.setPercent(int((qint64(r) * 100 + lastRow / 2) / lastRow));
            if (progress.stopped()) {
                // What was done goes out (a file is then thrown away; a text keeps the rows done).
                writer.flush(errorText);
                return CsvWriteResult::Stopped;
            }
        }
        writer.appendRow(grid.row(r));
        if (!writer.flushIfFull(errorText))
            return CsvWriteResult::Failed;
    }
    if (lastRow == 0 && !prefix.isEmpty())
        writer.appendRaw("\r\n");
    progress.setPercent(100);
    return writer.flush(errorText) ? CsvWriteResult::Written : CsvWriteResult::Failed;
}

} // namespace

CsvWriteResult writeCsvGrid(const Grid& grid, const CsvSaveParams& params, QByteArrayView prefix,
                            QIODevice& out, ProgressSink& progress, QString& errorText) {
    return writeCsvLines(grid, params, prefix, out, nullptr, progress, errorText);
}

CsvWriteResult writeCsvFile(const QString& path, const Grid& grid, const CsvSaveParams& params,
                            QByteArrayView prefix, ProgressSink& progress, QString& errorText) {
    CreatePath(QFileInfo(path).absolutePath());
    SafeSaveFile file(path);
    if (!file.begin()) {
        errorText = file.errorText();
        return CsvWriteResult::Failed;
    }
    const int cores = ThreadTeam::coreCount();
    CsvWriteResult result;
    if (cores > 1 && GETLastRow(grid) >= 4 * kRowsPerTick) {
        ThreadTeam team(cores);
        result = writeCsvPieces(grid, params, prefix, file, team, progress, errorText);
    } else {
        result = writeCsvLines(grid, params, prefix, file, &file, progress, errorText);
    }
    if (result == CsvWriteResult::Stopped) {
        file.cancel();
        return result;
    }
    if (result != CsvWriteResult::Written || !file.commit()) {
        errorText = file.failed() ? file.errorText() : errorText;
        file.cancel();
        return CsvWriteResult::Failed;
    }
    return CsvWriteResult::Written;
}

QString cleanSavePath(const QString& fileName) {
    return QDir::toNativeSeparators(text::ClearStringTails(fileName));
}

QString stoppedSaveMessage(const QString& path) {
    return QStringLiteral("Сохранение в файл ") + path +
           QStringLiteral(" остановлено.\r\nФайл не записан (прежний файл не изменен), изменения остались "
                          "во вкладке.");
}

QString saveErrorMessage(const QString& path) {
    return QStringLiteral("Не удалось сохранить файл ") + path +
           QStringLiteral("!\r\n(Файл слишком большой / кончилось место на диске / вы открыли файл с таким "
                          "именем в сторонней программе, что заблокировало запись в него)");
}

QString saveErrorMessage(const QString& path, const QString& reason) {
    QString text = saveErrorMessage(path);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\nПричина: ") + reason + u'.';
    return text;
}

bool SaveCSVFileFromStringGrid(Workspace& workspace, int slot, const QString& fileName,
                               const CsvSaveParams& options, ProgressSink& progress, Notifier& notifier,
                               AnsiLossPolicy policy, AnsiLoss* replaced) {
    if (replaced)
        *replaced = {};
    if (!workspace.isAlive(slot))
        return false;
    BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        notifier.show(kTableBusyMessage, MessageKind::Warning);
        return false;
    }
    const Sheet& sheet = workspace.sheet(slot);
    // The table as it is now (a cheap shared copy) is what gets written, whatever happens meanwhile.
    const Grid table = sheet.grid();
    const quint64 revision = sheet.revision();
    const QString path = cleanSavePath(fileName);
    if (const std::optional<CsvReadBackProblem> problem = findCsvReadBackProblem(table, options)) {
        if (notifier.show(readBackWarning(*problem), MessageKind::Warning, MessageButtons::YesNo) !=
            MessageAnswer::Yes)
            return false;
    }
    CsvSaveParams params = options;
    AnsiLoss loss;
    if (params.encoding != kEncodingUtf8)
        loss = findAnsiLoss(table);
    if (loss.any() && policy == AnsiLossPolicy::Ask) {
        switch (askAnsiLoss(notifier, loss, path)) {
        case AnsiLossChoice::DontSave:
            return false;
        case AnsiLossChoice::SaveUtf8:
            // With the byte-order mark, so that a load with the ANSI option reads the file as UTF-8 too.
            params.encoding = kEncodingUtf8;
            params.writeBOM = true;
            loss = {};
            break;
        case AnsiLossChoice::SaveReplaced:
            break;
        }
    }
    const QByteArray prefix = IsGRIDORAFile(path) ? colourBlock(sheet.colours()) : QByteArray();
    progress.start();
    progress.setPercent(0);
    QString errorText;
    GuardedProgress guarded(progress, guard);
    const CsvWriteResult result = path.isEmpty()
                                      ? CsvWriteResult::Failed
                                      : writeCsvFile(path, table, params, prefix, guarded, errorText);
    progress.finish();
    if (result == CsvWriteResult::Stopped) {
        notifier.show(stoppedSaveMessage(path), MessageKind::Warning);
        return false;
    }
    if (result == CsvWriteResult::Failed) {
        notifier.show(saveErrorMessage(path, errorText), MessageKind::Error);
        return false;
    }
    workspace.markSaved(slot, path, revision);
    if (loss.any()) {
        // The file holds "?" where the table holds other characters: the tab still has what a save
        // would lose, and says so.
        workspace.markModified(slot);
        if (replaced)
            *replaced = loss;
    }
    return true;
}

} // namespace gridora::app
