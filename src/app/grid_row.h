#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace gridora::app {

// One row of a table: the texts of its cells from column 1 on, packed into one implicitly shared
// buffer (a cell count, the end offset of every cell, then the cells as lossless UTF-8). Copying a
// row shares the buffer, so a copy of a whole table costs one reference per row. A row never stores
// trailing empty cells: its length is the column of its last non-empty cell.
class GridRow {
public:
    GridRow() = default;
    static GridRow fromTexts(const QStringList& texts);

    int length() const;
    bool isEmpty() const { return buffer_.isEmpty(); }
    // index 0 is column 1; out of range reads as empty
    QString text(int index) const;
    QByteArrayView utf8(int index) const;
    bool cellIsEmpty(int index) const { return utf8(index).isEmpty(); }
    QStringList texts() const;

    GridRow withText(int index, QStringView text) const;
    GridRow withInsertedCells(int index, int count) const;
    GridRow withRemovedCells(int index, int count) const;
    GridRow withMovedCell(int from, int to) const;
    GridRow truncated(int length) const;

    qsizetype byteSize() const { return buffer_.size(); }
    bool sharesBufferWith(const GridRow& other) const {
        return !buffer_.isEmpty() && buffer_.constData() == other.buffer_.constData();
    }

private:
    friend class GridRowBuilder;
    explicit GridRow(QByteArray buffer) : buffer_(std::move(buffer)) {}
    quint32 endOffset(int index) const;
    const char* cellData() const;

    QByteArray buffer_;
};

// Builds a row cell by cell without decoding: loaders append the UTF-8 they parsed.
class GridRowBuilder {
public:
    void appendUtf8(const char* data, qsizetype size);
    void appendUtf8(QByteArrayView bytes) { appendUtf8(bytes.data(), bytes.size()); }
    void append(QStringView text);
    void appendEmpty() { appendUtf8(nullptr, 0); }
    int count() const { return int(ends_.size()); }
    GridRow build(); // resets the builder for the next row

private:
    QList<quint32> ends_;
    QByteArray bytes_;
};

} // namespace gridora::app
