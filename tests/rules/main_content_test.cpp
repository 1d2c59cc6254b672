/*
 * Extracts the text between two boundaries and compares it with the expected content. A rule has
 * the begin boundary before ||| and the end boundary after it, each with an optional count block
 * in front, and yields an empty string when either is not found. The last tests call the functions
 * beneath the rule form directly, to check positions, lengths and separately passed counts that
 * the extracted text alone does not show.
 */
#include "rules/main_content.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {

struct MainContentCase {
    const char16_t* rule;
    const char16_t* input;
    const char16_t* expected;
};

void expectMainContent(std::initializer_list<MainContentCase> cases) {
    for (const MainContentCase& c : cases) {
        const QString rule = QString::fromUtf16(c.rule);
        EXPECT_EQ(GETMainContentForExtendedReplaceFunction(rule, QString::fromUtf16(c.input)),
                  QString::fromUtf16(c.expected))
            << rule.toStdString() << " on " << QString::fromUtf16(c.input).toStdString();
    }
}

} // namespace

// A count is the number of matches to pass over, so [1] takes the second one. On the end side, [1]
// lets the first closing tag become part of the content. A count that is negative or not a number
// acts as 0.
TEST(MainContent, CountsPassOverWholeOccurrences) {
    expectMainContent({
        {u"[GETHTML]:<b>|||</b>", u"x<b>1</b><b>2</b>", u"1"},
        {u"[GETHTML]:[1]<b>|||</b>", u"x<b>1</b><b>2</b>", u"2"},
        {u"[GETHTML]:[2]<b>|||</b>", u"x<b>1</b><b>2</b>", u""},
        {u"[GETHTML]:<b>|||[1]</b>", u"<b>1</b>2</b>", u"1</b>2"},
        {u"[GETHTML]:[ 1 ]<b>|||</b>", u"<b>1</b><b>2</b>", u"2"},
        {u"[GETHTML]:<b>[x]|||</b>", u"<b>1</b><b>2</b>", u"1"},
        {u"[GETHTML]:[-3]<b>|||</b>", u"<b>1</b><b>2</b>", u"1"},
        {u"[GETHTML]:<b>|||</b>", u"no bold here", u""},
        {u"[GETHTML]:<b>|||</i>", u"<b>1</b>", u""},
    });
}

// A boundary needs some literal text: one that is empty, or consists of {skip} alone, yields
// nothing instead of matching everywhere.
TEST(MainContent, MissingBoundariesGiveNothing) {
    expectMainContent({
        {u"[GETHTML]:abc", u"abc", u""},
        {u"[GETHTML]:|||</b>", u"<b>1</b>", u""},
        {u"[GETHTML]:<b>|||", u"<b>1</b>", u""},
        {u"[GETHTML]:[0]|||</b>", u"<b>1</b>", u""},
        {u"[GETHTML]:{skip}|||</b>", u"<b>1</b>", u""},
        {u"", u"<b>1</b>", u""},
    });
}

// {skip} spans whatever lies between two literal pieces, and the whole span counts as one match.
// In the row with count [1], the first match reaches from the opening of cell a to the opening of
// cell b, so the second starts at c and the content is d.
TEST(MainContent, SkipGapsAndLineBreaks) {
    expectMainContent({
        {u"[GETHTML]:<td>{skip}<td>|||</td>", u"<td>a</td><td>b</td>", u"b"},
        {u"[GETHTML]:[1]<td>{skip}<td>|||</td>", u"<td>a</td><td>b</td><td>c</td><td>d</td>", u"d"},
        {u"[GETHTML]:{skip}<i>{skip}|||</i>", u"<i>x</i>", u"x"},
        {u"[GETHTML]:a{br}|||{BR}b", u"a\r\nmiddle\r\nb", u"middle"},
        {u"[GETHTML]:<p>|||<{skip}p>", u"<p>1</ p>", u"1"},
    });
}

