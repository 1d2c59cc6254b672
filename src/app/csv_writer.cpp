#include "app/csv_writer.h"

#include "app/file_text_io.h"
#include "app/grid_primitives.h"
#include "app/table_file.h"
#include "app/workspace.h"
#include "text/cp1251_codec.h"
#include "text/string_core.h"
#include "text/utf8_lossless.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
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
// buffer out whenever it is full.
class CsvLineWriter {
public:
    CsvLineWriter(QIODevice& out, const CsvSaveParams& params)
        : out_(out), ansi_(params.encoding != kEncodingUtf8),
          sep_(text::toUtf8Lossless(params.separator.isEmpty() ? QStringLiteral(";") : params.separator)),
          quote_(text::toUtf8Lossless(params.container)), bare_(params.selectiveNoContainers) {}

    void appendRaw(QByteArrayView bytes) { buffer_.append(bytes); }

    void appendRow(const GridRow& row) {
        int last = row.length();
        while (last > 0 && trimmedUtf8(row.utf8(last - 1)).isEmpty())
            --last;
        QByteArray& target = ansi_ ? line_ : buffer_;
        if (ansi_)
            line_.resize(0);
        qsizetype bound = 2;
        for (int c = 0; c < last; ++c)
            bound += sep_.size() + 2 * quote_.size() + 2 * row.utf8(c).size();
        const qsizetype start = target.size();
        target.resize(start + bound);
        char* const begin = target.data() + start;
        char* d = begin;
        for (int c = 0; c < last; ++c) {
            if (c > 0)
                d = put(d, sep_);
            const QByteArrayView cell = trimmedUtf8(row.utf8(c));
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
        if (!buffer_.isEmpty() && out_.write(buffer_) != buffer_.size()) {
            errorText = out_.errorString();
            return false;
        }
        buffer_.resize(0);
        return true;
    }

private:
    QIODevice& out_;
    bool ansi_;
    QByteArray sep_;
    QByteArray quote_;
    bool bare_;
    QByteArray buffer_;
    QByteArray line_;
};

} // namespace

bool IsINTEGERIDValue(QStringView text) {
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || c == u'_' || c == u'-' || c == u' '))
            return false;
    return true;
}

CsvWriteResult writeCsvGrid(const Grid& grid, const CsvSaveParams& params, QByteArrayView prefix,
                            QIODevice& out, ProgressSink& progress, QString& errorText) {
    errorText.clear();
    CsvLineWriter writer(out, params);
    if (params.encoding == kEncodingUtf8 && params.writeBOM)
        writer.appendRaw("\xEF\xBB\xBF");
    writer.appendRaw(prefix); // plain ASCII in either encoding

    const int lastRow = GETLastRow(grid);
    for (int r = 1; r <= lastRow; ++r) {
        if (r % kRowsPerTick == 0) {
            progress.setPercent(int((qint64(r) * 100 + lastRow / 2) / lastRow));
            if (progress.stopped())
                return CsvWriteResult::Stopped;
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

CsvWriteResult writeCsvFile(const QString& path, const Grid& grid, const CsvSaveParams& params,
                            QByteArrayView prefix, ProgressSink& progress, QString& errorText) {
    const QString folder = QFileInfo(path).absolutePath();
    CreatePath(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        errorText = file.errorString();
        return CsvWriteResult::Failed;
    }
    const CsvWriteResult result = writeCsvGrid(grid, params, prefix, file, progress, errorText);
    if (result != CsvWriteResult::Written) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        errorText = file.errorString();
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

bool SaveCSVFileFromStringGrid(Workspace& workspace, int slot, const QString& fileName,
                               const CsvSaveParams& params, ProgressSink& progress, Notifier& notifier) {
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
        notifier.show(saveErrorMessage(path), MessageKind::Error);
        return false;
    }
    workspace.markSaved(slot, path, revision);
    return true;
}

} // namespace gridora::app
