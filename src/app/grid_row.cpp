/*
 * Reads and builds table rows kept in one buffer: a 32-bit cell count, then for each cell the
 * offset where its bytes end, then the UTF-8 bytes back to back. The cells "ab", "" and "c" give
 * the words 3, 2, 2, 3 and the bytes "abc". The editing methods are const and return a row, so the
 * caller has to store the result. Inserting, removing, moving and truncating go through
 * GridRowBuilder, while withTexts and withOneText write the buffer themselves and must keep the
 * same layout and the rule that the last stored cell is not empty.
 */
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
    // Writing nothing past the end changes nothing, because the trailing empty cells would not be
    // stored anyway.
    if (index >= length() && newText.isEmpty())
        return *this;
    const CellText change{index, newText};
    return withTexts(&change, 1);
}

GridRow GridRow::withOneText(int index, QByteArrayView utf8) const {
    // The row keeps its length: the offsets before the cell stay, those from it on move by the change
    // of its size, and the bytes are copied in three blocks.
    const int n = length();
    // The index must lie inside the row, and the last cell must not become empty, since nothing is
    // trimmed here. Putting "xyz" into cell 1 of "ab", "cd", "e" gives begin 2, end 4 and newSize
    // 3, so the ends 2, 4, 5 become 2, 5, 6.
    const quint32 begin = index == 0 ? 0 : endOffset(index - 1);
    const quint32 end = endOffset(index);
    const quint32 total = endOffset(n - 1);
    const quint32 newSize = quint32(utf8.size());
    QByteArray buffer(kWord * (1 + n) + (total - (end - begin)) + newSize, Qt::Uninitialized);
    char* words = buffer.data();
    // Copies the cell count and the end offsets before the changed cell in one go; the loop below
    // writes the others.
    std::memcpy(words, buffer_.constData(), size_t(kWord * (1 + index)));
    for (int i = index; i < n; ++i) {
        const quint32 moved = endOffset(i) - (end - begin) + newSize;
        std::memcpy(words + kWord * (1 + i), &moved, kWord);
    }
    char* out = words + kWord * (1 + n);
    const char* old = cellData();
    std::memcpy(out, old, begin);
    out += begin;
    if (newSize > 0)
        std::memcpy(out, utf8.data(), newSize);
    out += newSize;
    std::memcpy(out, old + end, total - end);
    return GridRow(std::move(buffer));
}