// Alternatives are tried in the order written, not by their place in the text: a closing u listed
// first wins over an earlier closing b. A number before [/ALTERNATECOUNT] is the count for that
// alternative, and other text there counts as 0.
TEST(MainContent, AlternativesAndTheirCounts) {
    expectMainContent({
        // Without a leading count block "[ALTERNATE]" itself is cut as the count.
        {u"[GETHTML]:<i>[ALTERNATE]<b>|||</b>", u"<i><b>x</b>", u"x"},
        {u"[GETHTML]:<i>[ALTERNATE]<b>|||</b>", u"<b>x</b>", u""},
        {u"[GETHTML]:[0]<i>[ALTERNATE]<b>|||</b>", u"<b>x</b>", u"x"},
        {u"[GETHTML]:[0]<i>[ALTERNATE]<b>|||</b>", u"<i>y</b><b>x</b>", u"y"},
        {u"[GETHTML]:[0]<u>[ALTERNATE]1[/ALTERNATECOUNT]<b>|||</b>", u"<b>1</b><b>2</b>", u"2"},
        // A count of an alternative holds for the alternatives after it.
        {u"[GETHTML]:[0]1[/ALTERNATECOUNT]<u>[ALTERNATE]<b>|||</b>", u"<b>1</b><b>2</b>", u"2"},
        {u"[GETHTML]:[0]z[/ALTERNATECOUNT]<b>|||</b>", u"<b>1</b><b>2</b>", u"1"},
        {u"[GETHTML]:[0]<b>|||[0]</u>[ALTERNATE]</b>", u"<b>1</b>2</u>", u"1</b>2"},
        {u"[GETHTML]:[0]<b>|||[0]</u>[ALTERNATE]</b>", u"<b>1</b>2", u"1"},
    });
}

// [AUTO] looks for the closing tag that balances the element opened by the begin boundary. In the
// first row the inner div raises the depth, the first closing tag lowers it again and the second
// is the end. Comments are skipped, longer names such as divider do not count, and an element or
// comment left open gives nothing.
TEST(MainContent, AutoEndBalancesTheElement) {
    expectMainContent({
        {u"[GETHTML]:[0]<div id=a>|||[0][AUTO]div", u"<div id=a><div>1</div>2</div>3", u"<div>1</div>2"},
        {u"[GETHTML]:[0]<div id=a>|||[0][AUTO]div", u"<div id=a>x<!-- </div> -->y</div>z",
         u"x<!-- </div> -->y"},
        {u"[GETHTML]:[0]<div id=a>|||[0][AUTO]div", u"<div id=a>x<!-- </div> y</div>", u""},
        {u"[GETHTML]:[0]<div id=a>|||[0][AUTO]DIV", u"<div id=a><DIV>1</Div>2</DIV>3", u"<DIV>1</Div>2"},
        {u"[GETHTML]:[0]<div>|||[0][AUTO]", u"<div>1</div>", u""},
        {u"[GETHTML]:[0]<div>|||[0][AUTO]  ", u"<div>1</div>", u""},
        {u"[GETHTML]:[0]<div>|||[0][AUTO]div", u"<div>1<divider>2</div>", u"1<divider>2"},
        {u"[GETHTML]:[0]<div>|||[0][AUTO]div", u"<div>a < b</div>c", u"a < b"},
        {u"[GETHTML]:[0]<div>|||[0][AUTO]div", u"<div>1</div2></div>", u"1</div2>"},
        {u"[GETHTML]:[0]<div>|||[1][AUTO]div", u"<div>1</div>2</div>3", u"1</div>2"},
        {u"[GETHTML]:[0]<div>|||[0][AUTO]div", u"<div>open<div>never closed</div>", u""},
        {u"[GETHTML]:[0]<section class=\"m\">|||[0][AUTO] section ",
         u"<section class=\"m\"><section>a</section></section>", u"<section>a</section>"},
        {u"[GETHTML]:[0]&img_url=|||[0]&", u"?x=1&img_url=http://a/b.jpg&y=2", u"http://a/b.jpg"},
    });
}

// The begin boundary has to include the opening bracket; if it stops short, that bracket opens a
// nested level and its partner no longer ends the search. An empty type means curly. A count of 1
// goes out one level further and takes b:{c:1}},d:2.
TEST(MainContent, JsonAutoEndClosesTheBracket) {
    expectMainContent({
        {u"[GETHTML]:[0]a:[|||[0][JSONAUTO]square", u"{a:[1,[2,3]],n:1}", u"1,[2,3]"},
        {u"[GETHTML]:[0]a:[|||[0][JSONAUTO]]", u"{a:[1,[2,3]],n:1}", u"1,[2,3]"},
        {u"[GETHTML]:[0]a:|||[0][JSONAUTO]square", u"{a:[1,[2,3]],n:1}", u""},
        {u"[GETHTML]:[0]a:{|||[0][JSONAUTO]", u"{a:{b:{c:1}},d:2}", u"b:{c:1}"},
        {u"[GETHTML]:[0]a:{|||[0][JSONAUTO] Curly", u"{a:{b:{c:1}},d:2}", u"b:{c:1}"},
        {u"[GETHTML]:[0]a:{|||[0][JSONAUTO]}", u"{a:{b:{c:1}},d:2}", u"b:{c:1}"},
        {u"[GETHTML]:[0]a:{|||[1][JSONAUTO]", u"{a:{b:{c:1}},d:2}", u"b:{c:1}},d:2"},
        {u"[GETHTML]:[0]a:{|||[0][JSONAUTO]", u"{a:{b:1", u""},
    });
}

