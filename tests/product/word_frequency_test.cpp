#include "product/word_frequency.h"

#include "../app/grid_fixture.h"
#include "app/progress.h"

#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::product;

namespace {

QStringList entriesOf(const QList<WordCount>& list) {
    QStringList out;
    for (const WordCount& w : list)
        out.append(w.entry + u"="_qs + QString::number(w.count));
    return out;
}

QStringList count(const QStringList& cells, WordSplitMode mode, bool onlyRussian = false,
                  const QString& separator = u","_qs) {
    app::Grid grid = gridWithRows({cells});
    WordFrequencySettings settings;
    settings.mode = mode;
    settings.onlyRussian = onlyRussian;
    settings.separator = separator;
    app::NullProgress progress;
    const WordFrequencyResult result =
        UPDateWordsData(grid, {1, 1, int(cells.size()), 1}, settings, progress);
    EXPECT_FALSE(result.stopped);
    return entriesOf(result.entries);
}

class StopAfterRows final : public app::ProgressSink {
public:
    void setPercent(int) override { ++calls_; }
    bool stopped() const override { return calls_ >= 2; }

private:
    int calls_ = 0;
};

} // namespace

TEST(WordFrequency, EachModeCutsCellsIntoItsEntries) {
    using M = WordSplitMode;
    const struct {
        QStringList cells;
        M mode;
        bool onlyRussian;
        QString separator;
        QStringList expected;
    } cases[] = {
        // hyphenated words: parts in mode 1, one word in mode 2; mode 2 drops one final dot
        {{u"Wi-Fi роутер."_qs}, M::Words, false, u","_qs, {u"wi=1"_qs, u"fi=1"_qs, u"роутер=1"_qs}},
        {{u"Wi-Fi роутер.. 5.0 a_b+"_qs},
         M::Words2,
         false,
         u","_qs,
         {u"wi-fi=1"_qs, u"роутер.=1"_qs, u"5.0=1"_qs, u"a_b+=1"_qs}},
        // words never run from one cell into the next
        {{u"стол"_qs, u"дуб"_qs}, M::Words, false, u","_qs, {u"стол=1"_qs, u"дуб=1"_qs}},
        // "ё" is "е" for words and pieces but not for whole values
        {{u"Ёлка елка"_qs}, M::Words, false, u","_qs, {u"елка=2"_qs}},
        {{u"Ёлка,елка"_qs}, M::Separated, false, u","_qs, {u"елка=2"_qs}},
        {{u" Ёлка "_qs, u"елка"_qs}, M::WholeValues, false, u","_qs, {u"ёлка=1"_qs, u"елка=1"_qs}},
        // pieces keep their blanks; one final dot goes
        {{u"красный, синий,синий.,синий"_qs},
         M::Separated,
         false,
         u","_qs,
         {u"синий=2"_qs, u"красный=1"_qs, u" синий=1"_qs}},
        {{u"a\r\nb\nb"_qs}, M::Separated, false, u"{br}"_qs, {u"b=2"_qs, u"a=1"_qs}},
        {{u"a;b"_qs}, M::Separated, false, u""_qs, {u"a;b=1"_qs}}, // empty separator is ","
        // only Russian: a word with a Latin letter or a digit is not listed
        {{u"Стол oak 120 стол2 большой"_qs}, M::Words, true, u","_qs, {u"стол=1"_qs, u"большой=1"_qs}},
        {{u"Стол дуб"_qs, u"Oak"_qs, u"Ёлка"_qs}, M::WholeValues, true, u","_qs, {u"стол дуб=1"_qs}},
        {{u"  "_qs, u""_qs}, M::WholeValues, false, u","_qs, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(count(c.cells, c.mode, c.onlyRussian, c.separator), c.expected)
            << c.cells.join(u" | "_qs).toStdString();
}

TEST(WordFrequency, ListsMostFrequentFirstInOrderOfFirstSight) {
    WordCounter counter;
    for (const QString& w : {u"b"_qs, u"a"_qs, u"a"_qs, u"c"_qs, u"a"_qs, u"a"_qs, u"a"_qs, u"c"_qs, u"b"_qs})
        counter.add(w);
    EXPECT_EQ(entriesOf(counter.listing()), (QStringList{u"a=5"_qs, u"b=2"_qs, u"c=2"_qs}));
}

TEST(WordFrequency, CountsOnlyTheSelectedCellsOfTheGrid) {
    app::Grid grid = gridWithRows({
        {u"стол"_qs, u"стол дуб"_qs, u"дуб"_qs},
        {u"стул"_qs, u"стол"_qs, u"сосна"_qs},
        {u"шкаф"_qs, u"шкаф"_qs, u"шкаф"_qs},
    });
    app::NullProgress progress;
    WordFrequencySettings settings;
    EXPECT_EQ(entriesOf(UPDateWordsData(grid, {2, 1, 3, 2}, settings, progress).entries),
              (QStringList{u"стол=2"_qs, u"дуб=2"_qs, u"сосна=1"_qs}));
    EXPECT_TRUE(UPDateWordsData(grid, {}, settings, progress).entries.isEmpty());
    // a selection reaching beyond the grid reads what there is
    EXPECT_EQ(UPDateWordsData(grid, {1, 3, 500, 900}, settings, progress).entries.size(), 1);
}

TEST(WordFrequency, AStopKeepsWhatWasCounted) {
    app::Grid grid(3, 1001);
    for (int row = 1; row <= 1000; ++row)
        grid.setCellAtColRow(1, row, u"стол"_qs);
    StopAfterRows stopper;
    const WordFrequencyResult result = UPDateWordsData(grid, {1, 1, 1, 1000}, {}, stopper);
    EXPECT_TRUE(result.stopped);
    ASSERT_EQ(result.entries.size(), 1);
    EXPECT_GT(result.entries.first().count, 0);
    EXPECT_LT(result.entries.first().count, 1000);
}

TEST(WordFrequency, CopiesAndColourSelections) {
    const QList<WordCount> entries = {{u"черный"_qs, 5}, {u"стол"_qs, 3}, {u"green"_qs, 1}};
    EXPECT_EQ(wordEntriesText(entries, {0, 2}, WordCopyForm::Entries), u"черный\r\ngreen"_qs);
    EXPECT_EQ(wordEntriesText(entries, {1}, WordCopyForm::EntriesWithBar), u"стол|"_qs);
    EXPECT_EQ(wordEntriesText(entries, {0, 1, 7}, WordCopyForm::EntriesWithCounts),
              u"черный - 5\r\nстол - 3"_qs);
    EXPECT_EQ(colourWordIndexes(entries, true), (QList<int>{0, 2}));
    EXPECT_EQ(colourWordIndexes(entries, false), (QList<int>{1}));
}
