/*
 * Checks the text and list helpers on literal strings: splitting, word extraction, search, line
 * selection, and deleting or finding an entry. The splitting and search checks compare whole
 * lists, so order and duplicates matter as well as content. Positions, both passed in and
 * returned, count from 0. The tests share no state; only the first reuses one output list across
 * its calls.
 */
#include "app/list_search.h"
#include "app/tool_texts.h"

#include <gtest/gtest.h>

using namespace gridora::app;

TEST(ListSearch, SplitsSeparatedTextIntoEntries) {
    QStringList entries;
    EXPECT_EQ(GetFirstAndSplitToLB(QStringLiteral("a@x.ru, b@x.ru ,c@x.ru"), QStringLiteral(" , "), entries),
              QStringLiteral("a@x.ru"));
    EXPECT_EQ(entries, (QStringList{"a@x.ru", "b@x.ru", "c@x.ru"}));

    // "{br}" stands for a line break here; "two;" loses its final ";" and the blank line gives no
    // entry.
    EXPECT_EQ(
        GetFirstAndSplitToLB(QStringLiteral("one\r\ntwo;\r\n\r\nthree"), QStringLiteral("{br}"), entries),
        QStringLiteral("one"));
    EXPECT_EQ(entries, (QStringList{"one", "two", "three"}));

    // Only one final ";" goes, and an entry that is only ";" is dropped.
    EXPECT_EQ(GetFirstAndSplitToLB(QStringLiteral("a;;|;|b"), QStringLiteral("|"), entries),
              QStringLiteral("a;"));
    EXPECT_EQ(entries, (QStringList{"a;", "b"}));

    // A single space stays a separator; an empty one lists nothing.
    GetFirstAndSplitToLB(QStringLiteral("x y"), QStringLiteral(" "), entries);
    EXPECT_EQ(entries, (QStringList{"x", "y"}));
    // The list still holds "x" and "y" from the call before, so this also shows that old entries
    // are cleared.
    EXPECT_EQ(GetFirstAndSplitToLB(QStringLiteral("  x y "), QString(), entries), QStringLiteral("x y"));
    EXPECT_TRUE(entries.isEmpty());
}

TEST(ListSearch, WordsAreLetterRunsLowerCased) {
    // Digits and punctuation end a word, and a repeated word is kept.
    EXPECT_EQ(GETWordsFromStrToSL(QStringLiteral("iPhone15 Pro, iphone")),
              (QStringList{"iphone", "pro", "iphone"}));
    EXPECT_EQ(GETWordsFromStrToSL(QStringLiteral("Чехол_для Ёлки")), (QStringList{"чехол", "для", "ёлки"}));
    EXPECT_TRUE(GETWordsFromStrToSL(QStringLiteral("123 - 45")).isEmpty());
}

TEST(ListSearch, PicksEntriesByWordAndBySubstring) {
    const QStringList entries{"Red Apple", "green pear", "apple-pie", "Яблоко"};
    // One shared whole word is enough: "apple" matches entry 0, and entry 2 because the hyphen
    // splits "apple-pie".
    EXPECT_EQ(itemsSharingAWord(QStringLiteral("APPLE juice"), entries), (QList<int>{0, 2}));
    EXPECT_TRUE(itemsSharingAWord(QStringLiteral("123"), entries).isEmpty());
    EXPECT_EQ(SearchToLB(entries, QStringLiteral("  PLE ")), (QList<int>{0, 2}));
    EXPECT_EQ(SearchToLB(entries, QStringLiteral("ЯБЛ")), (QList<int>{3}));
    // A blank query finds nothing, rather than matching every entry.
    EXPECT_TRUE(SearchToLB(entries, QStringLiteral("   ")).isEmpty());
    EXPECT_EQ(foundCaption(2), QStringLiteral("Найдено: 2"));
}

TEST(ListSearch, SelectsOneLine) {
    const QString text = QStringLiteral("first line\r\n\r\nthird");
    auto span = SelectSELine(text, 0);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->start, 0);
    EXPECT_EQ(span->length, 10);
    span = SelectSELine(text, 1); // an empty line selects its line break
    ASSERT_TRUE(span);
    // "first line" takes 0 to 9 and its "\r\n" 10 and 11, so the empty line starts at 12; length 1
    // covers just its "\r".
    EXPECT_EQ(span->start, 12);
    EXPECT_EQ(span->length, 1);
    span = SelectSELine(text, 2);
    ASSERT_TRUE(span);
    EXPECT_EQ(text.mid(span->start, span->length), QStringLiteral("third"));
    EXPECT_FALSE(SelectSELine(text, 5));
}

TEST(ListSearch, DeletesOneEntryOfASeparatedList) {
    // The remaining entries are trimmed and joined with ",", whatever separator was passed.
    EXPECT_EQ(DeleteEntryByIndex(QStringLiteral("a; b; c"), 1, QStringLiteral(";")), QStringLiteral("a,c"));
    // Empty pieces aren't counted, so index 1 is "b".
    EXPECT_EQ(DeleteEntryByIndex(QStringLiteral("a;;b"), 1, QStringLiteral(";")), QStringLiteral("a"));
    // An index out of range returns the text untouched, with its own separator and spacing.
    EXPECT_EQ(DeleteEntryByIndex(QStringLiteral("a; b"), 2, QStringLiteral(";")), QStringLiteral("a; b"));
    EXPECT_EQ(DeleteEntryByIndex(QStringLiteral("a; b"), -1, QStringLiteral(";")), QStringLiteral("a; b"));
    EXPECT_EQ(DeleteEntryByIndex(QStringLiteral("a; b"), 0, QString()), QStringLiteral("a; b"));
}

TEST(ListSearch, TestsForAnEntryOfASeparatedList) {
    struct Case {
        const char* what;
        const char* where;
        const char* sep;
        bool found;
    };
    // Entries are trimmed before comparing but the sought text is not, so " red" fails. The match
    // is whole and case-sensitive, and an empty piece counts as an entry, unlike in
    // DeleteEntryByIndex.
    const Case cases[] = {
        {"red", "blue,  red ,green", ",", true},
        {"red", "blue, dark red", ",", false},
        {"red", "red", ",", true},
        {"red", "", ",", false},
        {"red", "red", "", false},
        {"Red", "red,blue", ",", false},
        {" red", "red, blue", ",", false},
        {"", "a,,b", ",", true},
        {"b", "a\r\nb", "\r\n", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSeparatedEntryHere(QString::fromUtf8(c.what), QString::fromUtf8(c.where),
                                       QString::fromUtf8(c.sep)),
                  c.found)
            << c.what << " in " << c.where;
}