TEST(MainContent, CoordinatesOfBothBoundaries) {
    QString first;
    QString second;
    qsizetype begP = 0, begL = 0, endP = 0, endL = 0;
    GETBoundariesCOORDINATES(0, 0, QStringLiteral("<td>{skip}<td>"), QStringLiteral("</td>"),
                             QStringLiteral("<td>a</td><td>b</td>"), first, second, begP, begL, endP, endL);
    EXPECT_EQ(begP, 0);
    // The skipped part belongs to the match: 4 + 1 + 5 + 4 = 14 characters, up to the start of b.
    EXPECT_EQ(begL, 14);
    EXPECT_EQ(first, QStringLiteral("<td>a</td><td>"));
    EXPECT_EQ(endP, 15);
    EXPECT_EQ(endL, 5);
    EXPECT_EQ(second, QStringLiteral("</td>"));

    // The outputs still hold the previous results, so this call also shows that a failed begin
    // match clears the first string and sets both positions to -1.
    GETBoundariesCOORDINATES(0, 0, QStringLiteral("<x>"), QStringLiteral("</td>"),
                             QStringLiteral("<td>a</td>"), first, second, begP, begL, endP, endL);
    EXPECT_EQ(begP, -1);
    EXPECT_EQ(endP, -1);
    EXPECT_TRUE(first.isEmpty());
}

TEST(MainContent, GetMainContentForGetHtmlTakesCountsApart) {
    // The counts are separate arguments here, 1 for the begin and 0 for the end, so the boundaries
    // carry no count blocks.
    EXPECT_EQ(GETMainContentForGETHTML(QStringLiteral("<b>1</b><b>2</b>"), QStringLiteral("<b>"),
                                       QStringLiteral("</b>"), 1, 0),
              QStringLiteral("2"));
    EXPECT_EQ(GETMainContentForGETHTML(QStringLiteral("<b>1</b>"), QString(), QStringLiteral("</b>"), 0, 0),
              QString());
}

TEST(MainContent, AutoEndsReportTheClosingTagOrBracket) {
    // Hides the file-level type of the same name within this test. The start position lies after
    // the opening tag or bracket, and a failed search is expected to report -1, length 0 and an
    // empty string.
    struct MainContentCase {
        bool json;
        const char16_t* text;
        qsizetype start;
        int count;
        const char16_t* endGran;
        qsizetype pos, length;
        const char16_t* found;
    } cases[] = {
        {false, u"<p><P>x</p ></P>", 3, 0, u"[AUTO]p", 12, 4, u"</P>"},
        {false, u"<p><P>x</p ></P>", 3, 1, u"[AUTO]p", -1, 0, u""},
        {false, u"<p>x</p>", 3, 0, u"[AUTO]", -1, 0, u""},
        {false, u"<p>x <<b> </p>", 3, 0, u"[AUTO]p", 10, 4, u"</p>"},
        {true, u"{a:[1]}", 1, 0, u"[JSONAUTO]", 6, 1, u"}"},
        {true, u"{a:[1]}", 4, 0, u"[JSONAUTO]square", 5, 1, u"]"},
        {true, u"{a:[1]}", 4, 0, u"[JSONAUTO]other", 6, 1, u"}"},
        {true, u"{a:\"}\",b:1}", 1, 0, u"[JSONAUTO]curly", 4, 1, u"}"},
    };
    for (const MainContentCase& c : cases) {
        // Leftover values make the comparison fail for an output that the function does not set.
        QString found = QStringLiteral("stale");
        qsizetype pos = 99;
        qsizetype length = 99;
        const QString text = QString::fromUtf16(c.text);
        const QString endGran = QString::fromUtf16(c.endGran);
        if (c.json)
            GETTheSecondJSONAUTOGran(text, c.start, c.count, endGran, found, pos, length);
        else
            GETTheSecondAUTOGran(text, c.start, c.count, endGran, found, pos, length);
        EXPECT_EQ(pos, c.pos) << text.toStdString();
        EXPECT_EQ(length, c.length) << text.toStdString();
        EXPECT_EQ(found, QString::fromUtf16(c.found)) << text.toStdString();
    }
}
