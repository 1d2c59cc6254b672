#pragma once

#include "app/grid.h"
#include "app/grid_selection.h"
#include "app/page_allocator.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <string>
#include <vector>

namespace gridora::app {
class ProgressSink;
}

namespace gridora::product {

// How the selected cells are cut into entries; the values are the project file's members of "F43_RB1".
enum class WordSplitMode {
    Words = 1,       // "Разбивать ячейки на слова": runs of letters and digits
    WholeValues = 2, // "Значения ячеек целиком"
    Words2 = 3, // "Разбивать ячейки на слова (2)": "-", "_", "+" and "." belong to words
    Separated = 4, // "Разделенные": the pieces between separators
};

struct WordFrequencySettings {
    WordSplitMode mode = WordSplitMode::Words;
    bool onlyRussian = false;                // "Только русские" rather than "Все слова"
    QString separator = QStringLiteral(","); // "{br}" stands for a line break
    friend bool operator==(const WordFrequencySettings&, const WordFrequencySettings&) = default;
};

struct WordCount {
    QString entry;
    int count = 0;
    friend bool operator==(const WordCount&, const WordCount&) = default;
};

// Counts entries by a hash; lists them from the most frequent down, earlier-counted first among equals.
// The entries' texts live in one buffer and the table of slots is open-addressed, so counting a word
// that was seen before allocates nothing.
class WordCounter {
public:
    void add(QStringView entry) { add(entry, 1, hashOf(entry)); }
    // Adds the entries of a counter that counted later text, in its order of first occurrence.
    void addAll(const WordCounter& later);
    // The listing; the counter is left empty (its table is let go before the listing's strings are made,
    // and its texts and entries chunk by chunk while they are made, so the two are never held at once).
    QList<WordCount> takeListing();
    bool isEmpty() const { return entryCount_ == 0; }
    int size() const { return entryCount_; }
    // A buffer the split functions lower words into before counting them.
    std::u16string& scratch() { return scratch_; }

private:
    // An entry's text lies in one of the text chunks, which never move.
    struct Entry {
        const char16_t* text = nullptr;
        int length = 0;
        int count = 0;
    };
    // A slot of the table: the entry's hash beside its index, so that a probe passing other entries
    // reads no entry, and a rehash needs no entry at all.
    struct Slot {
        quint32 hash = 0;
        int entry = -1;
    };
    // FNV-1a over the UTF-16 units: entries are short, and Qt's string hash costs more than the table.
    static quint32 hashOf(QStringView entry) {
        quint32 h = 2166136261u;
        for (QChar c : entry)
            h = (h ^ c.unicode()) * 16777619u;
        return h ^ (h >> 15);
    }
    // Entries and texts grow in chunks rather than by reallocation: a doubling array leaves its old
    // copies behind as holes in the heap, which at half a million entries cost more than the entries.
    static constexpr int kEntryChunkShift = 14;
    static constexpr size_t kTextChunkUnits = size_t(1) << 18;
    Entry& entryAt(int index) {
        return entryChunks_[size_t(index) >> kEntryChunkShift]
                           [size_t(index) & ((1u << kEntryChunkShift) - 1)];
    }
    const Entry& entryAt(int index) const { return const_cast<WordCounter*>(this)->entryAt(index); }
    static QStringView textOf(const Entry& e) { return QStringView(e.text, e.length); }
    void add(QStringView entry, int count, quint32 hash);
    void appendEntry(QStringView entry, int count);
    void rehash(size_t slotCount);

    std::vector<std::vector<char16_t, app::PageAllocator<char16_t>>> textChunks_;
    char16_t* textNext_ = nullptr; // where the next text goes in the last chunk
    size_t textChunkLeft_ = 0;
    std::vector<std::vector<Entry, app::PageAllocator<Entry>>> entryChunks_; // in order of first occurrence
    int entryCount_ = 0;
    std::vector<Slot, app::PageAllocator<Slot>> slots_; // a power of two long, at most half full
    std::u16string scratch_;
};

// The entries of one text for each split mode, added to the counter. With onlyRussian an entry enters
// only when it is made of Russian letters and blanks (ISOnlyRUSCharsInString).
void ExtractF43WordsData(QStringView Title1, bool onlyRussian, WordCounter& counter);
void ExtractF43WordsData2(QStringView Title1, bool onlyRussian, WordCounter& counter);
void ExtractF43WordsData3(QStringView Title1, QStringView PhrasesSep, bool onlyRussian, WordCounter& counter);

struct WordFrequencyResult {
    QList<WordCount> entries;
    bool stopped = false; // the listing holds what was counted before the stop
};

// The count over the selected cells of a table (row by row, each row left to right).
WordFrequencyResult UPDateWordsData(const app::Grid& grid, const app::GridSelection& selection,
                                    const WordFrequencySettings& settings, app::ProgressSink& progress);

// The texts the result list copies: entries, entries followed by "|", or "entry - count", joined by CR LF.
enum class WordCopyForm { Entries, EntriesWithBar, EntriesWithCounts };
QString wordEntriesText(const QList<WordCount>& entries, const QList<int>& indexes, WordCopyForm form);
// Indexes of the entries that are colour words (or, with colours false, that are not).
QList<int> colourWordIndexes(const QList<WordCount>& entries, bool colours);

} // namespace gridora::product
