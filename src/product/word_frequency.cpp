/*
 * Counts how often each entry occurs in a selected rectangle of cells and returns the entries
 * sorted by count. UPDateWordsData clips the selection to the grid and hands rows to a RowCounter,
 * which decodes each cell, cuts it by the chosen mode and feeds the pieces to a WordCounter. A
 * large selection is shared among threads, one RowCounter and one WordCounter each, and the
 * counters are merged in row order so that ties sort as in a single pass. Lowered pieces are views
 * into the counter's scratch buffer, so each must be counted before the next one is lowered.
 * takeListing comes last and empties the counter.
 */
#include "product/word_frequency.h"

#include "app/progress.h"
#include "product/color_words.h"
#include "product/title_chars.h"
#include "product/title_words.h"
#include "text/string_core.h"
#include "text/utf8_lossless.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace gridora::product {

namespace {

bool passesFilter(QStringView entry, bool onlyRussian) {
    return !onlyRussian || ISOnlyRUSCharsInString(entry);
}

// The piece lowered by unit with "ё" as "е", in the counter's scratch buffer.
QStringView lowerNoYo(QStringView piece, WordCounter& counter) {
    std::u16string& out = counter.scratch();
    out.resize(size_t(piece.size()));
    // Lowering unit by unit keeps the length, so the view can reuse piece.size(). It holds only
    // until the next piece is lowered with the same counter.
    for (qsizetype k = 0; k < piece.size(); ++k)
        out[size_t(k)] = foldYo(QChar(text::lowerUnit(piece[k].unicode()))).unicode();
    return QStringView(out.data(), piece.size());
}

// Drops one dot at most: "шт." becomes "шт", "a.." becomes "a.", and a lone "." becomes empty,
// which the callers skip.
QStringView chopFinalDot(QStringView entry) {
    return entry.endsWith(QLatin1Char('.')) ? entry.chopped(1) : entry;
}

// isTitleWordChar for every UTF-16 unit, worked out once.
class WordCharTable {
public:
    WordCharTable() {
        for (int u = 0; u < 0x10000; ++u)
            if (isTitleWordChar(QChar(char16_t(u))))
                bits_[size_t(u) >> 6] |= quint64(1) << (u & 63);
    }
    bool operator()(QChar c) const { return (bits_[c.unicode() >> 6] >> (c.unicode() & 63)) & 1; }

private:
    // 65536 units at 64 bits a word make 1024 words, so operator() needs no range check. Unit 65
    // ("A"), for instance, is bit 1 of word 1.
    std::array<quint64, 1024> bits_{};
};

const WordCharTable& wordChars() {
    // Built on first use. The initialisation of a local static is thread-safe, so several workers
    // may arrive here at once, and afterwards the table is only read.
    static const WordCharTable table;
    return table;
}

// Words run over word characters; in the second way of splitting also over "-", "_", "+" and ".".
void scanWords(QStringView text, bool onlyRussian, bool words2, WordCounter& counter) {
    const WordCharTable& isWordChar = wordChars();
    auto continues = [&](QChar c) {
        return isWordChar(c) || (words2 && (c == u'-' || c == u'_' || c == u'+' || c == u'.'));
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // A run has to begin with a word character; the four extra signs can only continue one.
        // With words2, "-A-b." starts at "A", runs to the end as "a-b." and is counted as "a-b".
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && continues(text[end]))
            ++end;
        QStringView word = lowerNoYo(text.mid(i, end - i), counter);
        i = end;
        if (words2)
            word = chopFinalDot(word);
        if (!word.isEmpty() && passesFilter(word, onlyRussian))
            counter.add(word);
    }
}

// Cuts the cells of rows [from, to) of the selection's columns into entries.
class RowCounter {
public:
    // Keeps references to the grid, the settings and the separator, which must outlive it. The
    // decoder and buffers change with every cell, so two threads must not share one RowCounter.
    RowCounter(const app::Grid& grid, int left, int right, const WordFrequencySettings& settings,
               const QString& separator)
        : grid_(grid), left_(left), right_(right), settings_(settings), separator_(separator),
          separatorBreaks_(separator.contains(QLatin1Char('\r')) || separator.contains(QLatin1Char('\n'))) {}