// The changes must be sorted by index without repeats: the last one is taken as the furthest, and
// the loops below pass through them once with a single cursor.
GridRow GridRow::withTexts(const CellText* changes, qsizetype count) const {
    if (count == 0)
        return *this;
    // The new texts, encoded one after another into a buffer the thread keeps.
    thread_local QByteArray encoded;
    // encodedEnds[k] is where the text of change k ends in `encoded`, the same scheme as in a row.
    thread_local QList<quint32> encodedEnds;
    encoded.resize(0);
    encodedEnds.resize(0);
    for (qsizetype k = 0; k < count; ++k) {
        text::appendUtf8Lossless(encoded, changes[k].text);
        encodedEnds.append(quint32(encoded.size()));
    }
    const int oldCount = length();
    // The short way is open only when the length cannot change. Emptying the last cell may uncover
    // more empty ones: clearing "c" in "a", "", "c" leaves a row of length 1.
    if (count == 1 && changes[0].index < oldCount && (changes[0].index < oldCount - 1 || !encoded.isEmpty()))
        return withOneText(changes[0].index, encoded);
    const int cells = std::max(oldCount, changes[count - 1].index + 1);
    auto oldSize = [&](int i) -> quint32 {
        if (i >= oldCount)
            return 0;
        return endOffset(i) - (i == 0 ? 0 : endOffset(i - 1));
    };
    auto newSize = [&](qsizetype k) { return encodedEnds[k] - (k == 0 ? 0 : encodedEnds[k - 1]); };
    // Trailing empty cells are not stored: the new length is the last non-empty cell's column.
    int kept = cells;
    qsizetype lastChange = count - 1;
    // Walks back over the cells and the changes together and stops at the first cell that will
    // hold bytes, by its new size if it is changed and by its old size otherwise.
    while (kept > 0) {
        const int i = kept - 1;
        while (lastChange >= 0 && changes[lastChange].index > i)
            --lastChange;
        const bool changed = lastChange >= 0 && changes[lastChange].index == i;
        if ((changed ? newSize(lastChange) : oldSize(i)) != 0)
            break;
        --kept;
    }
    if (kept == 0)
        return GridRow();
    // The new row's cell sizes, summed first so that its buffer is allocated once at its exact size.
    auto sizeAt = [&](int i, qsizetype& next) {
        if (next < count && changes[next].index == i)
            return newSize(next++);
        return oldSize(i);
    };
    quint32 total = 0;
    // sizeAt moves this cursor on, so cells must be asked for in rising order, and the cursor goes
    // back to 0 before each pass.
    qsizetype k = 0;
    for (int i = 0; i < kept; ++i)
        total += sizeAt(i, k);
    QByteArray buffer(kWord * (1 + kept) + total, Qt::Uninitialized);
    char* words = buffer.data();
    const quint32 keptCount = quint32(kept);
    std::memcpy(words, &keptCount, kWord);
    quint32 end = 0;
    k = 0;
    for (int i = 0; i < kept; ++i) {
        end += sizeAt(i, k);
        std::memcpy(words + kWord * (1 + i), &end, kWord);
    }
    // The cells: runs of unchanged cells copied in one block each, the new texts between them.
    char* out = buffer.data() + kWord * (1 + kept);
    const char* old = cellData();
    int i = 0;
    k = 0;
    while (i < kept) {
        if (k < count && changes[k].index == i) {
            const quint32 from = k == 0 ? 0 : encodedEnds[k - 1];
            std::memcpy(out, encoded.constData() + from, newSize(k));
            out += newSize(k);
            ++k;
            ++i;
            continue;
        }
        const int runEnd = std::min(kept, k < count ? changes[k].index : kept);
        // A run may reach past the old row when a change lies further right. With 2 old cells and
        // a change at index 5, cells 0 and 1 are copied, and 2 to 4 need no bytes, only their
        // repeated end offsets.
        const int copyEnd = std::min(runEnd, oldCount);
        if (copyEnd > i) {
            const quint32 begin = i == 0 ? 0 : endOffset(i - 1);
            const quint32 size = endOffset(copyEnd - 1) - begin;
            std::memcpy(out, old + begin, size);
            out += size;
        }
        i = runEnd;
    }
    return GridRow(std::move(buffer));
}

GridRow GridRow::withInsertedCells(int index, int count) const {
    const int n = length();
    if (index >= n || count <= 0)
        return *this;
    GridRowBuilder b;
    for (int i = 0; i < n; ++i) {
        // The empty cells go in front of the old cell at `index`, which moves right by `count`
        // with all that follow it.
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
    // The views point into this row's own bytes, which stay unchanged until build has copied them.
    // Places past the old length remain empty views.
    QList<QByteArrayView> cells(count);
    for (int i = 0; i < n; ++i)
        cells[i] = utf8(i);
    const QByteArrayView moved = cells[from];
    cells.remove(from);
    // `to` is the final position, counted after the removal: moving cell 0 of a, b, c to 2 leaves
    // b, c and then gives b, c, a.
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
    // The end is recorded for an empty cell as well; without it the later cells would slip one
    // column left.
    ends_.append(quint32(bytes_.size()));
}

void GridRowBuilder::append(QStringView text) {
    text::appendUtf8Lossless(bytes_, text);
    ends_.append(quint32(bytes_.size()));
}

// Produces the row and empties the builder, so the same builder can go on to the next row.
GridRow GridRowBuilder::build() {
    // Trailing empty cells are not stored, so a row's length is its last used column.
    qsizetype n = ends_.size();
    // A cell is empty when its end equals the one before it: the ends 2, 2, 3, 3 are cut to 2, 2,
    // 3, and the empty cell in the middle stays.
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
