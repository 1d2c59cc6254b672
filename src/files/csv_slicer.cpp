#include "files/csv_slicer.h"

#include "app/folder_handle.h"
#include "app/system_error_text.h"
#include "files/csv_table_reader.h"
#include "text/cp1251_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <climits>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

Q_LOGGING_CATEGORY(lcSlicer, "gridora.files.slicer")

namespace gridora::files {

namespace {
// The most the slicer reads from the file at a time.
constexpr qint64 kReadBlockBytes = qint64(1) << 20;
} // namespace

QString sliceMissingFileMessage(const QString& path) {
    return QStringLiteral("Файла ") + path + QStringLiteral(" не существует!");
}

QString sliceOpenQuoteMessage(qint64 row) {
    return QStringLiteral("Кавычка, открытая в строке %1, не закрывается на протяжении 100 МБ: "
                          "файл нарезан не до конца.")
        .arg(row);
}

QString sliceReplacedMessage(const CsvSliceOutcome& outcome) {
    QString text = QStringLiteral("Части записаны в ANSI (Windows-1251) с заменой на «?»: ") +
                   app::ansiLossDescription(outcome.replaced);
    if (outcome.replaced.row > 0)
        text += QStringLiteral(" исходного файла");
    if (!outcome.firstReplacedPiece.isEmpty())
        text += QStringLiteral(" (часть ") + QDir::toNativeSeparators(outcome.firstReplacedPiece) + u')';
    return text + QStringLiteral(".\r\nЧтобы сохранить все символы, выберите для частей UTF8.");
}

namespace {
// The name of piece `number` of the file named `name`.
QString slicePieceName(const QString& name, qint64 number) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    QString piece = base + QStringLiteral("_Crafted_") + QString::number(number);
    if (!extension.isEmpty())
        piece += QLatin1Char('.') + extension;
    return piece;
}
} // namespace

QString slicePiecePath(const QString& sourcePath, int number) {
    const QFileInfo info(sourcePath);
    return info.dir().filePath(slicePieceName(info.fileName(), number));
}

QByteArray ReadPortion(QIODevice& Reader, qint64 SymbolsToRead, char Container, bool& WasReaded,
                       bool* failed) {
    WasReaded = false;
    if (failed)
        *failed = false;
    QByteArray portion;
    if (Reader.atEnd())
        return portion;
    portion.resize(qsizetype(qMax<qint64>(1, SymbolsToRead)));
    const qint64 got = Reader.read(portion.data(), portion.size());
    if (got < 0) {
        if (failed)
            *failed = true;
        return {};
    }
    portion.resize(qsizetype(got));
    WasReaded = got > 0;
    auto endsOnAMark = [&] {
        const char last = portion.isEmpty() ? '\0' : portion.back();
        return last == Container || last == '\r' || last == '\n';
    };
    char next = 0;
    while (endsOnAMark() && !Reader.atEnd()) {
        if (!Reader.getChar(&next)) {
            if (failed)
                *failed = true;
            break;
        }
        portion.append(next);
    }
    return portion;
}

namespace {

// The row (from 1) of the byte at `offset` of a file, with the slicer's idea of rows: CR LF, a lone CR
// or a lone LF outside double-quoted stretches end one. Read once more only for a message.
qint64 rowAtOffset(const QString& path, qint64 offset) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 row = 1;
    bool inQuote = false;
    char previous = 0;
    qint64 at = 0;
    QByteArray block;
    while (at < offset) {
        block = file.read(qMin<qint64>(kReadBlockBytes, offset - at));
        if (block.isEmpty())
            break;
        for (const char c : block) {
            if (c == '"')
                inQuote = !inQuote;
            else if (!inQuote && (c == '\n' ? previous != '\r' : c == '\r'))
                ++row;
            previous = c;
        }
        at += block.size();
    }
    return row;
}

