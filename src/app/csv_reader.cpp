#include "app/csv_reader.h"

#include "app/byte_scan.h"
#include "app/file_text_io.h"
#include "app/heap_growth.h"
#include "app/system_error_text.h"
#include "app/thread_team.h"
#include "text/cp1251_codec.h"
#include "text/utf8_lossless.h"

#include <QIODevice>

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace gridora::app {

namespace {

constexpr qint64 kProgressInterval = qint64(1) << 16;
// The text ahead of a parse on several threads is cut into about this many blocks per thread, so that a
// thread that finishes early takes another block instead of waiting for the slowest.
constexpr int kBlocksPerThread = 4;
constexpr qsizetype kUnknownLength = std::numeric_limits<qsizetype>::max() / 4;

// A row a block parse produced, with the number of cells its line wrote (trailing empty ones included,
// which the merge with a prepared grid needs).
struct BlockRow {
    GridRow cells;
    int written = 0;
};

// The rows one block of a parse on several threads produced, with its column count and dropped text.
struct BlockResult {
    std::vector<BlockRow> rows;
    int cols = 0;
    CsvParseReport report;
};

// [from, to) of the bytes at s in `parts` parts that each begin where a character begins: a sequence that
// starts in one part never runs into the next unless it is broken, and then its own part finds that.
std::vector<qsizetype> characterParts(const uchar* s, qsizetype from, qsizetype to, int parts);

// A byte set of up to four values, the unused places repeating the first.
ByteSet4 byteSet(std::initializer_list<uchar> values) {
    uchar v[4];
    int n = 0;
    for (const uchar b : values)
        v[n++] = b;
    for (int k = n; k < 4; ++k)
        v[k] = v[0];
    return {v[0], v[1], v[2], v[3]};
}

// The dialect, run over a window of the text: the whole text when it is in memory, or a piece of a
// stream that moves on as the parse does, keeping only what an unfinished cell or an open quote still
// needs. Positions are offsets in the whole text.
class CsvParser {
public:
    CsvParser(QByteArrayView sep, QByteArrayView quote, CsvLineEnds lineEnds, Grid& grid)
        : CsvParser(sep, quote, lineEnds, grid, grid.colCount(), grid.rowCount()) {}
    // A parser for one block of a parallel parse, starting with the column count of the whole parse. It
    // never reads the grid, which the rows of an earlier window are being placed into meanwhile.
    CsvParser(QByteArrayView sep, QByteArrayView quote, CsvLineEnds lineEnds, Grid& grid, int cols, int rows)
        : sep_(sep), quote_(quote), any_(lineEnds == CsvLineEnds::Any), grid_(grid), cols_(cols),
          rows_(rows) {
        const uchar s0 = uchar(sep_[0]);
        const bool quoted = !quote_.isEmpty();
        const uchar q0 = quoted ? uchar(quote_[0]) : s0;
        interesting_ = byteSet({s0, '\r', any_ ? uchar('\n') : uchar('\r'), q0});
        hasCellSpecial_ = quoted || any_;
        if (any_)
            cellSpecial_ = quoted ? byteSet({q0, '\r', '\n'}) : byteSet({'\r', '\n'});
        else
            cellSpecial_ = byteSet({q0});
        quoteStops_ = any_ ? byteSet({q0, '\r', '\n'}) : byteSet({q0});
        // After a separator the dialect stands on its last character, not its last byte: a quote that
        // is that character opens there.
        sepLastChar_ = sep_.size() - 1;
        while (sepLastChar_ > 0 && (uchar(sep_[sepLastChar_]) & 0xC0) == 0x80)
            --sepLastChar_;
    }
    // Several cores for the parse, where the dialect allows it: a one-byte separator and quote that are
    // neither a line break nor each other, and the line ends of a file. The grid's counts must also
    // be the usual ones (at least 2 columns and 3 rows), so that the counts of blocks combine simply.
    void setThreads(CsvParseThreads threads) {
        // Each thread holds a block of text ahead in memory, so a machine with many cores uses some.
        constexpr int kMostThreads = 16;
        const int count =
            threads.threads > 0 ? threads.threads : std::min(ThreadTeam::coreCount(), kMostThreads);
        const auto lineBreak = [](char c) { return c == '\r' || c == '\n'; };
        parallel_ = count > 1 && any_ && sep_.size() == 1 && quote_.size() <= 1 && !lineBreak(sep_[0]) &&
                    (quote_.isEmpty() || (!lineBreak(quote_[0]) && quote_[0] != sep_[0])) && cols_ >= 2 &&
                    rows_ >= 3;
        threadCount_ = count;
        blockSize_ = std::max<qsizetype>(threads.blockSize, 1);
        // The first block is parsed on this thread, which reports progress as it goes: a stop asked at
        // once is seen before the first lines ahead go to the threads.
        parallelFrom_ = blockSize_;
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
    // Parses a block of whole lines that starts a row outside quotes and ends with a line break, as
    // the same lines parse inside the whole text, into `out`; rows are counted from 1.
    void runBlock(std::vector<BlockRow>& out);
    QString readError() const { return readError_; }
    const CsvParseReport& report() const { return report_; }

private:
    uchar at(qsizetype x) const { return w_[x - base_]; }
    // Makes the text up to (not including) `upTo` available; false when the text ends before. A read
    // that failed fails the parse only once the parse needs bytes it did not bring.
    bool fill(qsizetype upTo) {
        while (end_ < upTo && end_ < n_ && !readFailed_)
            refill(upTo - end_);
        if (end_ < upTo && readFailed_)
            failed_ = true;
        return end_ >= upTo;
    }
    void refill(qsizetype wanted);
    // validateUtf8Range over window offsets, shared out among the threads when they are there.
    qsizetype validate(qsizetype from, qsizetype to, qsizetype size);
    // How far the bytes read may be used once they are checked for UTF-8 (a sequence cut at the
    // window's end waits for the next piece), and the check of [validated_, that).
    qsizetype checkableEnd() const;
    void checkRead(qsizetype to);
    void noteChecked(qsizetype next) {
        if (next < 0) {
            notUtf8_ = true;
            readFailed_ = true;
        } else {
            validated_ = base_ + next;
        }
    }
    // What a read of `got` bytes, ending at end_, tells: the text's end, or the device's error.
    void noteRead(qint64 got);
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
    qsizetype findQuote(qsizetype from, bool& sawBreak);
    qsizetype findClosingQuote(qsizetype k);
    void skipPlainText();
    void storeValue(qsizetype x); // the pending quoted value, else the raw text from Y to x
    // Notes text in [from, to) that the cell will not keep, unless it is only spaces and tabs.
    void noteDropped(qsizetype from, qsizetype to);
    void storeCell(qsizetype begin, qsizetype end, bool mayNeedChanges);
    // One step of the dialect at x_, which skipPlainText left on a byte some step may act on.
    void visit();
    // Parses the whole lines ahead on several threads when there are enough of them; false when it
    // left them to the one-thread parse.
    bool parseAhead();
    // Places the rows parsed on the threads that wait to be placed.
    void placePending();
    void append(const char* data, qsizetype size) {
        // A row's cells are addressed by 32-bit offsets.
        rowBytes_ += size;
        if (rowBytes_ > qsizetype(0xFFFFFFF0u))
            throw std::length_error("a table row longer than 4 GB");
        row_.appendUtf8(data, size);
    }
    void finishRow();
    void placeRow(int at, GridRow cells, int written);
    void finish();

    QByteArrayView sep_;
    QByteArrayView quote_;
    bool any_;
    Grid& grid_;
    ByteSet4 interesting_{};
    ByteSet4 cellSpecial_{}; // the bytes a stored cell changes: quotes, and line breaks of a file
    ByteSet4 quoteStops_{};  // where the search for a closing quote stops: quotes and line breaks
    bool hasCellSpecial_ = false;
    qsizetype sepLastChar_ = 0;
    bool parallel_ = false;
    int threadCount_ = 1;
    qsizetype blockSize_ = 0;
    qsizetype parallelFrom_ = 0;
    // Held while the team runs: its threads fill the table with new rows together.
    std::optional<WideHeapGrowth> heapGrowth_;
    std::unique_ptr<ThreadTeam> team_;
    std::vector<BlockRow>* blockRows_ = nullptr; // a block parse keeps its rows here
    // Rows parsed on the threads, from grid row pendingRow_ on, placed while the next window is parsed.
    std::vector<BlockResult> pending_;
    int pendingRow_ = 0;
    bool deferCheck_ = false; // a read leaves the UTF-8 check to the first pass on the threads
    QByteArray spare_;        // the next window, read while the blocks of this one are parsed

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
    bool readFailed_ = false;
    bool notUtf8_ = false;
    QString readError_;

    qsizetype x_ = 0;
    int i_ = 1, j_ = 1;
    int cols_ = 0, rows_ = 0;
    qsizetype y_ = 0;
    qsizetype lineStart_ = 0; // where the current line began: nothing of it is parsed while x_ stands there
    qsizetype vBegin_ = 0, vEnd_ = 0; // the pending quoted value; none when empty
    GridRowBuilder row_;
    qsizetype rowBytes_ = 0;
    QByteArray scratch_;
    bool cellDropped_ = false;
    bool rawSpecial_ = false;    // the raw text of the pending cell holds a byte storeCell changes
    bool quotedSpecial_ = false; // the pending quoted value holds a doubled quote or a line break
    CsvParseReport report_;
};

std::vector<qsizetype> characterParts(const uchar* s, qsizetype from, qsizetype to, int parts) {
    std::vector<qsizetype> bounds(size_t(parts) + 1);
    bounds[0] = from;
    bounds[size_t(parts)] = to;
    for (int k = 1; k < parts; ++k) {
        qsizetype b = std::max(bounds[size_t(k) - 1], from + (to - from) / parts * k);
        for (int skip = 0; skip < 3 && b < to && (s[b] & 0xC0) == 0x80; ++skip)
            ++b;
        bounds[size_t(k)] = b;
    }
    return bounds;
}

qsizetype CsvParser::validate(qsizetype from, qsizetype to, qsizetype size) {
    constexpr qsizetype kPartBytes = qsizetype(1) << 18;
    const int parts = team_ ? int(std::min<qsizetype>(team_->size(), (to - from) / kPartBytes)) : 1;
    if (parts < 2)
        return validateUtf8Range(w_, from, to, size);
    // Parts begin where a character begins: a sequence that starts in one part never runs into the next
    // unless it is broken, and then its own part finds that.
    const std::vector<qsizetype> bounds = characterParts(w_, from, to, parts);
    std::vector<qsizetype> results(static_cast<size_t>(parts));
    team_->run(parts, [&](int k) {
        results[size_t(k)] = validateUtf8Range(w_, bounds[size_t(k)], bounds[size_t(k) + 1], size);
    });
    for (const qsizetype r : results)
        if (r < 0)
            return -1;
    return *std::max_element(results.begin(), results.end());
}

// Reads the next piece: `chunk_` bytes, or the `wanted` ones when more (the lines ahead of a parse on
// several threads), so that little is left over to move when the window moves on.
void CsvParser::refill(qsizetype wanted) {
    if (!device_) {
        readFailed_ = true;
        return;
    }
    // Everything from the earliest position the parse can still look at stays.
    qsizetype keep = std::min({x_, y_, validated_, end_});
    if (vEnd_ > vBegin_)
        keep = std::min(keep, vBegin_);
    const qsizetype kept = end_ - keep;
    const qsizetype piece = std::max(chunk_, wanted);
    const qsizetype room = ansi_ ? 3 * chunk_ : piece; // a Windows-1251 byte is up to 3 UTF-8 bytes
    // Sized to what this read needs; a cell kept over many reads grows it by doubling.
    if (kept + room > window_.size())
        window_.resize(kept > room ? std::max(window_.size() * 2, kept + room) : kept + room);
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
        got = device_->read(data + kept, std::min<qint64>(piece, n_ - end_));
    }
    w_ = reinterpret_cast<const uchar*>(data);
    noteRead(got);
    if (ansi_) {
        validated_ = end_;
        return;
    }
    if (!deferCheck_)
        checkRead(checkableEnd());
}

void CsvParser::noteRead(qint64 got) {
    if (got <= 0) {
        if (got < 0)
            readError_ = russianSystemErrorText(0, device_->errorString(), QStringLiteral("ошибка чтения"),
                                                FileAccess::Reading);
        // The end of the text (or of what can be read of it: a file may also have shrunk meanwhile).
        n_ = end_;
        readFailed_ = got < 0;
    } else {
        end_ += got;
    }
    if (end_ == n_ && n_ > 0)
        lastByte_ = at(n_ - 1);
}

qsizetype CsvParser::checkableEnd() const {
    if (!device_)
        return end_;
    if (ansi_ || notUtf8_)
        return validated_;
    return end_ == n_ ? end_ : std::max(validated_, end_ - 3);
}

void CsvParser::checkRead(qsizetype to) {
    if (device_ && !ansi_ && !notUtf8_ && validated_ < to)
        noteChecked(validate(validated_ - base_, to - base_, end_ - base_));
}

// The next quote from `from` on; `sawBreak` is set when a line break of a file stands before it (once
// it is set, only quotes are looked for).
qsizetype CsvParser::findQuote(qsizetype from, bool& sawBreak) {
    const uchar first = uchar(quote_[0]);
    while (!failed_) {
        if (from >= end_ && !fill(from + 1))
            return -1;
        const uchar* start = w_ + (from - base_);
        const uchar* stop = w_ + (end_ - base_);
        const uchar* hit = sawBreak
                               ? static_cast<const uchar*>(std::memchr(start, first, size_t(stop - start)))
                               : findFirstOf(start, stop, quoteStops_);
        if (!hit || hit == stop) {
            from = end_;
            continue;
        }
        const qsizetype p = from + (hit - start);
        const uchar c = *hit;
        if (c == first && matches(p, quote_))
            return p;
        if (c == '\r' || c == '\n')
            sawBreak = true;
        from = p + 1;
    }
    return -1;
}

// From k on: a doubled quote is skipped, a single one closes the value. -1 when none closes it.
// quotedSpecial_ tells whether the value holds a doubled quote or a line break.
qsizetype CsvParser::findClosingQuote(qsizetype k) {
    const qsizetype q = quote_.size();
    bool special = !any_; // without a file's line breaks only doubled quotes count
    bool doubled = false;
    for (;;) {
        const qsizetype p = findQuote(k, special);
        if (p < 0)
            return -1;
        if (!matches(p + q, quote_)) {
            quotedSpecial_ = doubled || (any_ && special);
            return p;
        }
        doubled = true;
        k = p + 2 * q;
    }
}

// Moves x_ over text that no step can act on, up to the text's last position at most.
void CsvParser::skipPlainText() {
    for (;;) {
        const qsizetype limit = std::min(end_, n_ - 1);
        const uchar* p = findFirstOf(w_ + (x_ - base_), w_ + (limit - base_), interesting_);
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
        storeCell(vBegin_, vEnd_, quotedSpecial_);
    } else {
        storeCell(y_, std::max(y_, x), rawSpecial_);
    }
    vBegin_ = vEnd_ = 0;
    rawSpecial_ = false;
    if (cellDropped_) {
        cellDropped_ = false;
        if (report_.droppedCells++ == 0)
            report_.firstDroppedRow = j_;
    }
}

// The scan that found the cell's ends also told whether it may hold a byte to change; only then is
// it looked through again.
void CsvParser::storeCell(qsizetype begin, qsizetype end, bool mayNeedChanges) {
    end = std::min(end, end_);
    if (end <= begin) {
        append(nullptr, 0);
        return;
    }
    const uchar* p = w_ + (begin - base_);
    const qsizetype len = end - begin;
    if (!mayNeedChanges || !hasCellSpecial_) {
        append(reinterpret_cast<const char*>(p), len);
        return;
    }
    const qsizetype first = findFirstOf(p, p + len, cellSpecial_) - p;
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
        pos = findFirstOf(p + pos, p + len, cellSpecial_) - p;
        if (pos >= len)
            break;
        const uchar c = p[pos];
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
    if (blockRows_) {
        blockRows_->push_back({row_.build(), written});
        return;
    }
    placeRow(j_, row_.build(), written);
}

void CsvParser::placeRow(int at, GridRow cells, int written) {
    // The grid grows a chunk of rows at a time (growing never moves the rows it has), so a loaded table
    // holds no more row places than it needs.
    constexpr int kGrowRows = 1024;
    if (at >= grid_.rowCount())
        grid_.setRowCount(std::max({at + 1, rows_, grid_.rowCount() + kGrowRows}));
    const GridRow& old = grid_.row(at);
    if (old.isEmpty()) {
        grid_.setRow(at, std::move(cells));
        return;
    }
    // A grid that already held text keeps the cells right of the ones this line wrote.
    GridRowBuilder merged;
    const int count = std::max(written, old.length());
    for (int k = 0; k < count; ++k)
        merged.appendUtf8(k < written ? cells.utf8(k) : old.utf8(k));
    grid_.setRow(at, merged.build());
}

void CsvParser::placePending() {
    int at = pendingRow_;
    for (BlockResult& result : pending_)
        for (BlockRow& row : result.rows)
            placeRow(at++, std::move(row.cells), row.written);
    pending_.clear();
}

void CsvParser::finish() {
    placePending();
    finishRow();
    grid_.setRowCount(std::max(rows_, j_ + 1));
    if (cols_ > grid_.colCount())
        grid_.setColCount(cols_);
}

void CsvParser::visit() {
    const qsizetype sepLen = sep_.size();
    const qsizetype quoteLen = quote_.size();
    bool acted = false;
    if (matches(x_, sep_)) {
        if (i_ >= cols_ - 1)
            ++cols_;
        storeValue(x_);
        y_ = x_ + sepLen;
        x_ += sepLastChar_;
        ++i_;
        acted = true;
    }
    if (const qsizetype le = lineEndAt(x_)) {
        if (j_ > rows_ - 3)
            ++rows_;
        storeValue(x_);
        finishRow();
        y_ = lineStart_ = x_ + le;
        x_ += le - 1;
        i_ = 1;
        ++j_;
        acted = true;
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
            acted = true;
        }
    }
    // A byte no step took stays in the cell's raw text; storeCell then looks the text through.
    if (!acted && hasCellSpecial_ && x_ >= y_ && x_ < end_ && cellSpecial_.contains(at(x_)))
        rawSpecial_ = true;
    // Is this the last position? A stream may learn that only by reading on.
    if (x_ + 1 >= end_)
        fill(x_ + 2);
    if (failed_)
        return;
    // Text from a file ends with a line break even when the file does not: that last line end
    // comes after the loop. A block's last line break is not the text's.
    if (!blockRows_ && x_ == n_ - 1 && !endsWithoutLineBreak())
        storeValue(x_ + 1);
    ++x_;
}

CsvParseEnd CsvParser::run(ProgressSink& progress) {
    auto failure = [&] {
        finish();
        return notUtf8_ ? CsvParseEnd::NotUtf8 : CsvParseEnd::ReadError;
    };
    if (n_ == 0 || !fill(1))
        return failed_ ? failure() : (progress.stopped() ? CsvParseEnd::Stopped : CsvParseEnd::Done);
    ProgressTicker ticker(progress, device_ ? streamSize_ : n_, kProgressInterval);
    qsizetype nextTick = kProgressInterval;
    const auto position = [&] {
        return device_ ? std::max<qint64>(kProgressInterval, device_->pos() - streamStart_) : x_;
    };

    while (x_ < n_) {
        // At the start of a row, the whole lines ahead may go to several threads.
        if (parallel_ && x_ >= parallelFrom_ && x_ == lineStart_ && parseAhead()) {
            nextTick = x_ + kProgressInterval;
            if (!ticker.tick(position())) {
                finish();
                return CsvParseEnd::Stopped;
            }
            continue;
        }
        skipPlainText();
        if (failed_)
            return failure();
        if (x_ >= n_)
            break;
        if (x_ >= nextTick) {
            nextTick = x_ + kProgressInterval;
            if (!ticker.tick(position())) {
                finish();
                return CsvParseEnd::Stopped;
            }
        }
        visit();
        if (failed_)
            return failure();
    }
    if (readFailed_)
        return failure();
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

void CsvParser::runBlock(std::vector<BlockRow>& out) {
    blockRows_ = &out;
    while (x_ < n_) {
        skipPlainText();
        if (x_ >= n_)
            break;
        visit();
    }
    finishRow();
}

bool CsvParser::parseAhead() {
    const qsizetype window = qsizetype(threadCount_) * kBlocksPerThread * blockSize_;
    parallelFrom_ = x_ + window; // when the lines ahead stay on one thread, they do until there
    if (!team_) {
        heapGrowth_.emplace();
        team_ = std::make_unique<ThreadTeam>(threadCount_);
    }
    // A failed read is left to the one-thread parse, which fails where it needs what was not read. What
    // is read here is checked for UTF-8 by the first pass below.
    if (!readFailed_) {
        deferCheck_ = true;
        fill(x_ + window + 2);
        deferCheck_ = false;
    }
    failed_ = false;
    // Only bytes that pass the check, and never the text's last one: its line end is the one-thread
    // parse's.
    const qsizetype checkTo = checkableEnd();
    const qsizetype limit = std::min({end_, n_, checkTo}) - 1;
    const qsizetype regionEnd = std::min(limit, x_ + window);
    const qsizetype available = regionEnd - x_;
    if (available < 2 * blockSize_) {
        checkRead(checkTo);
        placePending();
        return false;
    }
    const int parts =
        int(std::min<qsizetype>(qsizetype(threadCount_) * kBlocksPerThread, available / blockSize_));
    const uchar q0 = quote_.isEmpty() ? 0 : uchar(quote_[0]);
    const ByteSet4 stops = quote_.isEmpty() ? byteSet({'\r', '\n'}) : byteSet({q0, '\r', '\n'});
    const uchar* const text = w_ - base_; // text position -> byte

    // First pass, one part per task: the UTF-8 check of the bytes read since the last one, and the
    // quotes in each part of the region, with the first and last place where a line ends with an even
    // and with an odd number of quotes counted from the part's start. A line end is the byte after LF,
    // or after a CR that no LF follows. Both parts of a task cover nearly the same bytes, which are
    // then read from memory once.
    struct PartScan {
        qsizetype quotes = 0;
        qsizetype first[2] = {-1, -1};
        qsizetype last[2] = {-1, -1};
        qsizetype checked = 0;
    };
    const bool checking = device_ && validated_ < checkTo;
    const std::vector<qsizetype> scanParts = characterParts(text, x_, regionEnd, parts);
    const std::vector<qsizetype> checkParts =
        checking ? characterParts(text, validated_, checkTo, parts) : std::vector<qsizetype>();
    std::vector<PartScan> scans(size_t(parts), PartScan{});
    team_->run(parts, [&](int k) {
        PartScan& scan = scans[size_t(k)];
        if (checking)
            scan.checked = validateUtf8Range(text, checkParts[size_t(k)], checkParts[size_t(k) + 1], end_);
        const uchar* p = text + scanParts[size_t(k)];
        const uchar* const stop = text + scanParts[size_t(k) + 1];
        int parity = 0;
        while ((p = findFirstOf(p, stop, stops)) < stop) {
            const uchar c = *p;
            if (c == q0 && !quote_.isEmpty()) {
                parity ^= 1;
                ++scan.quotes;
            } else if (c == '\n' || p[1] != '\n') {
                const qsizetype at = (p - text) + 1;
                if (scan.first[parity] < 0)
                    scan.first[parity] = at;
                scan.last[parity] = at;
            }
            ++p;
        }
    });
    if (checking) {
        // Each part's check ends where its last sequence ends, which for a part cut short by the
        // characters before it lies past the part's own end: the farthest is where the check got.
        bool valid = true;
        qsizetype checked = validated_;
        for (const PartScan& scan : scans) {
            valid = valid && scan.checked >= 0;
            checked = std::max(checked, scan.checked);
        }
        noteChecked(valid ? checked - base_ : -1);
        // Bytes that are not UTF-8 end the parse where the one-thread parse needs them.
        if (!valid) {
            placePending();
            return false;
        }
    }
    // With a one-byte quote every quote turns the quoted state over (a doubled one inside a value turns
    // it twice), so a line end after an even number of quotes from the row start here ends a row. An
    // opening quote that never closes leaves an odd count from it on, so no cut falls after it.
    std::vector<qsizetype> cuts{x_};
    int parity = 0;
    qsizetype lastCut = -1;
    for (int k = 0; k < parts; ++k) {
        const PartScan& scan = scans[size_t(k)];
        if (k > 0 && scan.first[parity] > cuts.back())
            cuts.push_back(scan.first[parity]);
        if (scan.last[parity] > x_)
            lastCut = scan.last[parity];
        parity ^= int(scan.quotes & 1);
    }
    if (lastCut <= x_) {
        placePending();
        return false;
    }
    while (cuts.back() >= lastCut)
        cuts.pop_back();
    cuts.push_back(lastCut);

    // Second pass: the blocks between the cuts, each parsed on its own. Beside them, one task reads the
    // next window (what this one keeps past the last cut, then the bytes after it) and one places the
    // rows of the previous window, so neither waits for the other.
    const int blocks = int(cuts.size()) - 1;
    std::vector<BlockResult> results(static_cast<size_t>(blocks));
    const int cols = cols_;
    const qsizetype kept = end_ - lastCut;
    const qint64 toRead =
        device_ && !ansi_ && !readFailed_
            ? std::min<qint64>(std::max<qsizetype>(lastCut + window + 2 - end_, 0), n_ - end_)
            : 0;
    qint64 got = 0;
    // The grid grows here, to just the rows placed, so that placing them does not change its shape.
    int pendingEnd = pendingRow_;
    for (const BlockResult& result : pending_)
        pendingEnd += int(result.rows.size());
    if (pendingEnd >= grid_.rowCount())
        grid_.setRowCount(pendingEnd + 1);
    const int extra = 2;
    team_->run(extra + blocks, [&](int k) {
        if (k == 0) {
            if (toRead > 0) {
                spare_.resize(kept + toRead);
                std::memcpy(spare_.data(), text + lastCut, size_t(kept));
                got = device_->read(spare_.data() + kept, toRead);
            }
            return;
        }
        if (k == 1) {
            placePending();
            return;
        }
        k -= extra;
        const qsizetype from = cuts[size_t(k)];
        CsvParser block(sep_, quote_, CsvLineEnds::Any, grid_, cols, rows_);
        block.setText(QByteArrayView(reinterpret_cast<const char*>(text + from), cuts[size_t(k) + 1] - from));
        BlockResult& result = results[size_t(k)];
        block.runBlock(result.rows);
        result.cols = block.cols_;
        result.report = block.report_;
    });
    if (toRead > 0) {
        window_.swap(spare_);
        w_ = reinterpret_cast<const uchar*>(window_.constData());
        base_ = lastCut;
        end_ = lastCut + kept;
        noteRead(got);
    }
    if (end_ >= n_)
        spare_ = QByteArray(); // nothing more to read ahead

    // The rows go in order after the ones placed so far; they are placed while the next blocks are
    // parsed, or before anything else is placed.
    pendingRow_ = j_;
    for (const BlockResult& result : results) {
        const int firstRow = j_;
        j_ += int(result.rows.size());
        cols_ = std::max(cols_, result.cols);
        if (result.report.droppedCells > 0) {
            if (report_.droppedCells == 0)
                report_.firstDroppedRow = firstRow + result.report.firstDroppedRow - 1;
            report_.droppedCells += result.report.droppedCells;
        }
    }
    pending_ = std::move(results);
    rows_ = std::max(rows_, j_ + 2); // the last line parsed was row j_ - 1
    x_ = y_ = lineStart_ = lastCut;
    parallelFrom_ = x_;
    return true;
}

} // namespace

bool parseCsvUtf8(QByteArrayView text, QByteArrayView separator, QByteArrayView quote, CsvLineEnds lineEnds,
                  Grid& grid, ProgressSink& progress, CsvParseReport* report, CsvParseThreads threads) {
    CsvParser parser(separator.isEmpty() ? QByteArrayView(";") : separator, quote, lineEnds, grid);
    parser.setText(text);
    parser.setThreads(threads);
    const bool done = parser.run(progress) == CsvParseEnd::Done;
    if (report)
        *report = parser.report();
    return done;
}

CsvParseEnd parseCsvStream(QIODevice& device, qint64 size, CsvStreamEncoding encoding,
                           QByteArrayView separator, QByteArrayView quote, Grid& grid, ProgressSink& progress,
                           QString& errorText, qsizetype chunkSize, CsvParseReport* report,
                           CsvParseThreads threads) {
    CsvParser parser(separator.isEmpty() ? QByteArrayView(";") : separator, quote, CsvLineEnds::Any, grid);
    parser.setStream(device, size, chunkSize, encoding);
    parser.setThreads(threads);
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
