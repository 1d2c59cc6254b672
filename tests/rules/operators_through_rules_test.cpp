/*
 * Sends complete rule texts through extendedreplace and checks the final text, which shows that
 * each rule form reaches its operator and works beside ordinary find and replace lines.
 */
#include "rules/extended_replace.h"
#include "text_literals.h"

#include <gtest/gtest.h>

#include <set>

using namespace gridora::rules;

namespace {

// Fixes the three flags in one place so that cases differ only in text and rules.
QString run(const QString& text, const QString& rules) {
    return extendedreplace(text, rules, true, false, true);
}

} // namespace

// Each operator reached through its rule form in a rule text.
TEST(OperatorsThroughRules, DispatchReachesEveryOperator) {
    // COPY counts from 1: {LENGTH}-4 is 11 - 4 = 7 for Hello world, and 5 characters from there
    // give world, which o|0 then turns into w0rld. [AVOID_RE] keeps replaced text from being
    // replaced again, so abba becomes baab. An empty filter replacement drops a line only if it
    // has both parts, but keep accepts a line with one. Text after [PURGE] makes it an ordinary
    // rule.
    struct Case {
        const char16_t* rules;
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"", u"[COPY:1|5]Hello world[/COPY]", u"Hello"},
        {u"o|0", u"[COPY:{LENGTH}-4|5]Hello world[/COPY]", u"w0rld"},
        {u"[WORDMODE]\r\nкот|cat\r\n[/WORDMODE]", u"Кот, котик", u"cat, котик"},
        {u"[WORDMODE]{LETTERS}-\r\ne-mail|почта\r\n[/WORDMODE]\r\nx|y", u"E-mail x", u"почта y"},
        {u"[AVOID_RE]\r\na|b\r\nb|a\r\n[/AVOID_RE]", u"abba", u"baab"},
        {u"[AVOID_RE]\r\nab|x\r\na|y", u"ab a", u"x y"},
        {u"x|[RANDOMWORD]y[/RANDOMWORD]", u"axa", u"aya"},
        {u"{ifhas}RED{then}car|bike{else}car|boat", u"Red car", u"Red bike"},
        {u"{ifhas}RED{then}car|bike{else}car|boat", u"Blue car", u"Blue boat"},
        {u"[FILTERSTRINGS]red{fsep}blue|", u"red car\r\nred blue\r\ngreen", u"red car\r\ngreen"},
        {u"[FILTERSTRINGS]red{fsep}blue|keep", u"red car\r\nblue sky\r\ngreen", u"red car\r\nblue sky"},
        {u"[FILTERSTRINGS]re:^\\d+$|keep", u"12\r\nx1", u"12"},
        {u"<h2>[SECTORNAME]</h2>[INSERTTO]<li>[INSERTTEMPLATE]{SECTORNAME}: ",
         u"<h2>TV</h2><li>A</li><li>B</li>", u"<h2>TV</h2>TV: <li>A</li>TV: <li>B</li>"},
        {u"[PURGE]|[NUMBERS]", u"Цена: 1 299 руб.", u"1299"},
        {u"[PURGE]|[LETTERS][NUMBERS]{br} ", u"a-1\r\nb 2!", u"a1\r\nb 2"},
        {u"[PURGE]x|[LETTERS]", u"a[PURGE]xb", u"a[LETTERS]b"},
        {u"[ELEMENTS]<b>(*)</b>(*),(*)1(*)multi(*)cutcounted|", u"<b>a,b,c</b><b>d,e</b>",
         u"<b>b,c</b><b>e</b>"},
        {u"[ELEMENTS](*)(*){sep}(*)1(*)(*)cutcounted|", u"a|b|c", u"b|c"},
        {u"[ELEMENTS](*)(*){sep}(*)x(*)(*)cutcounted|", u"a|b|c", u"a|b|c"},
        {u"[DELSTRDUP]", u"A\r\na \r\n\r\nb", u"A\r\nb"},
        {u"[DELEMPTYSTRINGS]", u" x \r\n\r\ny", u" x \r\ny"},
        {u"\"{INJECT_CSV}|;", u"\"a b\";c\r\nd; e", u"a b[CSVCS]c[CSVLB]d[CSVCS]e"},
        {u"{plaintext}|", u"a  ,\r\nb .", u"a, b."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(S(c.in), S(c.rules)), S(c.out)) << QString::fromUtf16(c.rules).toStdString();
}

TEST(OperatorsThroughRules, RandomWordsChooseAmongTheAlternatives) {
    std::set<QString> seen;
    // The helper takes no random source, so the test collects 100 results and expects both
    // alternatives among them and nothing else.
    for (int i = 0; i < 100; ++i)
        seen.insert(run(S(u"x"), S(u"x|[RANDOMWORD]a|b[/RANDOMWORD]")));
    EXPECT_EQ(seen, (std::set<QString>{S(u"a"), S(u"b")}));
}
