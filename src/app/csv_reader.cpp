#include "app/csv_reader.h"

#include "text/utf8_lossless.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace gridora::app {

namespace {

constexpr qint64 kProgressInterval = qint64(1) << 16;

class CsvParser {
public:
    CsvParser(QByteArrayView text, QByteArrayView sep, QByteArrayView quote, CsvLineEnds lineEnds, Grid& grid)
        : s_(reinterpret_cast<const uchar*>(text.data())), n_(text.size()), sep_(sep), quote_(quote),
          any_(lineEnds == CsvLineEnds::Any), grid_(grid) {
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

    bool run(ProgressSink& progress, const std::function<void(qsizetype)>& release);

private:
    bool matches(qsizetype at, QByteArrayView what) const {
        return at + what.size() <= n_ && s_[at] == uchar(what[0]) &&
               std::memcmp(s_ + at, what.data(), size_t(what.size())) == 0;
    }
    qsizetype lineEndAt(qsizetype x) const {
        if (s_[x] == '\r')
            return x + 1 < n_ && s_[x + 1] == '\n' ? 2 : (any_ ? 1 : 0);
        return any_ && s_[x] == '\n' ? 1 : 0;
    }
    qsizetype findQuote(qsizetype from) const;
    qsizetype findClosingQuote(qsizetype k) const;
    void storeValue(qsizetype x); // the pending quoted value, else the raw text from Y to x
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

    const uchar* s_;
    qsizetype n_;
    QByteArrayView sep_;
    QByteArrayView quote_;
    bool any_;
    Grid& grid_;
    std::array<bool, 256> interesting_{};
    std::array<bool, 256> cellSpecial_{};

    int i_ = 1, j_ = 1;
    int cols_ = 0, rows_ = 0;
    qsizetype y_ = 0;
    qsizetype vBegin_ = 0, vEnd_ = 0; // the pending quoted value; none when empty
    GridRowBuilder row_;
    qsizetype rowBytes_ = 0;
    QByteArray scratch_;
};

qsizetype CsvParser::findQuote(qsizetype from) const {
    while (from < n_) {
        const void* hit = std::memchr(s_ + from, uchar(quote_[0]), size_t(n_ - from));
        if (!hit)
            return -1;
        const qsizetype p = static_cast<const uchar*>(hit) - s_;
        if (matches(p, quote_))
            return p;
        from = p + 1;
    }
    return -1;
}

// From k on: a doubled quote is skipped, a single one closes the value. -1 when none closes it.
qsizetype CsvParser::findClosingQuote(qsizetype k) const {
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

void CsvParser::storeValue(qsizetype x) {
    if (vEnd_ > vBegin_)
        storeCell(vBegin_, vEnd_);
    else
        storeCell(y_, std::max(y_, x));
    vBegin_ = vEnd_ = 0;
}

void CsvParser::storeCell(qsizetype begin, qsizetype end) {
    const uchar* p = s_ + begin;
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
    qsizetype at = begin + first;
    qsizetype copied = at;
    while (at < end) {
        const uchar c = s_[at];
        if (!cellSpecial_[c]) {
            ++at;
            continue;
        }
        if (q > 0 && at + 2 * q <= end && matches(at, quote_) && matches(at + q, quote_)) {
            scratch_.append(reinterpret_cast<const char*>(s_ + copied), at - copied + q);
            at += 2 * q;
            copied = at;
        } else if (any_ && (c == '\r' || c == '\n')) {
            scratch_.append(reinterpret_cast<const char*>(s_ + copied), at - copied);
            scratch_.append("\r\n", 2);
            at += (c == '\r' && at + 1 < end && s_[at + 1] == '\n') ? 2 : 1;
            copied = at;
        } else {
            ++at;
        }
    }
    scratch_.append(reinterpret_cast<const char*>(s_ + copied), end - copied);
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

bool CsvParser::run(ProgressSink& progress, const std::function<void(qsizetype)>& release) {
    if (n_ == 0)
        return !progress.stopped();
    // Text from a file ends with a line break even when the file does not: that last line end comes
    // after the loop.
    const bool virtualLineEnd = any_ && s_[n_ - 1] != '\r' && s_[n_ - 1] != '\n';
    const qsizetype lastPos = virtualLineEnd ? n_ + 1 : n_ - 1;
    const qsizetype skipLimit = n_ - 1;
    const qsizetype sepLen = sep_.size();
    const qsizetype quoteLen = quote_.size();
    ProgressTicker ticker(progress, n_, kProgressInterval);
    qsizetype nextTick = kProgressInterval;

    qsizetype x = 0;
    while (x < n_) {
        while (x < skipLimit && !interesting_[s_[x]])
            ++x;
        if (x >= nextTick) {
            nextTick = x + kProgressInterval;
            if (!ticker.tick(x)) {
                finish();
                return false;
            }
            if (release)
                release(vEnd_ > vBegin_ ? std::min(vBegin_, y_) : y_);
        }
        if (matches(x, sep_)) {
            if (i_ >= cols_ - 1)
                ++cols_;
            storeValue(x);
            y_ = x + sepLen;
            x += sepLen - 1;
            ++i_;
        }
        if (const qsizetype le = lineEndAt(x)) {
            if (j_ > rows_ - 3)
                ++rows_;
            storeValue(x);
            finishRow();
            y_ = x + le;
            x += le - 1;
            i_ = 1;
            ++j_;
        }
        if (quoteLen > 0 && matches(x, quote_)) {
            const qsizetype k = findClosingQuote(x + quoteLen);
            if (k >= 0) {
                vBegin_ = x + quoteLen;
                vEnd_ = k;
                y_ = k + quoteLen;
                x = k + quoteLen - 1;
            }
        }
        if (x == lastPos)
            storeValue(x + 1);
        ++x;
    }
    if (virtualLineEnd) {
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
    return !progress.stopped();
}

} // namespace

bool parseCsvUtf8(QByteArrayView text, QByteArrayView separator, QByteArrayView quote, CsvLineEnds lineEnds,
                  Grid& grid, ProgressSink& progress, const std::function<void(qsizetype)>& release) {
    const QByteArrayView sep = separator.isEmpty() ? QByteArrayView(";") : separator;
    CsvParser parser(text, sep, quote, lineEnds, grid);
    return parser.run(progress, release);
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
