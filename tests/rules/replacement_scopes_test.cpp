/*
 * Checks the functions that pick which parts of a text a rule may rewrite: the inside of a named
 * tag, the text outside tags, and the text between two markers. Each search takes a start offset
 * and returns a position and a length through references, with false when nothing is left. The
 * first test wraps these searches as finders and pairs them with rewriting functions in one loop.
 * The others check tag names and coordinates directly, including empty segments and searches that
 * fail.
 */
#include "boundary_rule_runner.h"

#include "rules/replacement_scopes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gridora::rules;

namespace {

using Finder = std::function<bool(const QString&, qsizetype, qsizetype&, qsizetype&)>;
using Matcher = std::function<QString(const QString&)>;

// The segment loop as the driver runs it: each segment is rewritten on its own and the next search starts
// right after the rewritten segment.
QString applyInSegments(const QString& text, const Finder& find, const Matcher& match) {
    QString s = text;
    qsizetype from = 0;
    for (;;) {
        qsizetype pos = 0, length = 0;
        if (!find(s, from, pos, length))
            return s;
        const QString rewritten = match(s.mid(pos, length));
        s.replace(pos, length, rewritten);
        // The closing marker is left in front of the next search, so it can open another segment.
        // In "a|a|a|a" the first segment is at 2 and the search resumes at 3, on the second "|",
        // which gives "a|b|b|a".
        from = pos + rewritten.size();
    }
}

// The lambdas here capture by value, because they are kept in the case table after the arguments
// they were made from are gone.
Finder inTag(const QString& tag, bool plus) {
    return [=](const QString& s, qsizetype from, qsizetype& pos, qsizetype& length) {
        return GETReplaceInTagCoords(s, tag, from, pos, length, plus);
    };
}

Finder outsideTags() {
    return [](const QString& s, qsizetype from, qsizetype& pos, qsizetype& length) {
        return GETAvoidHTMLSegmentCoords(s, from, pos, length);
    };
}

Finder segments(const QString& start, const QString& end) {
    return [=](const QString& s, qsizetype from, qsizetype& pos, qsizetype& length) {
        return GETSegmentReplaceCoords(s, start, end, from, pos, length);
    };
}

Matcher plain(const QString& find, const QString& replace, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
    return [=](const QString& s) { return QString(s).replace(find, replace, cs); };
}

Matcher boundary(const QString& line) {
    return [=](const QString& s) { return rules_test::runBoundaryLine(line, s, true).result; };
}

struct ScopeCase {
    const char* name;
    Finder finder;
    Matcher matcher;
    QString input, output;
};

} // namespace

TEST(ReplacementScopes, RulesInsideSegments) {
    // Each segment is rewritten by itself: " {get}=|{get}" turns "b x=1" into "x" and "b y=2" into
    // "y", and a tag where it finds nothing is emptied to "<>". Outside tags, "<" before a digit
    // is plain text, while "<b" without a ">" protects everything to the end. A closing tag counts
    // as text, so "</a>" becomes "</X>".
    const ScopeCase cases[] = {
        {"opening tag only", inTag("b", false), plain("x", "y"), "<b x=1>x</b>", "<b y=1>x</b>"},
        {"whole tag", inTag("b", true), plain("<b>", "<i>"), "<b>t</b>", "<i>t</b>"},
        {"any tag", inTag("", false), plain("a", "A"), "<a href=a>a</a>", "<A href=A>a</A>"},
        {"tag name any case", inTag("B", false), plain("1", "2"), "<b 1><B 1><br 1>", "<b 2><B 2><br 1>"},
        {"extraction per tag", inTag("b", false), boundary(" {get}=|{get}"), "<b x=1> <b y=2>", "<x> <y>"},
        {"extraction finds nothing", inTag("b", false), boundary(" {get}=|{get}"), "<b>", "<>"},
        {"empty inside", inTag("", false), plain("a", "b"), "<><a>", "<><b>"},
        {"outside tags", outsideTags(), plain("a", "X"), "<a href=a>a</a>", "<a href=a>X</X>"},
        {"no tag in running text", outsideTags(), plain("b", "X"), "a<5 b", "a<5 X"},
        {"comment is a tag", outsideTags(), plain("a", "X"), "a<!-- a -->a", "X<!-- a -->X"},
        {"unclosed tag to the end", outsideTags(), plain("a", "X"), "a<b a", "X<b a"},
        {"segments case-insensitive", segments("((", "))"), plain("a", "b", Qt::CaseInsensitive),
         "a((a))a((A))", "a((b))a((b))"},
        {"segments case-sensitive", segments("((", "))"), plain("a", "b"), "a((a))a((A))", "a((b))a((A))"},
        {"markers case-insensitive", segments("<P>", "</p>"), plain("a", "b"), "a<p>a</P>", "a<p>b</P>"},
        {"no end marker", segments("(", ""), plain("a", "b"), "(a)", "(a)"},
        {"end marker missing", segments("(", ")"), plain("a", "b"), "a(a", "a(a"},
        {"equal markers chain", segments("|", "|"), plain("a", "b"), "a|a|a|a", "a|b|b|a"},
        {"segment emptied", segments("[", "]"), plain("x", ""), "[x][x]", "[][]"},
    };
    for (const ScopeCase& c : cases)
        EXPECT_EQ(applyInSegments(c.input, c.finder, c.matcher), c.output) << c.name;
}

