/*
 * Checks the basic string helpers: replacing, trimming, character tests, splitting lines, loose
 * number reading and case conversion. Several of them treat blanks, letters or line breaks
 * differently from their Qt counterparts, and the tables hold those differences in place.
 * Positions and lengths are counted in UTF-16 units. The final tests make sure that changing case
 * keeps positions valid.
 */
#include "text/string_core.h"
#include "text_literals.h"

#include <gtest/gtest.h>

using namespace gridora::text;

// Inserted text is not searched again, so replacing "a" by "aa" in "aaa" ends at six letters
// instead of looping. An empty search string returns the input unchanged.
TEST(StringCore, FastReplace) {
    struct Case {
        QString str, what, with;
        bool all, ignoreCase;
        QString out;
    } cases[] = {
        {S(u"abc"), S(u""), S(u"x"), true, false, S(u"abc")},
        {S(u"aaaa"), S(u"aa"), S(u"b"), true, false, S(u"bb")},
        {S(u"aaa"), S(u"a"), S(u"aa"), true, false, S(u"aaaaaa")},
        {S(u"a-a-a"), S(u"a"), S(u"x"), false, false, S(u"x-a-a")},
        {S(u"Привет МИР"), S(u"мир"), S(u"World"), true, true, S(u"Привет World")},
        {S(u"AbAB ab"), S(u"ab"), S(u"-"), true, true, S(u"-- -")},
        {S(u"AbAB ab"), S(u"ab"), S(u"-"), true, false, S(u"AbAB -")},
        {S(u"ЁЛКА ёлка"), S(u"ёлка"), S(u"ель"), true, true, S(u"ель ель")},
        {S(u"x"), S(u"xy"), S(u"z"), true, false, S(u"x")},
        {S(u""), S(u"a"), S(u"z"), true, false, S(u"")},
        {S(u"abc"), S(u"abc"), S(u""), true, false, S(u"")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FastReplace(c.str, c.what, c.with, c.all, c.ignoreCase), c.out) << c.str.toStdString();
}

// QString::trimmed would also remove the em space and the vertical tab, so it cannot replace this
// function.
TEST(StringCore, ClearStringTailsTrimsOnlyTheBlankSet) {
    struct Case {
        QString in, out;
    } cases[] = {
        {S(u""), S(u"")},
        {S(u" \t\r\n\u00A0"), S(u"")},
        {S(u"\u00A0 a b \r\n"), S(u"a b")},
        {S(u"\u2003a\u2003"), S(u"\u2003a\u2003")}, // em space is not blank
        {S(u"\va\v"), S(u"\va\v")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClearStringTails(c.in), c.out) << c.in.toStdString();
}

TEST(StringCore, CharacterTests) {
    EXPECT_TRUE(IsItSpacer(u" "));
    EXPECT_TRUE(IsItSpacer(u"\u00A0"));
    EXPECT_FALSE(IsItSpacer(u""));
    EXPECT_FALSE(IsItSpacer(u"  "));
    EXPECT_FALSE(IsItSpacer(u"\v"));

    // The rows fit an ordering of whole strings between "0" and "9", not a digit test: "0abc" lies
    // between them, while "9a" sorts after "9". Callers should pass a single character if they
    // want to know about a digit.
    struct NumberCase {
        const char16_t* s;
        bool is;
    } numbers[] = {{u"0", true},  {u"9", true},    {u"5", true},   {u"a", false}, {u"", false},
                   {u"10", true}, {u"0abc", true}, {u"9a", false}, {u"/", false}, {u":", false}};
    for (const auto& c : numbers)
        EXPECT_EQ(IsNumber(c.s), c.is) << QString::fromUtf16(c.s).toStdString();

    EXPECT_EQ(BooleanToString(true), S(u"1"));
    EXPECT_EQ(BooleanToString(false), S(u"0"));
    EXPECT_TRUE(StringToBoolean(u"1"));
    // Only the exact text "1" is true; blanks and leading zeros are not forgiven.
    for (const char16_t* s : {u"", u" 1", u"true", u"01"})
        EXPECT_FALSE(StringToBoolean(s));
}

// All digits are gathered into one number, so "version 3.008" gives 3008 and a minus sign is lost.
// Results are therefore not negative, which leaves -1 free to report no digits or a value above
// 2147483647.
TEST(StringCore, GETINTEGERFromString) {
    struct Case {
        const char16_t* s;
        int out;
    } cases[] = {{u"", -1},
                 {u"abc", -1},
                 {u"12345678901", -1},
                 {u"a1b2", 12},
                 {u"version 3.008", 3008},
                 {u"-5", 5},
                 {u"2147483647", 2147483647},
                 {u"2147483648", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(GETINTEGERFromString(c.s), c.out) << QString::fromUtf16(c.s).toStdString();
}

TEST(StringCore, LineBreakHelpers) {
    EXPECT_EQ(RemoveAllLineBreaksFeeds(S(u"a\r\nb\rc\nd")), S(u"abcd"));
    // Each line is trimmed and breaks at both ends of the text are dropped, but an empty line in
    // the middle stays.
    EXPECT_EQ(ALLSpacesClear(u" a \r\n\r\n b \r\n"), S(u"a\r\n\r\nb"));
    EXPECT_EQ(ALLSpacesClear(u"a \nb\r c"), S(u"a\r\nb\r\nc"));
    EXPECT_EQ(ALLSpacesClear(u"\r\n\r\n x \r\n\r\n"), S(u"x"));
    EXPECT_EQ(ALLSpacesClear(u""), S(u""));

    // Just one CRLF is removed from the end, and a bare LF is not touched.
    EXPECT_EQ(deletelastnullstring(S(u"a\r\n\r\n")), S(u"a\r\n"));
    EXPECT_EQ(deletelastnullstring(S(u"a\n")), S(u"a\n"));
    EXPECT_EQ(deletelastnullstring(S(u"")), S(u""));

    EXPECT_EQ(splitLines(u""), QStringList());
    // A break ends a line and does not open a new one, so "a\r\n" is one line. joinLinesCrLf
    // follows the same rule by writing CRLF after the last line too, which lets the two undo each
    // other.
    EXPECT_EQ(splitLines(u"a\r\n"), QStringList{S(u"a")});
    EXPECT_EQ(splitLines(u"a\r\n\r\n"), (QStringList{S(u"a"), S(u"")}));
    EXPECT_EQ(splitLines(u"a\rb\nc\r\nd"), (QStringList{S(u"a"), S(u"b"), S(u"c"), S(u"d")}));
    EXPECT_EQ(splitLines(u"\n\r"), (QStringList{S(u""), S(u"")}));
    EXPECT_EQ(joinLinesCrLf({S(u"a"), S(u"")}), S(u"a\r\n\r\n"));

    EXPECT_EQ(lineBreaksToCrLf(u"a\rb\nc\r\nd"), S(u"a\r\nb\r\nc\r\nd"));
    // CR directly followed by LF is one break, any other CR or LF is one by itself: LF, CR, CRLF,
    // LF makes four.
    EXPECT_EQ(lineBreaksToCrLf(u"\n\r\r\n\n"), S(u"\r\n\r\n\r\n\r\n"));
    EXPECT_EQ(lineBreaksToCrLf(u"no breaks"), S(u"no breaks"));
    EXPECT_EQ(lineBreaksToCrLf(u""), S(u""));
}

// MakeRealNumber picks a number out of almost anything: other characters are dropped and the first
// dot or comma becomes the decimal point, so "1.2.3" reads as 1.23 and "1e3" as 13. It gives 0
// when there are no digits, so only IsItRealNumber can tell "x" from a real zero.
TEST(StringCore, RealNumbers) {
    struct Case {
        const char16_t* s;
        bool is;
        double value;
    } cases[] = {
        {u"1,5", true, 1.5},
        {u"1.5.1", false, 1.51},
        {u" - 7", true, -7},
        {u"", false, 0},
        {u" -1,5 ", true, -1.5},
        {u"--5", true, -5},
        {u"1.2.3", false, 1.23},
        {u"5-", false, 5},
        {u"1e3", false, 13},
        {u"12.", true, 12},
        {u"x", false, 0},
        {u"-3.", true, -3},
        {u"price: 1 299,50 rub.", false, 1299.5},
        {u"-", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsItRealNumber(c.s), c.is) << QString::fromUtf16(c.s).toStdString();
        EXPECT_DOUBLE_EQ(MakeRealNumber(c.s), c.value) << QString::fromUtf16(c.s).toStdString();
    }
}

// The function returns the rest and writes the first item to its last argument. Feeding the rest
// back in walks the list, and the last item comes with an empty rest. A delimiter that is empty or
// not found makes the whole text the item.
TEST(StringCore, GETAndCutPartOfTheStringWalksAList) {
    QString part;
    QString rest = GETAndCutPartOfTheString_NEW(S(u"a,b,c"), u",", part);
    EXPECT_EQ(part, S(u"a"));
    EXPECT_EQ(rest, S(u"b,c"));
    rest = GETAndCutPartOfTheString_NEW(rest, u",", part);
    rest = GETAndCutPartOfTheString_NEW(rest, u",", part);
    EXPECT_EQ(part, S(u"c"));
    EXPECT_EQ(rest, S(u""));

    EXPECT_EQ(GETAndCutPartOfTheString_NEW(S(u"abc"), u";", part), S(u""));
    EXPECT_EQ(part, S(u"abc"));
    EXPECT_EQ(GETAndCutPartOfTheString_NEW(S(u"abc"), u"", part), S(u""));
    EXPECT_EQ(part, S(u"abc"));
    EXPECT_EQ(GETAndCutPartOfTheString_NEW(S(u"a||b"), u"||", part), S(u"b"));

    // One variable is both source and output here, so the rest must still come from the original
    // text although the variable ends up as "key".
    QString same = S(u"key=value");
    EXPECT_EQ(GETAndCutPartOfTheString_NEW(same, u"=", same), S(u"value"));
    EXPECT_EQ(same, S(u"key"));
}

// The name must stand at the start and end before something that is neither letter nor digit:
// "b-x" matches "b", while "b2" and "bё" do not. A leading slash is skipped unless considerSlash
// is set, so "/p" is then no longer "p". An empty tag or value does not match.
TEST(StringCore, CheckTag_NEW_V3) {
    struct Case {
        const char16_t *tag, *value;
        bool considerSlash, out;
    } cases[] = {
        {u"BR/", u"br", false, true}, {u"brx", u"br", false, false},        {u"/p", u"p", true, false},
        {u"b", u"b", false, true},    {u"b class=x", u"b", false, true},    {u"/b", u"b", false, true},
        {u"br", u"b", false, false},  {u"b2", u"b", false, false},          {u"", u"b", false, false},
        {u"b", u"", false, false},    {u"/", u"b", false, false},           {u"bё", u"b", false, false},
        {u"b-x", u"b", false, true},  {u"DIV\nclass", u"div", false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckTag_NEW_V3(c.tag, c.value, c.considerSlash), c.out)
            << QString::fromUtf16(c.tag).toStdString() << " / " << QString::fromUtf16(c.value).toStdString();
}

TEST(StringCore, SmallHelpers) {
    // The mark "re:" counts only in lower case and with nothing but blanks before it.
    EXPECT_TRUE(IsStrRegExpr(u"re:\\d+"));
    EXPECT_TRUE(IsStrRegExpr(u" \t re:\\d+"));
    EXPECT_FALSE(IsStrRegExpr(u"are:"));
    EXPECT_FALSE(IsStrRegExpr(u"x re:"));
    EXPECT_FALSE(IsStrRegExpr(u"RE:x"));
    EXPECT_FALSE(IsStrRegExpr(u""));

    // Only the added piece is trimmed; the existing text keeps its blanks, as in "a ; b". The
    // delimiter appears only when both sides have content.
    EXPECT_EQ(StrPlusStr(S(u""), u";", u" x "), S(u"x"));
    EXPECT_EQ(StrPlusStr(S(u" a"), u";", u"  "), S(u" a"));
    EXPECT_EQ(StrPlusStr(S(u"a "), u"; ", u" b\r\n"), S(u"a ; b"));

    qsizetype pos = 99;
    // The search starts after the given index, so from 5 the "b" at 5 is not found again, and -1
    // is the way to include the first character. When nothing is found the position is set to -1,
    // also for a start past the end.
    EXPECT_EQ(GETNextNonSpacerSymbol(0, u"a  \r\nb", pos), S(u"b"));
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(GETNextNonSpacerSymbol(5, u"a  \r\nb", pos), S(u""));
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(GETNextNonSpacerSymbol(40, u"abc", pos), S(u""));
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(GETNextNonSpacerSymbol(-1, u" x", pos), S(u"x"));
    EXPECT_EQ(pos, 1);

    EXPECT_EQ(DeleteDoubledChars(S(u"a  b   c"), u" "), S(u"a b c"));
    EXPECT_EQ(DeleteDoubledChars(S(u"--a--"), u"-"), S(u"-a-"));
    EXPECT_EQ(DeleteDoubledChars(S(u"aa"), u""), S(u"aa"));
    // Only a single character is collapsed; a longer pattern leaves the text alone.
    EXPECT_EQ(DeleteDoubledChars(S(u"aaaa"), u"aa"), S(u"aaaa"));
}

// Full Unicode mapping can change the length, for example "ß" to "SS". Converting unit by unit
// keeps it, so an index found in the converted copy also fits the original.
TEST(StringCore, CaseByUnitKeepsPositions) {
    const QString s = S(u"ЁЛКА Straße İ");
    const QString lower = lowerCaseUnits(s);
    EXPECT_EQ(lower.size(), s.size());
    EXPECT_TRUE(lower.startsWith(S(u"ёлка straße")));
    EXPECT_EQ(upperCaseUnits(u"ёлка ß"), S(u"ЁЛКА ß"));
}

TEST(StringCore, LowerUnitIsQCharToLowerForEveryUnit) {
    // The counter is wider than char16_t on purpose: a 16-bit counter would wrap from 0xFFFF to 0
    // and the loop would not end.
    for (char32_t u = 0; u <= 0xFFFF; ++u)
        ASSERT_EQ(lowerUnit(char16_t(u)), char16_t(QChar::toLower(char16_t(u)))) << std::hex << unsigned(u);
}