    void countRow(int row, WordCounter& counter) {
        const app::GridRow& cells = grid_.row(row);
        for (int col = left_; col <= right_; ++col) {
            // Grid columns are numbered from 1 here and a row's cells from 0. The caller clamps
            // left to at least 1, so the index can't go negative.
            const QByteArrayView utf8 = cells.utf8(col - 1);
            if (utf8.isEmpty())
                continue;
            const QStringView cell = decode(utf8);
            switch (settings_.mode) {
            case WordSplitMode::Words:
                ExtractF43WordsData(cell, settings_.onlyRussian, counter);
                break;
            case WordSplitMode::Words2:
                ExtractF43WordsData2(cell, settings_.onlyRussian, counter);
                break;
            case WordSplitMode::Separated:
                // A cell's lines may end in a lone LF when it came from elsewhere.
                if (separatorBreaks_)
                    ExtractF43WordsData3(text::lineBreaksToCrLf(cell), separator_, settings_.onlyRussian,
                                         counter);
                else
                    ExtractF43WordsData3(cell, separator_, settings_.onlyRussian, counter);
                break;
            // Whole values keep "ё" and a final dot, unlike the other three modes; they are only
            // trimmed by ClearStringTails and lowered.
            case WordSplitMode::WholeValues: {
                const QStringView entry = lowerByUnit(text::ClearStringTails(cell), counter);
                if (!entry.isEmpty() && passesFilter(entry, settings_.onlyRussian))
                    counter.add(entry);
                break;
            }
            }
        }
    }

private:
    // The cell's text as GridRow::text() gives it, decoded into a buffer kept from cell to cell.
    QStringView decode(QByteArrayView utf8) {
        // Stored surrogates (0xED) and a leading byte-order mark need the lossless decoder.
        if (utf8.startsWith("\xEF\xBB\xBF") || utf8.contains('\xED')) {
            // Kept in a member because the returned view points into it; the view holds until the
            // next cell is decoded.
            special_ = text::fromUtf8Lossless(utf8);
            return special_;
        }
        // Every UTF-8 byte gives at most one UTF-16 unit.
        if (buffer_.size() < size_t(utf8.size()))
            buffer_.resize(size_t(utf8.size()));
        // ASCII and two-byte sequences (Latin and Cyrillic letters) inline; a cell with anything else
        // goes through Qt's decoder.
        const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
        const auto* e = p + utf8.size();
        QChar* out = buffer_.data();
        while (p != e) {
            // The letter "ё" is the bytes D1 91: (0x11 << 6) | 0x11 gives 0x451. Lead bytes C0 and
            // C1 would be overlong forms, so they are left to Qt's decoder, as is a sequence cut
            // short by the end of the cell.
            if (*p < 0x80) {
                *out++ = QChar(*p++);
            } else if (*p >= 0xC2 && *p <= 0xDF && e - p >= 2 && (p[1] & 0xC0) == 0x80) {
                *out++ = QChar(char16_t(((p[0] & 0x1F) << 6) | (p[1] & 0x3F)));
                p += 2;
            } else {
                // Decodes the whole cell again from the start of the buffer, overwriting the units
                // already written inline.
                const QChar* end = decoder_.appendToBuffer(buffer_.data(), utf8);
                return QStringView(buffer_.data(), end - buffer_.data());
            }
        }
        return QStringView(buffer_.data(), out - buffer_.data());
    }

    static QStringView lowerByUnit(QStringView text, WordCounter& counter) {
        std::u16string& out = counter.scratch();
        out.resize(size_t(text.size()));
        for (qsizetype k = 0; k < text.size(); ++k)
            out[size_t(k)] = text::lowerUnit(text[k].unicode());
        return QStringView(out.data(), text.size());
    }

    const app::Grid& grid_;
    int left_;
    int right_;
    const WordFrequencySettings& settings_;
    const QString& separator_;
    bool separatorBreaks_;
    // Stateless, so an incomplete sequence at the end of one cell isn't carried over into the
    // next.
    QStringDecoder decoder_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    std::vector<QChar> buffer_;
    QString special_;
};

// Below this many cells one thread counts; above, each thread counts a run of rows and the counters
// are added up in row order, which keeps the order of first occurrence.
constexpr qint64 kCellsPerThread = 20000;

} // namespace

