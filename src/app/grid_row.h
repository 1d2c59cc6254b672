#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace gridora::app {

// One row of a table: the texts of its cells from column 1 on, packed into one implicitly shared
// buffer (a cell count, the end offset of every cell, then the cells as lossless UTF-8). Copying a
// row shares the buffer, so a copy of a whole table costs one reference per row. A row never stores
// trailing empty cells: its length is the column of its last non-empty cell.
class GridRow {
public:
    GridRow() = default;
    static GridRow fromTexts(const QStringList& texts);

    int length() const { return buffer_.isEmpty() ? 0 : int(readWord(buffer_.constData())); }
    bool isEmpty() const { return buffer_.isEmpty(); }
    // index 0 is column 1; out of range reads as empty
    QString text(int index) const;
    QByteArrayView utf8(int index) const {
        if (index < 0 || index >= length())
            return {};
        return cellUtf8(index);
    }
    bool cellIsEmpty(int index) const { return utf8(index).isEmpty(); }
    QStringList texts() const;

    // One changed cell of withTexts(): its index (0 is column 1) and its new text.
    struct CellText {
        int index;
        QStringView text;
    };

    GridRow withText(int index, QStringView text) const;
    // The row with several cells replaced, `changes` in rising index order with no index twice. Only the
    // new texts are encoded; the other cells are copied as they stand, in as few blocks as possible.
    GridRow withTexts(const CellText* changes, qsizetype count) const;
    GridRow withInsertedCells(int index, int count) const;
    GridRow withRemovedCells(int index, int count) const;
    GridRow withMovedCell(int from, int to) const;
    GridRow truncated(int length) const;

    // The cells 0..length()-1 of the row, read from the offsets in one pass; `out` receives length()
    // views into the row's buffer (valid while the row lives).
    template <typename Views> void cellViews(Views& out) const {
        const int n = length();
        out.resize(n);
        const char* data = buffer_.constData() + kWord * (1 + n);
        quint32 begin = 0;
        for (int i = 0; i < n; ++i) {
            const quint32 end = endOffset(i);
            out[i] = QByteArrayView(data + begin, end - begin);
            begin = end;
        }
    }

    // Hints to the processor to bring the row's start (its cell count and offsets) into the cache, for a
    // walk down a column that will read it soon: the rows of a large table lie far apart in memory.
    void prefetch() const { __builtin_prefetch(buffer_.constData()); }
    // The same for one cell's bytes (their first kilobyte); reads the offsets, so best called once
    // prefetch() has had time to bring them in.
    void prefetchCell(int index) const {
        if (index < 0 || index >= length())
            return;
        const QByteArrayView cell = cellUtf8(index);
        constexpr qsizetype kLine = 64, kMost = 1024;
        for (qsizetype at = 0; at < std::min(cell.size(), kMost); at += kLine)
            __builtin_prefetch(cell.data() + at);
    }

    // The bytes of all the cells, one after another without anything between them.
    QByteArrayView cellsUtf8() const {
        const int n = length();
        return n == 0 ? QByteArrayView() : QByteArrayView(cellData(), endOffset(n - 1));
    }

    qsizetype byteSize() const { return buffer_.size(); }
    bool sharesBufferWith(const GridRow& other) const {
        return !buffer_.isEmpty() && buffer_.constData() == other.buffer_.constData();
    }
    // Whether both rows hold the same cell texts: a shared buffer at once, else the packed bytes (the
    // packing of a row's cells is one and the same for the same texts).
    bool sameCells(const GridRow& other) const {
        if (buffer_.constData() == other.buffer_.constData())
            return true;
        const int n = length();
        return n == other.length() && (n == 0 || buffer_ == other.buffer_);
    }

private:
    friend class GridRowBuilder;
    static constexpr qsizetype kWord = sizeof(quint32);
    static quint32 readWord(const char* p) {
        quint32 v;
        std::memcpy(&v, p, kWord);
        return v;
    }
    explicit GridRow(QByteArray buffer) : buffer_(std::move(buffer)) {}
    // withTexts() for one cell inside the row whose new text leaves the row's length as it is.
    GridRow withOneText(int index, QByteArrayView utf8) const;
    quint32 endOffset(int index) const { return readWord(buffer_.constData() + kWord * (1 + index)); }
    const char* cellData() const { return buffer_.constData() + kWord * (1 + length()); }
    // The cell at an index known to be in range.
    QByteArrayView cellUtf8(int index) const {
        const quint32 begin = index == 0 ? 0 : endOffset(index - 1);
        return QByteArrayView(cellData() + begin, endOffset(index) - begin);
    }

    QByteArray buffer_;
};

// Builds a row cell by cell without decoding: loaders append the UTF-8 they parsed.
class GridRowBuilder {
public:
    void appendUtf8(const char* data, qsizetype size);
    void appendUtf8(QByteArrayView bytes) { appendUtf8(bytes.data(), bytes.size()); }
    void append(QStringView text);
    void appendEmpty() { appendUtf8(nullptr, 0); }
    // `count` empty cells at once (a row's gap before its next value).
    void appendEmpty(int count) {
        if (count > 0)
            ends_.insert(ends_.size(), count, quint32(bytes_.size()));
    }
    int count() const { return int(ends_.size()); }
    GridRow build(); // resets the builder for the next row

private:
    QList<quint32> ends_;
    QByteArray bytes_;
};

} // namespace gridora::app
