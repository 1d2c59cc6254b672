/*
 * Checks two ways of replacing text through a block of "from|to" lines. Word mode cuts the text
 * into words and looks each one up, with the header deciding which characters make a word; the
 * other mode scans for the left sides anywhere, even inside words. Both can also be prepared once
 * as a table and applied to many texts.
 */
#include "rules/avoid_regex_mode.h"
#include "rules/word_mode.h"
#include "text_literals.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

// By default letters and digits form a word but "-" does not, so "кот3" is left alone and "e-mail"
// becomes "e-post". Options in the header replace that set: with {ENGLETTERS} the digit no longer
// belongs to the word, so "a1" is read as "a" plus a loose "1" and gives "y1". Lookup ignores
// case, and the replacement is inserted as written.
TEST(WordMode, ReplacesWholeWordsThroughThePairTable) {
    struct Case {
        const char16_t* header;
        const char16_t* pairs;
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"[WORDMODE]", u"кот|cat", u"Кот, котик", u"cat, котик"},
        {u"[WORDMODE]", u"кот|Cat", u"КОТ", u"Cat"},
        {u"[WORDMODE]", u"кот|cat", u"3кот кот3 кот", u"3кот кот3 cat"},
        {u"[WORDMODE]", u"mail|post", u"e-mail", u"e-post"},
        {u"[WORDMODE]{LETTERS}-", u"mail|post\r\ne-mail|почта", u"E-mail mail", u"почта post"},
        {u"[WORDMODE]{ENGLETTERS}", u"a1|x\r\na|y", u"a1 A", u"y1 y"},
        {u"[WORDMODE]{RUSLETTERS}", u"ёж|hedgehog", u"Ёж ёжик", u"hedgehog ёжик"},
        {u"[WORDMODE]{NUMBERS}", u"12|twelve", u"a12b 12", u"atwelveb twelve"},
        // The first pair of a word wins; raw lines: no escape applies, only the first "|" splits.
        {u"[WORDMODE]", u"a|first\r\nA|second\r\nb|x{br}y|z", u"a b", u"first x{br}y|z"},
        {u"[WORDMODE]", u"|skipped\r\nnobar\r\n\r\nc|", u"c d", u" d"},
        {u"[WORDMODE]", u"no pairs here", u"text", u"text"},
        {u"[WORDMODE]", u"", u"text", u"text"},
        {u"[WORDMODE]", u"x|y", u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordModeReplace(S(c.in), S(c.header), S(c.pairs)), S(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

// At each position the pairs are tried in table order, so with "a" listed before "ab" the text
// "ab" gives "yb". Position comes before table order: in "abce" the pair "abc" matches at the
// first letter, before "bc" could match at the second. Output is not scanned again, which lets
// "a|b" and "b|a" swap letters.
TEST(AvoidRegexMode, ReplacesInOneScanWithTheEarlierPairWinning) {
    struct Case {
        const char16_t* pairs;
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"ab|x\r\na|y", u"ab a", u"x y"},
        {u"a|y\r\nab|x", u"ab a", u"yb y"},
        {u"a|b\r\nb|a", u"abba", u"baab"},
        {u"Кот|cat", u"КОТ кот", u"cat cat"},
        {u"x|xx", u"xxx", u"xxxxxx"},
        {u"aa|1\r\na|2", u"aaa", u"12"},
        {u"|skip\r\nnone", u"abc", u"abc"},
        {u"abc|Z", u"ab", u"ab"},
        {u"a|", u"banana", u"bnn"},
        {u"A|1\r\na|2\r\nabc|3", u"Abc", u"1bc"},
        {u"abcd|1\r\nbc|2\r\nabc|3", u"abce abcd", u"3e 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AvoidRe_ModeReplace(S(c.in), S(c.pairs)), S(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

TEST(BlockTables, APreparedTableServesManyTexts) {
    // The blank first line holds no pair and is skipped.
    const WordModeTable words(S(u"[WORDMODE]"), S(u"\r\nкот|cat\r\nпёс|dog"));
    const AvoidReTable avoid(S(u"\r\na|b\r\nb|a"));
    const struct {
        const char16_t* in;
        const char16_t* words;
        const char16_t* avoid;
    } cases[] = {
        {u"Кот и пёс", u"cat и dog", u"Кот и пёс"},
        {u"abba", u"abba", u"baab"},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(words.apply(S(c.in)), S(c.words));
        EXPECT_EQ(avoid.apply(S(c.in)), S(c.avoid));
    }
    EXPECT_FALSE(words.empty());
    // A line without "|" yields no pair, so the table counts as empty.
    EXPECT_TRUE(AvoidReTable(S(u"no pairs")).empty());
}
