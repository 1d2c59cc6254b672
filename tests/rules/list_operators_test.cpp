/*
 * Exercises functions that rewrite whole texts: they insert section names, filter characters, cut
 * or collect list elements, clean up lines and convert CSV. Each test walks a table, calls one
 * function per row and compares the full result, so line endings and kept spaces count as much as
 * words. Incomplete rules stand beside the normal ones to pin down when the text comes back
 * unchanged.
 */
#include "rules/elements.h"
#include "rules/inject_csv.h"
#include "rules/line_cleanup.h"
#include "rules/purge_string.h"
#include "rules/sector_names.h"
#include "text_literals.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {

struct TextCase {
    const char16_t* in;
    const char16_t* out;
};

// The rule comes first here although the functions take the text first, so the calls below swap
// the two.
struct RuleCase {
    const char16_t* rule;
    const char16_t* in;
    const char16_t* out;
};

} // namespace

TEST(SectorNames, PastesTheCurrentSectionNameInFrontOfEntries) {
    // The rule reads as begin boundary, end boundary, place and template. With the name TV the
    // template "{SECTORNAME}: " becomes "TV: " before each list entry until the next section.
    // Entries before the first section stay as they are, and so do those under a blank name. A
    // template without {SECTORNAME} gives way to the bare name.
    const RuleCase cases[] = {
        {u"<h2>[SECTORNAME]</h2>[INSERTTO]<li>[INSERTTEMPLATE]{SECTORNAME}: ",
         u"<h2>TV</h2><li>A</li><li>B</li>", u"<h2>TV</h2>TV: <li>A</li>TV: <li>B</li>"},
        // Boundaries and place ignore case; the name keeps its own case and is trimmed.
        {u"<H2>[SECTORNAME]</H2>[INSERTTO]<LI>[INSERTTEMPLATE]({SECTORNAME})",
         u"<li>0</li><h2> Audio </h2><li>A</li><h2>Video</h2><LI>B",
         u"<li>0</li><h2> Audio </h2>(Audio)<li>A</li><h2>Video</h2>(Video)<LI>B"},
        {u"<h2>[SECTORNAME]</h2>[INSERTTO]<li>[INSERTTEMPLATE]no placeholder", u"<h2>TV</h2><li>A",
         u"<h2>TV</h2>TV<li>A"},
        // A begin boundary directly followed by its end: no later end, so the entries get no name.
        {u"<h2>[SECTORNAME]</h2>[INSERTTO]<li>[INSERTTEMPLATE]{SECTORNAME}:",
         u"<h2>TV</h2><li>A<h2></h2><li>B", u"<h2>TV</h2>TV:<li>A<h2></h2><li>B"},
        {u"<h2>[SECTORNAME]</h2>[INSERTTO]<li>[INSERTTEMPLATE]{SECTORNAME}:",
         u"<h2>TV</h2><li>A<h2> </h2><li>B", u"<h2>TV</h2>TV:<li>A<h2> </h2><li>B"},
        {u"<h2>[SECTORNAME]</h2>[INSERTTO]<li>[INSERTTEMPLATE]{SECTORNAME}:", u"<li>A<h2>X", u"<li>A<h2>X"},
        {u"[SECTORNAME]</h2>[INSERTTO]<li>[INSERTTEMPLATE]x", u"<h2>TV</h2><li>A", u"<h2>TV</h2><li>A"},
        {u"<h2>[SECTORNAME]</h2>[INSERTTO][INSERTTEMPLATE]x", u"<h2>TV</h2><li>A", u"<h2>TV</h2><li>A"},
        {u"<h2>[SECTORNAME]</h2>", u"<h2>TV</h2><li>A", u"<h2>TV</h2><li>A"},
    };
    for (const RuleCase& c : cases)
        EXPECT_EQ(PasteSectorNameToEntries(S(c.rule), S(c.in)), S(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

TEST(PurgeString, KeepsOnlyTheChosenCharacters) {
    // Bracketed classes and literal characters add up to the set that is kept, so an empty rule
    // keeps nothing. Line breaks go too unless the rule asks for them. With {br} a lone LF is
    // still dropped, while a lone CR comes out as CR LF.
    const RuleCase cases[] = {
        {u"[NUMBERS]", u"Цена: 1 299 руб.", u"1299"},
        {u"[LETTERS]", u"Цена: 1 299 руб. Price_ё", u"ЦенарубPriceё"},
        {u"[ENGLETTERS]", u"Цена Price", u"Price"},
        {u"[RUSLETTERS]", u"Цена Price Ёж", u"ЦенаЁж"},
        {u"[NUMBERS],", u"1 299,50 руб.", u"1299,50"},
        {u"[LETTERS][NUMBERS]\r\n ", u"a-1\r\nb 2\nc", u"a1\r\nb 2c"},
        {u"[NUMBERS]{br}", u"1\r\n2\n3\r4", u"1\r\n23\r\n4"},
        {u"[NUMBERS]", u"1\r\n2", u"12"},
        {u"", u"abc", u""},
        {u"xyz", u"axbycz", u"xyz"},
    };
    for (const RuleCase& c : cases)
        EXPECT_EQ(PurgeString(S(c.in), S(c.rule)), S(c.out)) << QString::fromUtf16(c.rule).toStdString();
}

TEST(Elements, CutsAndTakesElementsOfSections) {
    // The fields between (*) are begin, end, separator, count, once or multi, and operation. Empty
    // boundaries make the whole text one section. With count 2 on a,b,c,d, cutcounted leaves c,d
    // while cutuncounted leaves a,b. Cutting rewrites sections in place, whereas getting returns
    // only the collected elements. A count beyond the list takes all of it; zero, a non-number or
    // an unknown operation changes nothing.
    const RuleCase cases[] = {
        {u"[ELEMENTS]<b>(*)</b>(*),(*)1(*)multi(*)cutcounted", u"<b>a,b,c</b><b>d,e</b>",
         u"<b>b,c</b><b>e</b>"},
        {u"[ELEMENTS]<b>(*)</b>(*),(*)1(*)once(*)cutcounted", u"<b>a,b,c</b><b>d,e</b>",
         u"<b>b,c</b><b>d,e</b>"},
        {u"[ELEMENTS](*)(*)|(*)x(*)(*)cutcounted", u"a|b", u"a|b"},
        {u"[ELEMENTS](*)(*),(*)2(*)(*)cutcounted", u"a,b,c,d", u"c,d"},
        {u"[ELEMENTS](*)(*),(*)2(*)(*)getuncounted", u"a,b, c ,d", u"c ,d"},
        {u"[ELEMENTS](*)(*),(*)2(*)(*)getcounted", u"a,b,c,d", u"a,b"},
        {u"[ELEMENTS](*)(*),(*)2(*)(*)cutuncounted", u"a,b,c,d", u"a,b"},
        {u"[ELEMENTS](*)(*),(*)5(*)(*)cutcounted", u"a,b,c", u""},
        {u"[ELEMENTS](*)(*),(*)5(*)(*)getcounted", u"a,b,c", u"a,b,c"},
        {u"[ELEMENTS](*)(*),(*)2(*)(*) CutCounted ", u"a,b,c", u"c"},
        {u"[ELEMENTS](*)(*),(*)2(*)(*)unknown", u"a,b,c", u"a,b,c"},
        {u"[ELEMENTS](*)(*)(*)1(*)(*)cutcounted", u"a,b", u""},
        {u"[ELEMENTS](*)(*)(*)1(*)(*)getcounted", u"a,b", u"a,b"},
        {u"[ELEMENTS](*)(*){br}(*)1(*)(*)cutcounted", u"a\r\nb\r\nc", u"b\r\nc"},
        // Get operations collect the results of every section, trimmed, joined by the separator.
        {u"[ELEMENTS]<b>(*)</b>(*),(*)1(*)multi(*)getcounted", u"<b> a ,b</b>x<b>,c</b><b>d,e</b>", u"a,d"},
        {u"[ELEMENTS]<b>(*)</b>(*),(*)1(*)multi(*)getuncounted", u"<b>a,b,c</b><b>d,e</b>", u"b,c,e"},
        {u"[ELEMENTS]<b>(*)</b>(*),(*)1(*)once(*)getuncounted", u"<b>a,b,c</b><b>d,e</b>", u"b,c"},
        // Sections whose new content is empty are not found again.
        {u"[ELEMENTS]<b>(*)</b>(*),(*)3(*)multi(*)cutcounted", u"<b>a</b><b>b</b>", u"<b></b><b></b>"},
        {u"[ELEMENTS]<(*)>(*),(*)3(*)multi(*)cutcounted", u"<a><b>", u"<><>"},
        // A begin boundary inside a rewritten section is found from the resume position.
        {u"[ELEMENTS]<b>(*)</b>(*),(*)1(*)multi(*)cutcounted", u"<b>a,x<b></b>p,q</b>",
         u"<b>x<b></b>p,q</b>"},
        {u"[ELEMENTS]<b>(*)</b>(*),(*)1(*)multi(*)cutcounted", u"<b>x,<b>y,z</b></b>", u"<b><b>y,z</b></b>"},
        {u"[ELEMENTS]<b>(*)</b>(*),(*)1(*)multi(*)cutcounted", u"<b>a,b", u"<b>a,b"},
        {u"[ELEMENTS]<b>(*)</b>(*),(*)0(*)multi(*)cutcounted", u"<b>a,b</b>", u"<b>a,b</b>"},
        {u"[ELEMENTS]<b>(*)</b>", u"<b>a,b</b>", u"<b>a,b</b>"},
    };
    for (const RuleCase& c : cases)
        EXPECT_EQ(PROceedElements(S(c.in), S(c.rule)), S(c.out)) << QString::fromUtf16(c.rule).toStdString();
}

TEST(LineCleanup, DeletesDuplicateLines) {
    // Lines are compared trimmed and without case, but the first of each group keeps its own
    // spaces and case. CR, LF and CR LF all end a line; the output is joined with CR LF and has no
    // final break. The letters е and ё stay distinct.
    const TextCase cases[] = {
        {u"A\r\na \r\n\r\nb", u"A\r\nb"},
        {u" x \r\nX\nY\ry\r\n", u" x \r\nY"},
        {u"Ёж\r\nёж\r\nЕж", u"Ёж\r\nЕж"},
        {u"  \r\n\t", u""},
        {u"", u""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(DeleteStringDuplicates(S(c.in)), S(c.out)) << QString::fromUtf16(c.in).toStdString();
}

TEST(LineCleanup, DeletesEmptyLines) {
    // A line of blanks counts as empty, yet spaces around real text survive. LF followed by CR is
    // two breaks with an empty line between them, not one.
    const TextCase cases[] = {
        {u" x \r\n\r\n  \r\ny", u" x \r\ny"},
        {u"a\n\rb\r\n", u"a\r\nb"},
        {u"\r\n\r\n", u""},
        {u"x", u"x"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(DeleteEmptyStrings(S(c.in)), S(c.out)) << QString::fromUtf16(c.in).toStdString();
}

TEST(LineCleanup, MakesPlainText) {
    // Only a CR LF pair turns into a space; a lone LF, a lone CR and a tab remain. Several pairs
    // in a row leave one space, and spaces before a comma or full stop are removed.
    const TextCase cases[] = {
        {u"a  ,\r\nb .", u"a, b."},
        {u"  one\r\n\r\ntwo  ", u"one two"},
        {u"a\nb\rc\td", u"a\nb\rc\td"},
        {u"x ,, y ..", u"x,, y.."},
        {u"", u""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(MakePlainText(S(c.in)), S(c.out)) << QString::fromUtf16(c.in).toStdString();
}

TEST(InjectCsv, TurnsCsvIntoTheClipboardFormat) {
    // The find field holds the quote character before {INJECT_CSV}, the replace field the
    // delimiter, which may be longer than one character. Delimiters become [CSVCS] and line breaks
    // [CSVLB], except inside quotes, where both are kept and a doubled quote becomes one. Spaces
    // outside quotes are removed, so b c gives bc. A quote that is never closed stays as text, and
    // an empty delimiter leaves the input unchanged.
    struct Case {
        const char16_t* find;
        const char16_t* replace;
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"\"{INJECT_CSV}", u";", u"\"a b\";c\r\nd; e", u"a b[CSVCS]c[CSVLB]d[CSVCS]e"},
        {u" \" {INJECT_CSV}", u" ; ", u"\"say \"\"hi\"\"\";x", u"say \"hi\"[CSVCS]x"},
        {u"\"{INJECT_CSV}", u";", u"\"a;b\r\nc\";d", u"a;b\r\nc[CSVCS]d"},
        {u"\"{INJECT_CSV}", u",", u"a,\"b", u"a[CSVCS]\"b"},
        {u"'{INJECT_CSV}", u"\t", u"'a b' c", u"a bc"},
        {u"{INJECT_CSV}", u";", u"\"a\";b c", u"\"a\"[CSVCS]bc"},
        {u"\"{INJECT_CSV}", u"", u"a;b\nc\r", u"a;b\nc\r"},
        {u"\"{INJECT_CSV}", u"||", u"a||b", u"a[CSVCS]b"},
        {u"\"{INJECT_CSV}", u";", u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InjectCSVDataToPROcessingSource(S(c.in), S(c.find), S(c.replace)), S(c.out))
            << QString::fromUtf16(c.in).toStdString();
}
