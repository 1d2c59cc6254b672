#include "app/grid_row.h"

#include "text/utf8_lossless.h"

#include <cstring>

namespace gridora::app {

namespace {
constexpr qsizetype kWord = sizeof(quint32);
} // namespace

QString GridRow::text(int index) const {
    return text::fromUtf8Lossless(utf8(index));
}

QStringList GridRow::texts() const {
    QStringList out;
    const int n = length();
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(text(i));
    return out;
}

GridRow GridRow::fromTexts(const QStringList& texts) {
    GridRowBuilder b;
    for (const QString& t : texts)
        b.append(t);
    return b.build();
}

GridRow GridRow::withText(int index, QStringView newText) const {
    if (index < 0)
        return *this;
    const int n = length();
    if (index >= n && newText.isEmpty())
        return *this;
    GridRowBuilder b;
    const int count = std::max(n, index + 1);
    for (int i = 0; i < count; ++i) {
        if (i == index)
            b.append(newText);
        else
            b.appendUtf8(utf8(i));
    }
    return b.build();
}

GridRow GridRow::withInsertedCells(int index, int count) const {
    const int n = length();
    if (index >= n || count <= 0)
        return *this;
    GridRowBuilder b;
    for (int i = 0; i < n; ++i) {
        if (i == index)
            for (int k = 0; k < count; ++k)
                b.appendEmpty();
        b.appendUtf8(utf8(i));
    }
    return b.build();
}

GridRow GridRow::withRemovedCells(int index, int count) const {
    const int n = length();
    if (index >= n || count <= 0)
        return *this;
    GridRowBuilder b;
    for (int i = 0; i < n; ++i)
        if (i < index || i >= index + count)
            b.appendUtf8(utf8(i));
    return b.build();
}

GridRow GridRow::withMovedCell(int from, int to) const {
    const int n = length();
    if (from == to || (from >= n && to >= n))
        return *this;
    const int count = std::max(n, std::max(from, to) + 1);
    QList<QByteArrayView> cells(count);
    for (int i = 0; i < n; ++i)
        cells[i] = utf8(i);
    const QByteArrayView moved = cells[from];
    cells.remove(from);
    cells.insert(to, moved);
    GridRowBuilder b;
    for (const QByteArrayView& c : cells)
        b.appendUtf8(c);
    return b.build();
}

GridRow GridRow::truncated(int newLength) const {
    if (newLength >= length())
        return *this;
    GridRowBuilder b;
    for (int i = 0; i < newLength; ++i)
        b.appendUtf8(utf8(i));
    return b.build();
}

void GridRowBuilder::appendUtf8(const char* data, qsizetype size) {
    if (size > 0)
        bytes_.append(data, size);
    ends_.append(quint32(bytes_.size()));
}

void GridRowBuilder::append(QStringView text) {
    text::appendUtf8Lossless(bytes_, text);
    ends_.append(quint32(bytes_.size()));
}

GridRow GridRowBuilder::build() {
    // Trailing empty cells are not stored, so a row's length is its last used column.
    qsizetype n = ends_.size();
    while (n > 0 && ends_[n - 1] == (n >= 2 ? ends_[n - 2] : 0))
        --n;
    QByteArray buffer;
    if (n > 0) {
        const qsizetype dataSize = ends_[n - 1];
        // Exactly sized: a growing resize would round the block up to the next power of two.
        buffer = QByteArray(kWord * (1 + n) + dataSize, Qt::Uninitialized);
        char* p = buffer.data();
        const quint32 count = quint32(n);
        std::memcpy(p, &count, kWord);
        std::memcpy(p + kWord, ends_.constData(), kWord * n);
        std::memcpy(p + kWord * (1 + n), bytes_.constData(), dataSize);
    }
    ends_.resize(0); // keeps the capacity for the next row
    bytes_.resize(0);
    return GridRow(std::move(buffer));
}

} // namespace gridora::app