// After the name only a space, a line break or the end of the text may follow. A tab or "/" does
// not end the name, so "div/" and "div\tid=1" fail, as does an empty name.
TEST(ReplacementScopes, CheckTagWantsTheWholeName) {
    const struct {
        QString tag, name;
        bool qualifies;
    } cases[] = {
        {"div class=x", "div", true}, {"div", "div", true},       {"DIV", "div", true},
        {"div\r\nid=1", "div", true}, {"div\nid=1", "div", true}, {"divx", "div", false},
        {"/div", "div", false},       {"div/", "div", false},     {"div\tid=1", "div", false},
        {"di", "div", false},         {"", "div", false},         {"div", "", false},
        {"img src=1", "IMG", true},   {"ДИВ к", "див", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckTag_NEW(c.tag, c.name), c.qualifies)
            << c.tag.toStdString() << " / " << c.name.toStdString();
}

TEST(ReplacementScopes, TagCoordinates) {
    // No real coordinate is negative, so -7 shows whether a failed search wrote to its outputs.
    qsizetype pos = -7, length = -7;
    EXPECT_FALSE(GETReplaceInTagCoords("<img/><img\tsrc=1>", "img", 0, pos, length, false));
    EXPECT_EQ(pos, -7); // left as it was
    EXPECT_EQ(length, -7);

    ASSERT_TRUE(GETReplaceInTagCoords("x<a<b c>", "b", 0, pos, length, false));
    // The "<" at 3 replaces the one at 1 as the start, so the inside "b c" begins at 4.
    EXPECT_EQ(pos, 4); // a further "<" starts the tag again
    EXPECT_EQ(length, 3);

    ASSERT_TRUE(GETReplaceInTagCoords("<i><b>", "b", 1, pos, length, true));
    // With the last argument true the brackets belong to the segment: it starts at the "<" and
    // "<b>" has 3 units.
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(length, 3);

    // A ">" before a new "<" closes a tag text that begins at the "<" of the tag passed over.
    ASSERT_TRUE(GETReplaceInTagCoords("<x>y z>", "x>y", 0, pos, length, false));
    // The ">" at 2 gives the tag text "x", which is not the wanted name. The scan goes on to the
    // ">" at 6 and then takes "x>y z" from 1.
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(length, 5);

    // A ">" before any "<" of the scan closes nothing.
    EXPECT_FALSE(GETReplaceInTagCoords("<b>", "b", 1, pos, length, false));
}

// In "ab<p>cd" a search from 2 skips the tag and finds "cd" at 5. A lone "<" at the end stays in
// the run, and "x</b>y" is one run of 6 units because a closing tag does not split it.
TEST(ReplacementScopes, TextRunCoordinates) {
    const struct {
        QString text;
        qsizetype from;
        bool found;
        qsizetype pos, length;
    } cases[] = {
        {"ab<p>cd", 0, true, 0, 2}, {"ab<p>cd", 2, true, 5, 2}, {"<p><b>cd", 0, true, 6, 2},
        {"<p><b>", 0, false, 0, 0}, {"", 0, false, 0, 0},       {"a<", 0, true, 0, 2},
        {"<p", 0, false, 0, 0},     {"x</b>y", 0, true, 0, 6},  {"<p>", 3, false, 0, 0},
    };
    for (const auto& c : cases) {
        qsizetype pos = 0, length = 0;
        EXPECT_EQ(GETAvoidHTMLSegmentCoords(c.text, c.from, pos, length), c.found) << c.text.toStdString();
        // Without a find the coordinates carry no result, so the zeros in those rows are only
        // fillers.
        if (c.found) {
            EXPECT_EQ(pos, c.pos) << c.text.toStdString();
            EXPECT_EQ(length, c.length) << c.text.toStdString();
        }
    }
}

TEST(ReplacementScopes, MarkedSegmentCoordinates) {
    qsizetype pos = 0, length = 0;
    ASSERT_TRUE(GETSegmentReplaceCoords("ab{{x}}", "{{", "}}", 0, pos, length));
    // The markers are not part of the segment: "{{" takes 2 and 3, and "x" is at 4.
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(length, 1);
    ASSERT_TRUE(GETSegmentReplaceCoords("{{}}", "{{", "}}", 0, pos, length));
    EXPECT_EQ(pos, 2);
    // Nothing between the markers is still a find, with length 0, so callers must accept empty
    // segments.
    EXPECT_EQ(length, 0);
    // The only start marker lies before offset 3, so the end marker alone gives no segment.
    EXPECT_FALSE(GETSegmentReplaceCoords("{{x}}", "{{", "}}", 3, pos, length));
    EXPECT_FALSE(GETSegmentReplaceCoords("{{x}}", "", "}}", 0, pos, length));
    // Both markers are found in another letter case, Cyrillic included, leaving "1" between them.
    ASSERT_TRUE(GETSegmentReplaceCoords("ЁЖ1жx", "ёж", "Жx", 0, pos, length));
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(length, 1);
}
