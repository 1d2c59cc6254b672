/*
 * Checks the conversion of HTML to plain text, from whole pages down to the helpers that read one
 * tag. Most tests walk a table of inputs and expected outputs and print the failing input as the
 * message. Rows are independent, so a new case is one more row. The expectations fix exact text,
 * including doubled spaces and the kind of line break, so a change in spacing shows up here. The
 * last test covers line trimming, whose combined form has to agree with its separate steps.
 */
#include "text/html_tag_parts.h"
#include "text/html_to_text.h"
#include "text/text_lines.h"
#include "text_literals.h"

#include <gtest/gtest.h>

using namespace gridora::text;

// The keep list holds one tag name per line, in either case and with blanks around it, and counts
// only when useKeep is set. A kept tag loses class and style but not its other attributes, as id=z
// shows. Entities are decoded before tags are removed, so "&lt;b&gt;" vanishes like a real tag.
// With join set, a line break in the source becomes a space, while the break from a br tag stays.
TEST(HtmlToText, SmartDelHtmlTags) {
    struct Case {
        const char16_t *in, *keep;
        bool useKeep, join, trim, dropBlank;
        const char16_t* out;
    } cases[] = {
        {u"<p>One</p><p>Two<br>three</p>", u"", false, false, true, true, u"One\r\nTwo\r\nthree"},
        {u"<b class=\"x\" style=\"color:red\">bold</b> text", u"b", true, false, true, true,
         u"<b>bold</b> text"},
        {u"<b class=\"x\" style=\"color:red\">bold</b> text", u"b", false, false, true, true, u"bold text"},
        {u"<B CLASS=x STYLE=y  id=z>t</B>", u" B \r\nb\r\n", true, false, true, true, u"<B id=z>t</B>"},
        {u"a &lt;b&gt; c", u"", false, false, true, true, u"a  c"},
        {u"<div>a</div><div>b</div>", u"", true, false, true, true, u"a\r\nb"},
        {u"<li>x", u"", true, false, true, true, u"x"},
        {u"3 < 4 and 5 > 2", u"", true, false, true, true, u"3  2"},
        {u"3 <<4>", u"", true, false, true, true, u"3 <"},
        {u"<script>var a='</b>';</script>x", u"", true, false, true, true, u"x"},
        {u"<SCRIPT>a</Script>x<style>p{}</STYLE>y", u"", true, false, true, true, u"xy"},
        {u"<script>a", u"", true, false, true, true, u"a"},
        {u"  a  \r\n\r\n  b  ", u"", false, false, true, true, u"a\r\nb"},
        {u"  a  \r\n\r\n  b  ", u"", false, false, false, false, u"  a  \r\n\r\n  b  "},
        {u"a\r\nb<br>c", u"", false, true, false, false, u"a b\n\rc"},
        {u"<p>x</p>", u"", false, false, false, false, u"x\n"},
        {u"x{cbr}y{cpx}z", u"", false, false, true, true, u"x\r\ny\r\nz"},
        {u"<a title='br' href=x>link</a>", u"", false, false, true, true, u"link"},
        {u"", u"", true, true, true, true, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(smartdelhtmltags(S(c.in), c.keep, c.useKeep, c.join, c.trim, c.dropBlank), S(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

// Both limits are tested from each side: the longest tag still removed, then one character more,
// which must leave the text unchanged.
TEST(HtmlToText, TagEndIsBounded) {
    // Counting both angle brackets the tag is 5187 + 2 = 5189 characters long.
    const QString longTag = QStringLiteral("a<") + QString(5187, QLatin1Char('x')) + QStringLiteral(">b");
    EXPECT_EQ(smartdelhtmltags(longTag, u"", false, false, false, false), S(u"ab"));
    const QString tooLong = QStringLiteral("a<") + QString(5188, QLatin1Char('x')) + QStringLiteral(">b");
    EXPECT_EQ(smartdelhtmltags(tooLong, u"", false, false, false, false), tooLong);
    // Here the span from "<" to ">" is 3186 + 3 = 3189 characters, so this limit is lower than the
    // one above and belongs to a different function.
    const QString deleteBound = QStringLiteral("<b") + QString(3186, QLatin1Char(' ')) + QStringLiteral(">x");
    EXPECT_EQ(delrandomtag_new(deleteBound, u"b"), S(u"x"));
    const QString overBound = QStringLiteral("<b") + QString(3187, QLatin1Char(' ')) + QStringLiteral(">x");
    EXPECT_EQ(delrandomtag_new(overBound, u"b"), overBound);
}

// A closing tag pairs with the nearest opening before it, so "<script>1<script>2</script>3" keeps
// the first opening and gives "<script>13". The two functions differ on an opening inside quotes:
// delscripts passes over it and removes the whole block, delstyle starts its cut there. A block
// that is not closed stays as it is.
TEST(HtmlToText, ScriptAndStyleBlocks) {
    struct Case {
        const char16_t *in, *scriptsOut, *stylesOut;
    } cases[] = {
        {u"a<script>x</script>b", u"ab", u"a<script>x</script>b"},
        {u"a<style>x</style>b", u"a<style>x</style>b", u"ab"},
        {u"<script>1<script>2</script>3", u"<script>13", u"<script>1<script>2</script>3"},
        {u"<script>s=\"<script>\";</script>x", u"x", u"<script>s=\"<script>\";</script>x"},
        {u"<style>1<style>2</style>3", u"<style>1<style>2</style>3", u"<style>13"},
        {u"<style>s=\"<style>\"</style>x", u"<style>s=\"<style>\"</style>x", u"<style>s=\"x"},
        {u"<script>open", u"<script>open", u"<script>open"},
        {u"<script>a</script><script>b</script>c", u"c", u"<script>a</script><script>b</script>c"},
        {u"<script</script>z", u"z", u"<script</script>z"},
    };
    // Each input goes through both functions, which also shows that neither touches the other's
    // blocks.
    for (const auto& c : cases) {
        EXPECT_EQ(delscripts(S(c.in)), S(c.scriptsOut)) << QString::fromUtf16(c.in).toStdString();
        EXPECT_EQ(delstyle(S(c.in)), S(c.stylesOut)) << QString::fromUtf16(c.in).toStdString();
    }
    // The 7 is the length of "<style>", so the closing tag starts 307001 characters after the
    // block does. One more character inside and the block is left in place.
    const QString inner(307001 - 7, QLatin1Char('x'));
    EXPECT_EQ(delstyle(QStringLiteral("<style>") + inner + QStringLiteral("</style>!")), S(u"!"));
    const QString longer = QStringLiteral("<style>") + inner + QStringLiteral("x</style>!");
    EXPECT_EQ(delstyle(longer), longer);
}

// Both functions look for the value as a separate word of the tag, ignoring case and skipping
// quoted text; an unclosed quote hides all that follows it. They differ on a slash attached to the
// word: CheckTag accepts "/br" and "br/" for "br", CheckTagVithSlash wants the slash to be in the
// value too. In "BR /" the slash stands apart, so both match.
TEST(HtmlToText, CheckTagWords) {
    struct Case {
        const char16_t *tag, *value;
        bool checkTag, withSlash;
    } cases[] = {
        {u"br", u"br", true, true},
        {u"br/", u"br", true, false},
        {u"/br", u"br", true, false},
        {u"br class=x", u"br", true, true},
        {u"BR /", u"br", true, true},
        {u"a title='br'", u"br", false, false},
        {u"a title=\"x br\"", u"br", false, false},
        {u"/p", u"/p", false, true},
        {u"/p", u"p", true, false},
        {u"p", u"/p", false, false},
        {u"div\r\nclass=x", u" DIV ", true, true},
        {u"brx", u"br", false, false},
        {u"a 'x'br", u"br", false, false},
        {u"a 'x' br", u"br", true, true},
        {u"a 'open br", u"br", false, false},
        {u"x b  c", u"b  c", true, true},
        {u"x 'b c'", u"b c", false, false},
        {u"Ёлка", u"ёлка", true, true},
    };
    for (const auto& c : cases) {
        const std::string name = QString::fromUtf16(c.tag).toStdString();
        EXPECT_EQ(CheckTag(c.tag, c.value), c.checkTag) << name;
        EXPECT_EQ(CheckTagVithSlash(c.tag, c.value), c.withSlash) << name;
    }
}

// Attribute names are compared whole and without regard to case, so "id" does not match inside
// "data-id", and "src=" inside a quoted value is passed over. The value keeps its case. A missing
// attribute and an unclosed quote both give an empty string.
TEST(HtmlToText, Attributes) {
    EXPECT_EQ(GETTagAttr(u"img src='a b.jpg' alt=x", u"SRC"), S(u"a b.jpg"));
    EXPECT_EQ(GETTagAttr(u"img alt=x", u"src"), S(u""));
    EXPECT_EQ(GETTagAttr(u"img alt='src=no' src = \"Yes.JPG\"", u"src"), S(u"Yes.JPG"));
    EXPECT_EQ(GETTagAttr(u"div data-id=7 id=8", u"id"), S(u"8"));
    EXPECT_EQ(GETTagAttr(u"div data-id=7", u"data-id"), S(u"7"));
    EXPECT_EQ(GETTagAttr(u"a href='open", u"href"), S(u""));

    // The number is the index of the equal sign, and blanks before it are skipped. A dash is part
    // of the name except as the very first character of the text.
    EXPECT_EQ(GETBeforeEqualSignTagParamName(u"a class = x", 8), S(u"class"));
    EXPECT_EQ(GETBeforeEqualSignTagParamName(u"-x=1", 2), S(u"x"));
    EXPECT_EQ(GETBeforeEqualSignTagParamName(u"a -x=1", 4), S(u"-x"));
    EXPECT_EQ(GETBeforeEqualSignTagParamName(u"  =1", 2), S(u""));
    EXPECT_EQ(GETAfterEqualSignTagParamValue(u"a= \"q v\" x", 1), S(u"q v"));
    EXPECT_EQ(GETAfterEqualSignTagParamValue(u"a=v w", 1), S(u"v"));
    EXPECT_EQ(GETAfterEqualSignTagParamValue(u"a='open", 1), S(u""));
    EXPECT_EQ(GETAfterEqualSignTagParamValue(u"a=", 1), S(u""));

    const char16_t* html = u"<div><b>x</b></DIV >";
    // The result is the index of the closing ">", here 19 because of the space in "</DIV >". The
    // search starts at the third argument, so from 13 the "</b>" ending at 12 is no longer found.
    EXPECT_EQ(GETClosingTagEndPosInStr(html, u"div", 0), 19);
    EXPECT_EQ(GETClosingTagEndPosInStr(html, u"b", 0), 12);
    EXPECT_EQ(GETClosingTagEndPosInStr(html, u"i", 0), -1);
    EXPECT_EQ(GETClosingTagEndPosInStr(html, u"b", 13), -1);
}

// Conditions in the filter name the tags to keep, not those to delete. They match part of a value
// without regard to case, so id=to keeps id=top. Without a slash only the opening tag is kept and
// its closing tag still goes. With "/main" everything up to the nearest closing tag stays, which
// is why the nested div survives and the outer "</div>" is removed.
TEST(HtmlToText, DelRandomTag) {
    struct Case {
        const char16_t *in, *tagFilter, *out;
    } cases[] = {
        {u"<div class=a>1<div>2</div></div>", u"div", u"12"},
        {u"<div class=main>1<div>2</div></div>", u"div(class=main)", u"<div class=main>12"},
        {u"<div class=main>1<div>2</div></div>x<div>3</div>", u"div(class=/main)",
         u"<div class=main>1<div>2</div>x3"},
        {u"<div class='Main big'>1</div>", u"div( CLASS =main)", u"<div class='Main big'>1"},
        {u"<div id=top>1</div><div class=x>2</div>", u"div(class=main|id=to)", u"<div id=top>12"},
        {u"<div>1</div><divider>2</divider><span>3</span>", u"div", u"1<divider>2</divider><span>3</span>"},
        {u"<div class=main>open", u"div(class=/main)", u"<div class=main>open"},
        {u"a < b <div> c", u"div", u"a < b  c"},
        {u"<DIV>x</Div>", u"div(=x|y|)", u"x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(delrandomtag_new(S(c.in), c.tagFilter), S(c.out))
            << QString::fromUtf16(c.tagFilter).toStdString();
}

TEST(HtmlToText, BlockRemovalLeavesTheCallersTextAlone) {
    const QString page = S(u"a<script>1</script>b<style>2</style>c");
    // A QString copy shares its buffer until one side is written through the normal interface, so
    // an edit that bypassed the detach would show up in page as well.
    const QString shared = page;
    EXPECT_EQ(delstyle(delscripts(shared)), S(u"abc"));
    EXPECT_EQ(shared, page);
    // Comparing with the literal is needed because shared and page could have changed together and
    // still be equal.
    EXPECT_EQ(page, S(u"a<script>1</script>b<style>2</style>c"));
}

// Each line of the result ends in CRLF, even when the last input line had no break, but empty
// input stays empty. The trimming functions treat a no-break space as blank; delstrall does not
// and keeps a line holding only that.
TEST(TextLines, TrimAndDropLines) {
    EXPECT_EQ(delprobelsonstartstrings(u" \t a \r\n\u00A0\nb"), S(u"a \r\n\r\nb\r\n"));
    EXPECT_EQ(delprobelsonendstrings(u" a \t\r b\u00A0"), S(u" a\r\n b\r\n"));
    EXPECT_EQ(delstrall(u"a\r\n \t\r\n\r\n\u00A0\r\nb"), S(u"a\r\n\u00A0\r\nb\r\n"));
    EXPECT_EQ(delstrall(u""), S(u""));
    EXPECT_EQ(delprobelsonstartstrings(u""), S(u""));
    EXPECT_EQ(delprobelsonstartstrings(u"x\r\n"), S(u"x\r\n"));

    // The order of the chain matters: trimming first empties the line with the no-break space, and
    // only then can delstrall drop it.
    for (const char16_t* text : {u"", u" a \r\n\u00A0\r\n\r\n\tb\t\n\rc", u"\r\n\r\n", u"x"})
        EXPECT_EQ(trimLinesDropEmpty(text), delstrall(delprobelsonendstrings(delprobelsonstartstrings(text))))
            << QString::fromUtf16(text).toStdString();
}