bool hasContent(const char* data, qsizetype size) {
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) > ' ')
            return true;
    return false;
}

// The length of `data` without a UTF-8 sequence cut by its end.
qsizetype wholeUtf8Prefix(const char* data, qsizetype size) {
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(data[size - back]);
        if (byte < 0x80)
            return size;
        if (byte >= 0xC0) {
            const qsizetype need = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return need > back ? size - back : size;
        }
    }
    return size;
}

class Slicer {
public:
    Slicer(const CsvSliceSettings& settings, app::ProgressSink& progress, app::Notifier& notifier,
           const CsvSliceCounters& counters)
        : s_(settings), progress_(progress), notifier_(notifier), counters_(counters) {}

    CsvSliceOutcome run(const QString& path) {
        path_ = path;
        // The pieces are made through the source's folder opened once: another user who may write there
        // cannot lead a piece elsewhere by a link put at its name.
        folder_ = app::openFolderOf(path, sourceName_);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            notifier_.show(app::fileErrorText(file, app::FileAccess::Reading), app::MessageKind::Error);
            out_.failed = true;
            return out_;
        }
        const bool sourceUtf8 = s_.sourceUtf8 && TryReadUTF8(path);
        convert_ = sourceUtf8 == s_.outputUtf8 ? Convert::None
                   : sourceUtf8                ? Convert::Utf8ToAnsi
                                               : Convert::AnsiToUtf8;
        const qint64 total = file.size();
        headerTaken_ = s_.headerRows <= 0;
        const qint64 portion = qMax<qint64>(1, s_.portionBytes);
        // The file is read a block at a time, much smaller than a portion: a block read and written
        // again at once stays in the processor's cache, where a 10 MB one makes both copies go through
        // main memory (which doubled the time of a run). Portions remain what the counter counts.
        const qint64 block = qMin(portion, kReadBlockBytes);
        QByteArray buf;
        consumed_ = 0; // bytes of the file before buf[0]
        qint64 readTotal = 0;
        bool first = true;
        bool atEnd = false;
        qsizetype scan = 0;
        while (!atEnd) {
            bool wasRead = false;
            bool readFailed = false;
            const QByteArray got = ReadPortion(file, block, '"', wasRead, &readFailed);
            if (readFailed) {
                notifier_.show(app::fileErrorText(file, app::FileAccess::Reading), app::MessageKind::Error);
                return failRun();
            }
            buf.append(got);
            atEnd = !wasRead || file.atEnd();
            readTotal += got.size();
            out_.portionsRead = qMax<qint64>(1, (readTotal + portion - 1) / portion);
            if (first) {
                first = false;
                if (buf.startsWith("\xEF\xBB\xBF")) {
                    buf.remove(0, 3);
                    consumed_ = 3;
                    headerOffset_ = 3;
                }
            }
            report(total > 0 ? int((consumed_ + buf.size()) * 100 / total) : 100);
            if (progress_.stopped())
                return stopRun();
            qsizetype stop = 0;
            if (!scanBuffer(buf, scan, atEnd, consumed_, stop))
                return out_;
            if (atEnd)
                break;
            // Everything before `stop` is dealt with; keep the rest (a CR or quote that needs the next
            // byte, or a cut UTF-8 sequence) in front of the next portion.
            qsizetype keep = stop;
            if (convert_ == Convert::Utf8ToAnsi)
                keep = segStart_ + wholeUtf8Prefix(buf.constData() + segStart_, stop - segStart_);
            if (!flushSegment(buf, keep))
                return out_;
            consumed_ += keep;
            buf.remove(0, keep);
            scan = stop - keep;
            segStart_ = 0;
        }
        // The rest after the last cut is the last piece when it holds more than blanks.
        if (!headerTaken_) {
            header_.append(buf.constData() + segStart_, buf.size() - segStart_);
            if (hasContent(header_.constData(), header_.size())) {
                const QByteArray whole = std::move(header_);
                header_.clear();
                if (!openPiece() || !write(whole.constData(), whole.size(), headerOffset_) ||
                    !writeRowEnd() || !closePiece())
                    return out_;
            }
        } else {
            const char* rest = buf.constData() + segStart_;
            const qsizetype restSize = buf.size() - segStart_;
            if (pieceHasContent_ || hasContent(rest, restSize)) {
                if (!ensurePiece() || !write(rest, restSize, consumed_ + segStart_) || !writeRowEnd() ||
                    !closePiece())
                    return out_;
            } else if (piece_) {
                piece_->cancel();
                piece_.reset();
            }
        }
        progress_.setPercent(100);
        return out_;
    }

