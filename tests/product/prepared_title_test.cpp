/*
 * Holds the comparison of prepared titles to the answers of the plain one. A TitleComparer is
 * built from a set of rules, prepare() processes each title once, and compare() then works on two
 * prepared titles. Its answer must equal that of CompareTwoTitles for the raw texts under the same
 * rules and limits. This is checked on a fixed list and on generated titles, and a last test looks
 * into the prepared fields themselves.
 */
#include "product/prepared_title.h"
#include "product/title_compare.h"
#include "title_rules_of.h"

#include <gtest/gtest.h>

#include <random>

using namespace gridora::product;

namespace {

// Near-equal titles that can come out differently under small changes: codes with and without a
// hyphen, a Cyrillic letter that looks Latin in "USВ", Ё against Е, a repeated word, colours in
// two languages, and an empty title.
const QStringList kTitles{
    u""_qs,
    u"Смартфон Apple iPhone 12 128GB черный"_qs,
    u"Apple iPhone 12 128GB"_qs,
    u"Apple iPhone 12 128GB черный"_qs,
    u"Смартфон Apple iPhone 12 128 ГБ Black"_qs,
    u"Кабель USB"_qs,
    u"Кабель USВ"_qs,
    u"Фильтр XYZ-1234"_qs,
    u"Фильтр для воды XYZ1234"_qs,
    u"Кружка ABC-123 красная"_qs,
    u"Кружка ABC123 синяя"_qs,
    u"Кружка ABC123"_qs,
    u"Флешка 128GB"_qs,
    u"Флешка 128"_qs,
    u"apple apple iphone"_qs,
    u"apple iphone"_qs,
    u"черный"_qs,
    u"черный чехол"_qs,
    u"чехол"_qs,
    u"Чехол blk"_qs,
    u"Чехол black"_qs,
    u"ЁЛКА зелёная Большая"_qs,
    u"елка большая"_qs,
    u"телефон Samsung A52"_qs,
    u"Смартфон Samsung A52 серый"_qs,
};

struct RuleSet {
    QString replace;
    QString remove;
};

// A replacement line is the old word, a bar and the new word; nothing after the bar removes the
// word. Some rules feed others, such as x to y and y to z, or гб to gb with gb also on the removal
// list, so the result can depend on the order of application.
const RuleSet kRuleSets[] = {
    {{}, {}},
    {u"смартфон|\nтелефон|смартфон\nblk|black\nгб|gb"_qs, u"gb"_qs},
    {u"ёлка|\nsamsung|\nx|y\ny|z"_qs, u"шт\nGB\nчехол"_qs},
};

TEST(PreparedTitle, SameAnswersAsThePlainComparisonOnATableOfPairs) {
    for (const RuleSet& set : kRuleSets) {
        const CompareTitlesRules rules = makeRules(set.replace, set.remove);
        TitleComparer comparer(rules);
        // The rules decide which words survive, so titles are prepared anew for each rule set and
        // compared by the comparer that prepared them.
        std::vector<PreparedTitle> prepared;
        for (const QString& t : kTitles)
            prepared.push_back(comparer.prepare(t));
        // Pairs run in both orders and include a title with itself: 25 × 25 pairs times 150
        // settings gives 93,750 comparisons per rule set.
        for (int i = 0; i < kTitles.size(); ++i)
            for (int k = 0; k < kTitles.size(); ++k)
                for (int words = -1; words <= 3; ++words)
                    for (int sku = -1; sku <= 3; ++sku)
                        for (int minimum : {0, 1, 2, 3, 4, 5}) {
                            const bool plain =
                                CompareTwoTitles(rules, kTitles[i], kTitles[k], words, sku, minimum);
                            const bool fast = comparer.compare(prepared[i], prepared[k], words, sku, minimum);
                            ASSERT_EQ(fast, plain)
                                << kTitles[i].toStdString() << " / " << kTitles[k].toStdString() << " words "
                                << words << " sku " << sku << " min " << minimum << " rules "
                                << set.replace.toStdString();
                        }
    }
}

TEST(PreparedTitle, SameAnswersOnGeneratedTitles) {
    const QStringList vocabulary{u"смартфон"_qs, u"телефон"_qs, u"apple"_qs,  u"Аррlе"_qs, u"чехол"_qs,
                                 u"черный"_qs,   u"Black"_qs,   u"белый"_qs,  u"128GB"_qs, u"128"_qs,
                                 u"XYZ-1234"_qs, u"xyz1234"_qs, u"AB12CD"_qs, u"ёлка"_qs,  u"ЕЛКА"_qs,
                                 u"gb"_qs,       u"2шт."_qs,    u"кабель"_qs, u"USB"_qs,   u"USВ"_qs};
    const CompareTitlesRules rules = makeRules(u"телефон|смартфон\nшт|\nелка|ель"_qs, u"gb\nшт"_qs);
    TitleComparer comparer(rules);
    // The fixed seed and the plain remainder operations give the same titles on every run, so a
    // failure can be repeated.
    std::mt19937 random(7);
    QStringList titles;
    for (int t = 0; t < 120; ++t) {
        QString title;
        // Zero to five words, so empty titles can occur, as can titles that repeat a word.
        const int count = int(random() % 6);
        for (int w = 0; w < count; ++w) {
            if (w)
                title += (random() % 3 == 0) ? u", "_qs : u" "_qs;
            title += vocabulary[int(random() % vocabulary.size())];
        }
        titles.append(title);
    }
    std::vector<PreparedTitle> prepared;
    for (const QString& t : titles)
        prepared.push_back(comparer.prepare(t));
    int matches = 0;
    for (int i = 0; i < titles.size(); ++i)
        for (int k = 0; k < titles.size(); ++k)
            for (int words : {0, 1, 2})
                for (int sku : {0, 1, 2}) {
                    // Drawn once and passed to both comparisons; a separate draw for each would
                    // compare different questions.
                    const int minimum = int(random() % 3);
                    const bool plain = CompareTwoTitles(rules, titles[i], titles[k], words, sku, minimum);
                    ASSERT_EQ(comparer.compare(prepared[i], prepared[k], words, sku, minimum), plain)
                        << titles[i].toStdString() << " / " << titles[k].toStdString() << " words " << words
                        << " sku " << sku << " min " << minimum;
                    matches += plain;
                }
    // If both comparisons answered false throughout, the equality checks would pass without
    // proving much.
    EXPECT_GT(matches, 0);
}

TEST(PreparedTitle, HoldsSkuColourAndWordCounts) {
    TitleComparer comparer(makeRules(u"смартфон|"_qs, {}));
    const PreparedTitle p = comparer.prepare(u"Смартфон XYZ-1234 черный xyz"_qs);
    // The code is kept in lower case without its hyphen, although the same text counts as two
    // words below.
    EXPECT_EQ(p.sku, u"xyz1234"_qs);
    EXPECT_EQ(p.skuTrustLevel, 3);
    EXPECT_GE(p.skuId, 0);
    EXPECT_EQ(p.colorCode, 9);
    EXPECT_EQ(p.wordCount, 4);     // xyz, 1234, черный, xyz
    EXPECT_EQ(p.nonColorWords, 3); // черный is a colour
    // "xyz" occurs twice: wordCount counts both, while words holds it once.
    EXPECT_EQ(p.words.size(), 3u);

    const PreparedTitle shortSku = comparer.prepare(u"AB-1"_qs);
    EXPECT_EQ(shortSku.sku, u"ab1"_qs);
    // A code as short as "ab1" is still stored as text but gets no id, so a filled sku does not
    // imply a valid skuId.
    EXPECT_EQ(shortSku.skuId, -1);
}

} // namespace
