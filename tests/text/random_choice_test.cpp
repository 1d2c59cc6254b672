/*
 * Checks random choice between text variants and the removal of repeated words. A scripted source
 * supplies fixed answers and records the bounds it was asked for, so both the chosen text and the
 * number of draws are pinned.
 */
#include "text/random_choice.h"

#include "scripted_random.h"
#include "text_literals.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace gridora::text;

// Inner groups are resolved first, so "{a|{b|c}}" draws twice even when "a" wins. Braces without a
// bar stay, also when the bar disappeared with an inner group. A leading empty option counts, a
// trailing one does not: "{x|}" asks for a bound of 1.
TEST(RandomChoice, ResolvesGroupsWithTheInjectedSource) {
    struct Case {
        const char16_t* in;
        std::vector<int> answers;
        const char16_t* out;
        std::vector<int> asked;
    } cases[] = {
        {u"{Red|Blue} car", {1}, u"Blue car", {2}},
        {u"{Red|Blue} car", {0}, u"Red car", {2}},
        {u"{single}", {}, u"{single}", {}},
        {u"{a} | {b}", {}, u"{a} | {b}", {}},
        {u"no groups", {}, u"no groups", {}},
        {u"{a\r\nb|c}", {0}, u"a\r\nb", {2}},
        {u"{|x}", {0}, u"", {2}},
        {u"{x|}", {0}, u"x", {1}},
        {u"{a|{b|c}}", {1, 1}, u"c", {2, 2}},
        {u"{a|{b|c}}", {0, 0}, u"a", {2, 2}},
        {u"{a|b} {c|d|e}", {1, 2}, u"b e", {2, 3}},
        {u"{x {a|b}} {c|d}", {0, 1}, u"{x a} d", {2, 2}},
        {u"{a|b", {}, u"{a|b", {}},
        {u"}{a|b}{", {0}, u"}a{", {2}},
        {u"[RWBR]{a|b}", {0}, u"\r\na", {2}},
    };
    for (const auto& c : cases) {
        ScriptedRandom random(c.answers);
        EXPECT_EQ(elevaterandomwords(S(c.in), random), S(c.out)) << QString::fromUtf16(c.in).toStdString();
        EXPECT_EQ(random.asked, c.asked) << QString::fromUtf16(c.in).toStdString();
    }
}

// Equal seeds must give equal sequences. Of 3000 draws about 1000 fall to each option, and 850
// leaves room for chance; the fixed seed keeps the outcome repeatable.
TEST(RandomChoice, SeededSourceIsRepeatableAndUniform) {
    SeededRandom a(42), b(42);
    std::map<QString, int> counts;
    for (int i = 0; i < 3000; ++i) {
        const QString x = elevaterandomwords(S(u"{a|b|c}"), a);
        EXPECT_EQ(x, elevaterandomwords(S(u"{a|b|c}"), b));
        ++counts[x];
    }
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [value, count] : counts)
        EXPECT_GT(count, 850) << value.toStdString();
    EXPECT_EQ(a.below(1), 0);
    EXPECT_EQ(a.below(0), 0);
}

// Words are trimmed and compared without regard to case, and the first spelling wins. "{br}"
// stands for a line break as delimiter or joiner. An empty delimiter leaves the text as one word.
TEST(RandomChoice, DeleteDuplicateWords) {
    struct Case {
        const char16_t *in, *delimiter, *joiner, *out;
    } cases[] = {
        {u"red, Red ,blue,,red", u",", u"; ", u"red; blue"},
        {u"a\r\nB\r\nb\r\n \r\nc", u"{br}", u", ", u"a, B, c"},
        {u"a,b,A", u",", u"{br}", u"a\r\nb"},
        {u"Ёлка;ёлка;ЁЛКА", u";", u";", u"Ёлка"},
        {u" a,b ", u"", u";", u"a,b"},
        {u"", u",", u";", u""},
        {u"x[CSVBR]y", u",", u";", u"x\r\ny"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(deletedublicatewordsintext(S(c.in), c.delimiter, c.joiner), S(c.out))
            << QString::fromUtf16(c.in).toStdString();
}