private:
    enum class Convert { None, AnsiToUtf8, Utf8ToAnsi };

    // Scans buf from `scan`; sets `stop` to where scanning must wait for more bytes. False when the
    // run ended (stop, failure).
    bool scanBuffer(const QByteArray& buf, qsizetype scan, bool atEnd, qint64 consumed, qsizetype& stop) {
        const char* d = buf.constData();
        const qsizetype end = buf.size();
        qsizetype i = scan;
        // The next quote, CR and LF at or after the scan position, each found with memchr and kept until
        // the scan passes it: the scan runs at the speed of memchr rather than byte by byte.
        qsizetype nextQuote = -1;
        qsizetype nextCr = -1;
        qsizetype nextLf = -1;
        auto nextOf = [&](char c, qsizetype& cached, qsizetype from) {
            if (cached < from) {
                const void* hit = std::memchr(d + from, c, size_t(end - from));
                cached = hit ? static_cast<const char*>(hit) - d : end;
            }
            return cached;
        };
        while (i < end) {
            if (inQuote_) {
                const qsizetype j = nextOf('"', nextQuote, i);
                if (j >= end) {
                    i = end;
                    break;
                }
                if (j + 1 >= end) {
                    if (atEnd) {
                        inQuote_ = false;
                        i = end;
                    } else {
                        i = j;
                    }
                    break;
                }
                if (d[j + 1] == '"') {
                    i = j + 2;
                } else {
                    inQuote_ = false;
                    i = j + 1;
                }
                continue;
            }
            // Outside quotes CR LF, a lone CR and a lone LF each end a row.
            const qsizetype j =
                qMin(nextOf('"', nextQuote, i), qMin(nextOf('\r', nextCr, i), nextOf('\n', nextLf, i)));
            if (j >= end) {
                i = end;
                break;
            }
            if (d[j] == '"') {
                inQuote_ = true;
                quoteStart_ = consumed + j;
                quoteRow_ = rowsSeen_ + 1;
                i = j + 1;
                continue;
            }
            qsizetype after = j + 1;
            if (d[j] == '\r') {
                if (j + 1 >= end && !atEnd) {
                    i = j;
                    break;
                }
                if (j + 1 < end && d[j + 1] == '\n')
                    after = j + 2;
            }
            if (!rowEnd(buf, j, after))
                return false;
            i = after;
        }
        if (inQuote_ && consumed + i - quoteStart_ > s_.openQuoteLimit) {
            notifier_.show(sliceOpenQuoteMessage(quoteRow_), app::MessageKind::Warning);
            failRun();
            return false;
        }
        stop = i;
        return true;
    }

    bool rowEnd(const QByteArray& buf, qsizetype rowEndAt, qsizetype after) {
        // The file's first row end says how its rows end: the row ends the pieces add after the header and
        // after their last row are LF in a file of LF rows, else CR LF.
        if (rowsSeen_ == 0 && buf.at(rowEndAt) == '\n')
            rowEnd_ = QByteArrayLiteral("\n");
        ++rowsSeen_;
        ++rowCount_;
        if (!headerTaken_) {
            if (rowCount_ < s_.headerRows)
                return true;
            header_.append(buf.constData() + segStart_, rowEndAt - segStart_);
            qsizetype n = header_.size();
            while (n > 0 && static_cast<unsigned char>(header_.at(n - 1)) <= ' ')
                --n;
            header_.truncate(n);
            headerTaken_ = true;
            rowCount_ = 0;
            segStart_ = after;
            return true;
        }
        if (rowCount_ < s_.rowsPerPiece)
            return true;
        if (!ensurePiece() ||
            !write(buf.constData() + segStart_, rowEndAt - segStart_, consumed_ + segStart_) ||
            !writeRowEnd() || !closePiece())
            return false;
        segStart_ = after;
        rowCount_ = 0;
        if (progress_.stopped()) {
            stopRun();
            return false;
        }
        return true;
    }

    // Writes what the scan has passed (up to `upTo`) into the piece or the header.
    bool flushSegment(const QByteArray& buf, qsizetype upTo) {
        if (upTo <= segStart_)
            return true;
        if (!headerTaken_) {
            header_.append(buf.constData() + segStart_, upTo - segStart_);
            if (header_.size() > s_.openQuoteLimit) {
                notifier_.show(inQuote_ ? sliceOpenQuoteMessage(quoteRow_) : kSliceHeaderTooLongMessage,
                               app::MessageKind::Warning);
                failRun();
                return false;
            }
        } else {
            if (!ensurePiece() ||
                !write(buf.constData() + segStart_, upTo - segStart_, consumed_ + segStart_))
                return false;
        }
        segStart_ = upTo;
        return true;
    }

    bool ensurePiece() { return piece_ ? true : openPiece(); }

    bool openPiece() {
        piece_ = std::make_unique<app::FolderFile>(folder_, slicePieceName(sourceName_, pieceNumber_ + 1));
        pieceHasContent_ = false;
        if (!piece_->begin())
            return saveFailed();
        if (s_.outputUtf8 && !piece_->writeAll("\xEF\xBB\xBF"))
            return saveFailed();
        if (!header_.isEmpty() && headerTaken_) {
            const QByteArray header = header_;
            if (!write(header.constData(), header.size(), headerOffset_) || !writeRowEnd())
                return false;
        }
        pieceHasContent_ = false;
        return true;
    }

    // Writes bytes that stand at `sourceOffset` in the source file (-1: bytes of the slicer's own).
    bool write(const char* data, qsizetype size, qint64 sourceOffset = -1) {
        if (size <= 0)
            return true;
        if (!pieceHasContent_)
            pieceHasContent_ = hasContent(data, size);
        bool ok = true;
        switch (convert_) {
        case Convert::None:
            ok = piece_->writeAll(QByteArrayView(data, size));
            break;
        case Convert::AnsiToUtf8:
            converted_.clear();
            text::appendAnsiAsUtf8(converted_, data, size);
            ok = piece_->writeAll(converted_);
            break;
        case Convert::Utf8ToAnsi: {
            // Characters Windows-1251 cannot hold become "?": counted, and the first one's place kept for
            // the message at the end of the run.
            qsizetype at = -1;
            char32_t first = 0;
            const qint64 gaps = text::countAnsiGaps(data, size, &at, &first);
            if (gaps > 0 && out_.replaced.characters == 0) {
                out_.replaced.first = first;
                out_.firstReplacedOffset = sourceOffset < 0 ? -1 : sourceOffset + at;
                out_.firstReplacedPiece = piece_->path();
            }
            out_.replaced.characters += gaps;
            converted_.resize(0);
            text::appendUtf8AsAnsi(converted_, data, size);
            ok = piece_->writeAll(converted_);
            break;
        }
        }
        return ok ? true : saveFailed();
    }

    bool writeRowEnd() { return write(rowEnd_.constData(), rowEnd_.size()); }

    // The piece takes the next number whose name nothing bears (a file, a folder, a link, a dangling one
    // too): a name taken is passed over, never replaced or written through.
    bool closePiece() {
        qint64 number = pieceNumber_;
        const bool placed =
            piece_->commitFree([&](qint64 n) { return slicePieceName(sourceName_, number = n); },
                               pieceNumber_ + 1, std::numeric_limits<int>::max());
        if (!placed)
            return saveFailed();
        pieceNumber_ = number;
        out_.pieces.append(piece_->path());
        piece_.reset();
        pieceHasContent_ = false;
        report(-1);
        return true;
    }

    bool saveFailed() {
        const QString why = piece_->errorText();
        qCWarning(lcSlicer) << "piece" << piece_->path() << "not saved:" << why;
        notifier_.show(QStringLiteral("Ошибка сохранения файла: ") + why, app::MessageKind::Error);
        failRun();
        return false;
    }

    void report(int percent) {
        if (percent >= 0)
            progress_.setPercent(qMin(100, percent));
        if (counters_)
            counters_(out_.portionsRead, out_.pieces.size());
    }

    CsvSliceOutcome failRun() {
        out_.failed = true;
        if (piece_)
            piece_->cancel();
        piece_.reset();
        return out_;
    }

    CsvSliceOutcome stopRun() {
        out_.stopped = true;
        if (piece_)
            piece_->cancel();
        piece_.reset();
        return out_;
    }

    const CsvSliceSettings& s_;
    app::ProgressSink& progress_;
    app::Notifier& notifier_;
    const CsvSliceCounters& counters_;
    QString path_;
    Convert convert_ = Convert::None;
    CsvSliceOutcome out_;
    qint64 consumed_ = 0;     // bytes of the file before the buffer's first
    qint64 headerOffset_ = 0; // where the header's bytes start in the file (after a byte-order mark)
    QByteArray header_;
    QByteArray rowEnd_ = QByteArrayLiteral("\r\n");
    QByteArray converted_;
    bool headerTaken_ = false;
    bool inQuote_ = false;
    qint64 quoteStart_ = 0;
    qint64 quoteRow_ = 0;
    qint64 rowsSeen_ = 0;
    int rowCount_ = 0;
    qsizetype segStart_ = 0;
    qint64 pieceNumber_ = 0; // the last number a piece took
    bool pieceHasContent_ = false;
    app::FolderHandle folder_;
    QString sourceName_;
    std::unique_ptr<app::FolderFile> piece_;
};

} // namespace