// Probes linearly from hash & mask until it meets the same entry or a free slot. The table is at
// most half full, so a free slot exists and the loop ends. With 4096 slots the 2049th entry makes
// 4098 > 4096 and doubles the table to 8192.
void WordCounter::add(QStringView entry, int count, quint32 hash) {
    if (slots_.empty())
        rehash(4096);
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        Slot& s = slots_[slot];
        if (s.entry < 0) {
            // The slot takes entryCount_ as the index before appendEntry raises it. The reference
            // s dangles once rehash has replaced the table, so nothing may use it after that.
            s = {hash, entryCount_};
            appendEntry(entry, count);
            if (size_t(entryCount_) * 2 > slots_.size())
                rehash(slots_.size() * 2);
            return;
        }
        // Different texts can share a 32-bit hash, so a match is confirmed by length and then by
        // the units themselves.
        if (s.hash == hash) {
            Entry& e = entryAt(s.entry);
            if (e.length == entry.size() &&
                std::equal(entry.begin(), entry.end(), e.text,
                           [](QChar a, char16_t b) { return a.unicode() == b; })) {
                e.count += count;
                return;
            }
        }
    }
}

// Copies the text, so the caller's scratch buffer is free again afterwards. A text never spans two
// chunks: when the current one has too little room, its rest stays unused and a new chunk begins,
// made larger than 262144 units if the text itself is longer.
void WordCounter::appendEntry(QStringView entry, int count) {
    const size_t length = size_t(entry.size());
    if (length > textChunkLeft_) {
        const size_t units = std::max(kTextChunkUnits, length);
        textChunks_.emplace_back(units);
        textNext_ = textChunks_.back().data();
        textChunkLeft_ = units;
    }
    char16_t* text = textNext_;
    std::copy(entry.utf16(), entry.utf16() + length, text);
    textNext_ += length;
    textChunkLeft_ -= length;
    // True at entry 0, 16384, 32768 and so on, when the previous entry chunk is full or none
    // exists yet.
    if ((size_t(entryCount_) & ((1u << kEntryChunkShift) - 1)) == 0)
        entryChunks_.emplace_back(size_t(1) << kEntryChunkShift);
    entryAt(entryCount_) = {text, int(length), count};
    ++entryCount_;
}

// slotCount must be a power of two, because the mask replaces a modulo, and must leave free slots
// for the probing. Entries are already distinct, so they are placed by their stored hash without
// comparing texts.
void WordCounter::rehash(size_t slotCount) {
    // Holds the new, empty table until the swap, and the previous one after it.
    std::vector<Slot, app::PageAllocator<Slot>> old(slotCount, Slot{});
    old.swap(slots_);
    const size_t mask = slotCount - 1;
    for (const Slot& s : old) {
        if (s.entry < 0)
            continue;
        size_t slot = s.hash & mask;
        while (slots_[slot].entry >= 0)
            slot = (slot + 1) & mask;
        slots_[slot] = s;
    }
}

// Entries known here keep their place and new ones are appended, so counters must be merged in the
// order of the text they counted. Two counters of 3000 entries each need 12000 slots, so a table
// of 8192 grows to 16384. The sum ignores shared entries and is therefore an upper bound, and add
// never has to rehash during the loop.
void WordCounter::addAll(const WordCounter& later) {
    // Sized once for both tables' entries.
    size_t slotCount = std::max<size_t>(slots_.size(), 4096);
    while (slotCount < (size_t(entryCount_) + size_t(later.entryCount_)) * 2)
        slotCount *= 2;
    if (slotCount != slots_.size())
        rehash(slotCount);
    for (int i = 0; i < later.entryCount_; ++i) {
        const QStringView text = textOf(later.entryAt(i));
        add(text, later.entryAt(i).count, hashOf(text));
    }
}

