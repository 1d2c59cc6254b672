#include "app/csv_reader.h"

#include "app/file_text_io.h"
#include "text/cp1251_codec.h"
#include "text/utf8_lossless.h"

#include <QIODevice>

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace gridora::app {

namespace {

constexpr qint64 kProgressInterval = qint64(1) << 16;
constexpr qsizetype kUnknownLength = std::numeric_limits<qsizetype>::max() / 4;

// The dialect, run over a window of the text: the whole text when it is in memory, or a piece of a
// stream that moves on as the parse does, keeping only what an unfinished cell or an open quote still
// needs. Positions are offsets in the whole text.
class CsvParser {
public:
    CsvParser(QByteArrayView sep, QByteArrayView quote, CsvLineEnds lineEnds, Grid& grid)
        : sep_(sep), quote_(quote), any_(lineEnds == CsvLineEnds::Any), grid_(grid) {
        interesting_[uchar(sep_[0])] = true;
        interesting_['\r'] = true;
        if (any_) {
            interesting_['\n'] = true;
            cellSpecial_['\r'] = true;
            cellSpecial_['\n'] = true;
        }
        if (!quote_.isEmpty()) {
            interesting_[uchar(quote_[0])] = true;
            cellSpecial_[uchar(quote_[0])] = true;
        }
        cols_ = grid.colCount();
        rows_ = grid.rowCount();
    }

    void setText(QByteArrayView text) {
        w_ = reinterpret_cast<const uchar*>(text.data());
        n_ = end_ = text.size();
        if (n_ > 0)
            lastByte_ = w_[n_ - 1];
    }
    // Reads the device to its end, `chunk` bytes at a time: strict UTF-8, or Windows-1251 turned into
    // UTF-8 on the way (the text's length is then known only at the end). `size` is what progress
    // counts against.
    void setStream(QIODevice& device, qint64 size, qsizetype chunk, CsvStreamEncoding encoding) {
        device_ = &device;
        streamStart_ = device.pos();
        streamSize_ = size;
        ansi_ = encoding == CsvStreamEncoding::Ansi;
        n_ = ansi_ ? kUnknownLength : size;
        chunk_ = std::max<qsizetype>(chunk, 1);
    }

    CsvParseEnd run(ProgressSink& progress);
    QString readError() const { return readError_; }
    const CsvParseReport& report() const { return report_; }

private:
    uchar at(qsizetype x) const { return w_[x - base_]; }
    // Makes the text up to (not including) `upTo` available; false when the text ends before.
    bool fill(qsizetype upTo) {
        while (end_ < upTo && end_ < n_ && !failed_)
            refill();
        return end_ >= upTo;
    }
    void refill();
    bool matches(qsizetype pos, QByteArrayView what) {
        const qsizetype len = what.size();
        if (!fill(pos + len) || at(pos) != uchar(what[0]))
            return false;
        return len == 1 || std::memcmp(w_ + (pos - base_ + 1), what.data() + 1, size_t(len - 1)) == 0;
    }
    qsizetype lineEndAt(qsizetype x) {
        if (at(x) == '\r')
            return fill(x + 2) && at(x + 1) == '\n' ? 2 : (any_ ? 1 : 0);
        return any_ && at(x) == '\n' ? 1 : 0;
    }
    bool endsWithoutLineBreak() const { return any_ && lastByte_ != '\r' && lastByte_ != '\n'; }
    qsizetype findQuote(qsizetype from);
    qsizetype findClosingQuote(qsizetype k);
    void skipPlainText();
    void storeValue(qsizetype x); // the pending quoted value, else the raw text from Y to x
    // Notes text in [from, to) that the cell will not keep, unless it is only spaces and tabs.
    void noteDropped(qsizetype from, qsizetype to);
    void storeCell(qsizetype begin, qsizetype end);
    void append(const char* data, qsizetype size) {
        // A row's cells are addressed by 32-bit offsets.
        rowBytes_ += size;
        if (rowBytes_ > qsizetype(0xFFFFFFF0u))
            throw std::length_error("a table row longer than 4 GB");
        row_.appendUtf8(data, size);
    }
    void finishRow();
    void finish();

    QByteArrayView sep_;
    QByteArrayView quote_;
    bool any_;
    Grid& grid_;
    std::array<bool, 256> interesting_{};
    std::array<bool, 256> cellSpecial_{};

    // The window: text positions [base_, end_) at w_; n_ is the length of the whole text.
    const uchar* w_ = nullptr;
    qsizetype base_ = 0;
    qsizetype end_ = 0;
    qsizetype n_ = 0;
    int lastByte_ = -1;
    QIODevice* device_ = nullptr;
    qint64 streamStart_ = 0;
    qint64 streamSize_ = 0;
    bool ansi_ = false;
    QByteArray raw_;
    QByteArray window_;
    qsizetype chunk_ = 0;
    qsizetype validated_ = 0;
    bool failed_ = false;
    bool notUtf8_ = false;
    QString readError_;

    qsizetype x_ = 0;
    int i_ = 1, j_ = 1;
    int cols_ = 0, rows_ = 0;
    qsizetype y_ = 0;
    qsizetype vBegin_ = 0, vEnd_ = 0; // the pending quoted value; none when empty
    GridRowBuilder row_;
    qsizetype rowBytes_ = 0;
    QByteArray scratch_;
    bool cellDropped_ = false;
    CsvParseReport report_;
};

void CsvParser::refill() {
    if (!device_) {
        failed_ = true;
        return;
    }
    // Everything from the earliest position the parse can still look at stays.
    qsizetype keep = std::min({x_, y_, validated_, end_});
    if (vEnd_ > vBegin_)
        keep = std::min(keep, vBegin_);
    const qsizetype kept = end_ - keep;
    const qsizetype room = ansi_ ? 3 * chunk_ : chunk_; // a Windows-1251 byte is up to 3 UTF-8 bytes
    if (kept + room > window_.size())
        window_.resize(std::max(window_.size() * 2, kept + room));
    char* data = window_.data();
    if (keep > base_ && kept > 0)
        std::memmove(data, data + (keep - base_), size_t(kept));
    base_ = keep;
    qint64 got;
    if (ansi_) {
        raw_.resize(chunk_);
        got = device_->read(raw_.data(), chunk_);
        if (got > 0)
            got = text::ansiToUtf8(raw_.constData(), got, data + kept);
    } else {
        got = device_->read(data + kept, std::min<qint64>(window_.size() - kept, n_ - end_));
    }
    w_ = reinterpret_cast<const uchar*>(data);
    if (got <= 0) {
        if (got < 0)
            readError_ = device_->errorString();
        // The end of the text (or of what can be read of it: a file may also have shrunk meanwhile).
        n_ = end_;
        failed_ = got < 0;
    } else {
        end_ += got;
    }
    if (end_ == n_ && n_ > 0)
        lastByte_ = at(n_ - 1);
    if (ansi_) {
        validated_ = end_;
        return;
    }
    // Checks what came in; a sequence cut at the window's end waits for the next piece.
    const qsizetype checkTo = end_ == n_ ? end_ : std::max(validated_, end_ - 3);
    const qsizetype next = validateUtf8Range(w_, validated_ - base_, checkTo - base_, end_ - base_);
    if (next < 0) {
        notUtf8_ = true;
        failed_ = true;
        return;
    }
    validated_ = base_ + next;
}

qsizetype CsvParser::findQuote(qsizetype from) {
    const uchar first = uchar(quote_[0]);
    while (!failed_) {
        if (from >= end_ && !fill(from + 1))
            return -1;
        const uchar* start = w_ + (from - base_);
        const void* hit = std::memchr(start, first, size_t(end_ - from));
        if (!hit) {
            from = end_;
            continue;
        }
        const qsizetype p = from + (static_cast<const uchar*>(hit) - start);
        if (matches(p, quote_))
            return p;
        from = p + 1;
    }
    return -1;
}

// From k on: a doubled quote is skipped, a single one closes the value. -1 when none closes it.
qsizetype CsvParser::findClosingQuote(qsizetype k) {
    const qsizetype q = quote_.size();
    for (;;) {
        const qsizetype p = findQuote(k);
        if (p < 0)
            return -1;
        if (!matches(p + q, quote_))
            return p;
        k = p + 2 * q;
    }
}

// Moves x_ over text that no step can act on, up to the text's last position at most.
void CsvParser::skipPlainText() {
    for (;;) {
        const qsizetype limit = std::min(end_, n_ - 1);
        const uchar* p = w_ + (x_ - base_);
        const uchar* const stop = w_ + (limit - base_);
        while (p < stop && !interesting_[*p])
            ++p;
        x_ = base_ + (p - w_);
        if (x_ < end_ || x_ >= n_ - 1 || !fill(x_ + 1))
            return;
    }
}

void CsvParser::noteDropped(qsizetype from, qsizetype to) {
    to = std::min(to, end_);
    for (qsizetype k = std::max(from, base_); k < to; ++k) {
        if (at(k) != ' ' && at(k) != '\t') {
            cellDropped_ = true;
            return;
        }
    }
}

void CsvParser::storeValue(qsizetype x) {
    if (vEnd_ > vBegin_) {
        noteDropped(y_, x); // text after the closing quote
        storeCell(vBegin_, vEnd_);
    } else {
        storeCell(y_, std::max(y_, x));
    }
    vBegin_ = vEnd_ = 0;
    if (cellDropped_) {
        cellDropped_ = false;
        if (report_.droppedCells++ == 0)
            report_.firstDroppedRow = j_;
    }
}

void CsvParser::storeCell(qsizetype begin, qsizetype end) {
    end = std::min(end, end_);
    if (end <= begin) {
        append(nullptr, 0);
        return;
    }
    const uchar* p = w_ + (begin - base_);
    const qsizetype len = end - begin;
    qsizetype first = 0;
    while (first < len && !cellSpecial_[p[first]])
        ++first;
    if (first == len) {
        append(reinterpret_cast<const char*>(p), len);
        return;
    }
    // Line breaks become CR LF, doubled quotes one quote.
    scratch_.resize(0);
    scratch_.append(reinterpret_cast<const char*>(p), first);
    const qsizetype q = quote_.size();
    qsizetype pos = first;
    qsizetype copied = first;
    auto quoteAt = [&](qsizetype k) {
        return k + q <= len && std::memcmp(p + k, quote_.data(), size_t(q)) == 0;
    };
    while (pos < len) {
        const uchar c = p[pos];
        if (!cellSpecial_[c]) {
            ++pos;
            continue;
        }
        if (q > 0 && quoteAt(pos) && quoteAt(pos + q)) {
            scratch_.append(reinterpret_cast<const char*>(p + copied), pos - copied + q);
            pos += 2 * q;
            copied = pos;
        } else if (any_ && (c == '\r' || c == '\n')) {
            scratch_.append(reinterpret_cast<const char*>(p + copied), pos - copied);
            scratch_.append("\r\n", 2);
            pos += (c == '\r' && pos + 1 < len && p[pos + 1] == '\n') ? 2 : 1;
            copied = pos;
        } else {
            ++pos;
        }
    }
    scratch_.append(reinterpret_cast<const char*>(p + copied), len - copied);
    append(scratch_.constData(), scratch_.size());
}

void CsvParser::finishRow() {
    if (row_.count() == 0)
        return;
    const int written = row_.count();
    rowBytes_ = 0;
    GridRow cells = row_.build();
    if (j_ >= grid_.rowCount())
        grid_.setRowCount(std::max({j_ + 1, rows_, grid_.rowCount() + grid_.rowCount() / 2}));
    const GridRow& old = grid_.row(j_);
    if (old.isEmpty()) {
        grid_.setRow(j_, std::move(cells));
        return;
    }
    // A grid that already held text keeps the cells right of the ones this line wrote.
    GridRowBuilder merged;
    const int count = std::max(written, old.length());
    for (int k = 0; k < count; ++k)
        merged.appendUtf8(k < written ? cells.utf8(k) : old.utf8(k));
    grid_.setRow(j_, merged.build());
}

void CsvParser::finish() {
    finishRow();
    grid_.setRowCount(std::max(rows_, j_ + 1));
    if (cols_ > grid_.colCount())
        grid_.setColCount(cols_);
}

CsvParseEnd CsvParser::run(ProgressSink& progress) {
    auto failure = [&] {
        finish();
        return notUtf8_ ? CsvParseEnd::NotUtf8 : CsvParseEnd::ReadError;
    };
    if (n_ == 0 || !fill(1))
        return failed_ ? failure() : (progress.stopped() ? CsvParseEnd::Stopped : CsvParseEnd::Done);
    const qsizetype sepLen = sep_.size();
    // After a separator the dialect stands on its last character, not its last byte: a quote that is
    // that character opens there.
    qsizetype sepLastChar = sepLen - 1;
    while (sepLastChar > 0 && (uchar(sep_[sepLastChar]) & 0xC0) == 0x80)
        --sepLastChar;
    const qsizetype quoteLen = quote_.size();
    ProgressTicker ticker(progress, device_ ? streamSize_ : n_, kProgressInterval);
    qsizetype nextTick = kProgressInterval;

    while (x_ < n_) {
        skipPlainText();
        if (failed_)
            return failure();
        if (x_ >= n_)
            break;
        if (x_ >= nextTick) {
            nextTick = x_ + kProgressInterval;
            if (!ticker.tick(device_ ? std::max<qint64>(kProgressInterval, device_->pos() - streamStart_)
                                     : x_)) {
                finish();
                return CsvParseEnd::Stopped;
            }
        }
        if (matches(x_, sep_)) {
            if (i_ >= cols_ - 1)
                ++cols_;
            storeValue(x_);
            y_ = x_ + sepLen;
            x_ += sepLastChar;
            ++i_;
        }
        if (const qsizetype le = lineEndAt(x_)) {
            if (j_ > rows_ - 3)
                ++rows_;
            storeValue(x_);
            finishRow();
            y_ = x_ + le;
            x_ += le - 1;
            i_ = 1;
            ++j_;
        }
        if (quoteLen > 0 && matches(x_, quote_)) {
            const qsizetype k = findClosingQuote(x_ + quoteLen);
            if (k >= 0) {
                // Text before the opening quote, and an earlier quoted part of the same cell, are dropped.
                if (vEnd_ > vBegin_)
                    cellDropped_ = true;
                else
                    noteDropped(y_, x_);
                vBegin_ = x_ + quoteLen;
                vEnd_ = k;
                y_ = k + quoteLen;
                x_ = k + quoteLen - 1;
            }
        }
        // Is this the last position? A stream may learn that only by reading on.
        if (x_ + 1 >= end_)
            fill(x_ + 2);
        if (failed_)
            return failure();
        // Text from a file ends with a line break even when the file does not: that last line end
        // comes after the loop.
        if (x_ == n_ - 1 && !endsWithoutLineBreak())
            storeValue(x_ + 1);
        ++x_;
    }
    if (endsWithoutLineBreak()) {
        if (j_ > rows_ - 3)
            ++rows_;
        storeValue(n_);
        finishRow();
        i_ = 1;
        ++j_;
        y_ = n_ + 2;
        storeValue(n_ + 2);
    }
    finish();
    if (progress.stopped())
        return CsvParseEnd::Stopped;
    progress.setPercent(100);
    return CsvParseEnd::Done;
}

} // namespace

bool parseCsvUtf8(QByteArrayView text, QByteArrayView separator, QByteArrayView quote, CsvLineEnds lineEnds,
                  Grid& grid, ProgressSink& progress, CsvParseReport* report) {
    CsvParser parser(separator.isEmpty() ? QByteArrayView(";") : separator, quote, lineEnds, grid);
    parser.setText(text);
    const bool done = parser.run(progress) == CsvParseEnd::Done;
    if (report)
        *report = parser.report();
    return done;
}

CsvParseEnd parseCsvStream(QIODevice& device, qint64 size, CsvStreamEncoding encoding,
                           QByteArrayView separator, QByteArrayView quote, Grid& grid, ProgressSink& progress,
                           QString& errorText, qsizetype chunkSize, CsvParseReport* report) {
    CsvParser parser(separator.isEmpty() ? QByteArrayView(";") : separator, quote, CsvLineEnds::Any, grid);
    parser.setStream(device, size, chunkSize, encoding);
    const CsvParseEnd end = parser.run(progress);
    errorText = parser.readError();
    if (report)
        *report = parser.report();
    return end;
}

bool LoadCSVStringToStringGridTable(const QString& str, const QString& separator, const QString& container,
                                    Grid& grid, ProgressSink& progress) {
    const QByteArray text = text::toUtf8Lossless(str);
    const QByteArray sep = text::toUtf8Lossless(separator.isEmpty() ? QStringLiteral(";") : separator);
    const QByteArray quote = text::toUtf8Lossless(container);
    progress.start();
    progress.setPercent(0);
    const bool done = parseCsvUtf8(text, sep, quote, CsvLineEnds::CrLfOnly, grid, progress);
    progress.finish();
    return done;
}

} // namespace gridora::app