CsvSliceOutcome sliceCsvFile(const CsvSliceSettings& settings, app::ProgressSink& progress,
                             app::Notifier& notifier, const CsvSliceCounters& counters) {
    const QString path = settings.path.trimmed();
    if (path.isEmpty()) {
        notifier.show(kSliceNoPathMessage, app::MessageKind::Warning);
        return {};
    }
    if (!QFileInfo(path).isFile()) {
        notifier.show(sliceMissingFileMessage(path), app::MessageKind::Warning);
        return {};
    }
    progress.start();
    CsvSliceOutcome outcome;
    try {
        CsvSliceSettings s = settings;
        s.headerRows = qBound(0, s.headerRows, 1000);
        s.rowsPerPiece = qMax(1, s.rowsPerPiece);
        Slicer slicer(s, progress, notifier, counters);
        outcome = slicer.run(path);
    } catch (const std::exception& e) {
        qCWarning(lcSlicer) << "slicing" << path << "failed:" << e.what();
        notifier.show(QString::fromUtf8(e.what()), app::MessageKind::Error);
        outcome.failed = true;
    }
    progress.finish();
    if (outcome.replaced.any()) {
        if (outcome.firstReplacedOffset >= 0)
            outcome.replaced.row = int(qMin<qint64>(rowAtOffset(path, outcome.firstReplacedOffset), INT_MAX));
        notifier.show(sliceReplacedMessage(outcome), app::MessageKind::Warning);
    }
    return outcome;
}

} // namespace gridora::files