QList<WordCount> WordCounter::takeListing() {
    // Swapping with a temporary gives the memory back, which clear() would not do, since it keeps
    // the capacity.
    decltype(slots_)().swap(slots_);
    const size_t n = size_t(entryCount_);
    // The listing's order as entry indexes, taken while the counts are at hand.
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int(i);
    // Stable, so entries with equal counts stay in order of first occurrence. Afterwards order[p]
    // is the index of the entry that belongs at position p.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return entryAt(a).count > entryAt(b).count; });
    // The strings are made in order of first occurrence, which is the order the texts and entries were
    // stored in, so each chunk goes back to the system as soon as the strings have passed it: the
    // counter's own memory and the listing's are never held whole at once.
    QList<WordCount> list;
    list.reserve(qsizetype(n));
    size_t textChunk = 0;
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entryAt(int(i));
        // An empty entry may have a null text pointer that lies in no chunk, and searching for it
        // would run past the last one.
        if (e.length > 0) {
            while (e.text < textChunks_[textChunk].data() ||
                   e.text >= textChunks_[textChunk].data() + textChunks_[textChunk].size())
                decltype(textChunks_)::value_type().swap(textChunks_[textChunk++]);
        }
        list.append({textOf(e).toString(), e.count});
        // After entry 16383, i + 1 is 16384 and chunk 0 is released. This has to follow the
        // append, which still reads e from that chunk.
        if (((i + 1) & ((size_t(1) << kEntryChunkShift) - 1)) == 0)
            decltype(entryChunks_)::value_type().swap(entryChunks_[i >> kEntryChunkShift]);
    }
    *this = WordCounter();
    // Then into the listing's order in place, one cycle of the permutation at a time (a position taken
    // is marked in `order`).
    for (size_t start = 0; start < n; ++start) {
        if (order[start] < 0)
            continue;
        WordCount held = std::move(list[qsizetype(start)]);
        for (size_t at = start;;) {
            const size_t from = size_t(order[at]);
            order[at] = -1;
            if (from == start) {
                list[qsizetype(at)] = std::move(held);
                break;
            }
            list[qsizetype(at)] = std::move(list[qsizetype(from)]);
            at = from;
        }
    }
    return list;
}

void ExtractF43WordsData(QStringView Title1, bool onlyRussian, WordCounter& counter) {
    scanWords(Title1, onlyRussian, false, counter);
}

void ExtractF43WordsData2(QStringView Title1, bool onlyRussian, WordCounter& counter) {
    scanWords(Title1, onlyRussian, true, counter);
}

void ExtractF43WordsData3(QStringView Title1, QStringView PhrasesSep, bool onlyRussian,
                          WordCounter& counter) {
    // An empty separator would match at every position without moving from forward, and the loop
    // would not end.
    if (PhrasesSep.isEmpty())
        return;
    qsizetype from = 0;
    // A text ending in the separator gets one more pass with an empty piece, which is skipped.
    // Blanks around pieces stay: "a, B." split at "," gives "a" and " b".
    while (from <= Title1.size()) {
        qsizetype at = Title1.indexOf(PhrasesSep, from);
        if (at < 0)
            at = Title1.size();
        const QStringView piece = chopFinalDot(lowerNoYo(Title1.mid(from, at - from), counter));
        if (!piece.isEmpty() && passesFilter(piece, onlyRussian))
            counter.add(piece);
        from = at + PhrasesSep.size();
    }
}

WordFrequencyResult UPDateWordsData(const app::Grid& grid, const app::GridSelection& selection,
                                    const WordFrequencySettings& settings, app::ProgressSink& progress) {
    WordFrequencyResult result;
    progress.start();
    progress.setPercent(0);
    WordCounter counter;
    QString separator = settings.separator.isEmpty() ? QStringLiteral(",") : settings.separator;
    // The CR LF form matches the line breaks countRow gives a cell when the separator contains a
    // break.
    separator.replace(QLatin1String("{br}"), QLatin1String("\r\n"));

    if (!selection.isEmpty()) {
        // Row 0 and column 0 are never counted, even when the selection includes them. Bounds that
        // end up crossed give zero rows or columns, and so an empty listing.
        const int top = std::max(1, selection.top);
        const int bottom = std::min(grid.rowCount() - 1, selection.bottom);
        const int left = std::max(1, selection.left);
        const int right = std::min(grid.colCount() - 1, selection.right);
        const int rows = std::max(0, bottom - top + 1);
        const qint64 cells = qint64(rows) * std::max(0, right - left + 1);
        // 50000 cells give two threads, and fewer than 40000 give one. hardware_concurrency may
        // return 0, so the upper bound is raised to 1 to keep the clamp valid.
        const int threads = int(std::clamp<qint64>(cells / kCellsPerThread, 1,
                                                   std::max(1u, std::thread::hardware_concurrency())));
        if (threads == 1) {
            RowCounter rowCounter(grid, left, right, settings, separator);
            app::ProgressTicker ticker(progress, rows, 64);
            for (int row = top; row <= bottom; ++row) {
                if (!ticker.tick(row - top)) {
                    result.stopped = true;
                    break;
                }
                rowCounter.countRow(row, counter);
            }
        } else {
            std::vector<WordCounter> counters;
            // Sized before the workers start, so the vector doesn't reallocate under them, and
            // each worker writes only to its own counter without a lock.
            counters.resize(size_t(threads));
            std::atomic<int> done{0};
            std::atomic<bool> stop{false};
            std::atomic<int> running{threads};
            auto work = [&](int part) {
                RowCounter rowCounter(grid, left, right, settings, separator);
                // Each part ends where the next begins: 10 rows from row 1 over three threads give
                // 1–3, 4–6 and 7–10. The product is taken in 64 bits so that it can't overflow an
                // int.
                const int from = top + int(qint64(rows) * part / threads);
                const int to = top + int(qint64(rows) * (part + 1) / threads);
                for (int row = from; row < to; ++row) {
                    // Looks at the stop flag and reports progress only at rows divisible by 256,
                    // to keep the shared atomics out of the inner loop. Rows are reported in
                    // advance, so done can exceed the row count and is capped where it is read.
                    if ((row & 255) == 0) {
                        if (stop.load(std::memory_order_relaxed))
                            break;
                        done.fetch_add(256, std::memory_order_relaxed);
                    }
                    rowCounter.countRow(row, counters[size_t(part)]);
                }
                running.fetch_sub(1);
            };
            std::vector<std::thread> workers;
            for (int t = 0; t < threads; ++t)
                workers.emplace_back(work, t);
            // Only the calling thread touches progress; the workers just change atomics. rows
            // can't be 0 here, since more than one thread needs at least 40000 cells.
            while (running.load() > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                progress.setPercent(int(std::min<qint64>(done.load(), rows) * 100 / rows));
                if (progress.stopped()) {
                    // Each worker ends at its next row divisible by 256 or at the end of its part,
                    // so a stopped listing covers the first rows of each part rather than one
                    // unbroken run.
                    stop.store(true);
                    result.stopped = true;
                }
            }
            // The counters may be read only after the joins, and a std::thread destroyed while
            // still joinable would terminate the program.
            for (std::thread& w : workers)
                w.join();
            // Part 0 holds the topmost rows, so the merge starts from it and goes on downwards.
            counter = std::move(counters[0]);
            for (size_t t = 1; t < counters.size(); ++t) {
                counter.addAll(counters[t]);
                counters[t] = WordCounter(); // its memory goes back before the next one is added
            }
        }
    }
    result.entries = counter.takeListing();
    progress.setPercent(100);
    progress.finish();
    return result;
}

QString wordEntriesText(const QList<WordCount>& entries, const QList<int>& indexes, WordCopyForm form) {
    QStringList lines;
    for (int i : indexes) {
        // Indexes outside the list are skipped silently; the others keep the order of indexes,
        // repeats included.
        if (i < 0 || i >= entries.size())
            continue;
        const WordCount& e = entries[i];
        switch (form) {
        case WordCopyForm::Entries:
            lines.append(e.entry);
            break;
        case WordCopyForm::EntriesWithBar:
            lines.append(e.entry + QLatin1Char('|'));
            break;
        case WordCopyForm::EntriesWithCounts:
            lines.append(e.entry + QLatin1String(" - ") + QString::number(e.count));
            break;
        }
    }
    return lines.join(QLatin1String("\r\n"));
}

QList<int> colourWordIndexes(const QList<WordCount>& entries, bool colours) {
    QList<int> indexes;
    for (int i = 0; i < entries.size(); ++i)
        if ((GETColorCode(entries[i].entry) > 0) == colours)
            indexes.append(i);
    return indexes;
}

} // namespace gridora::product
