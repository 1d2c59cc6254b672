/*
 * Expands random-choice blocks and conditions in rule lines and compares the resulting line. The
 * random tests pass in the source of numbers: a scripted one makes each choice predictable and
 * records what was requested, and a seeded one shows that each alternative can come up. The
 * condition test needs no source, since the outcome follows from the line and the text alone.
 */
#include "rules/ifhas.h"
#include "rules/random_words.h"
#include "scripted_random.h"
#include "text_literals.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace gridora::rules;
using gridora::text::RandomSource;
using gridora::text::SeededRandom;

TEST(RandomWords, ResolvesEveryBlockWithTheInjectedSource) {
    // The answers are indexes of the chosen alternatives, and asked lists how many there were to
    // choose from. Empty alternatives are not counted, so red;;green; offers 2. A block with none
    // left becomes empty without a request, and an empty {DELIMITER} block falls back to |.
    struct Case {
        const char16_t* in;
        std::vector<int> answers;
        const char16_t* out;
        std::vector<int> asked;
    } cases[] = {
        {u"a|[RANDOMWORD]b|c|d[/RANDOMWORD]", {0}, u"a|b", {3}},
        {u"a|[RANDOMWORD]b|c|d[/RANDOMWORD]", {2}, u"a|d", {3}},
        {u"[RANDOMWORD]{DELIMITER};{/DELIMITER}red;green[/RANDOMWORD]", {1}, u"green", {2}},
        {u"[RANDOMWORD]red{DELIMITER};{/DELIMITER};;green;[/RANDOMWORD]", {0}, u"red", {2}},
        {u"[RANDOMWORD]||[/RANDOMWORD]", {}, u"", {}},
        {u"[RANDOMWORD][/RANDOMWORD]x", {}, u"x", {}},
        {u"[RANDOMWORD]{DELIMITER}{/DELIMITER}a|b[/RANDOMWORD]", {1}, u"b", {2}},
        {u"[RANDOMWORD]a|b{/DELIMITER};{DELIMITER}[/RANDOMWORD]", {1}, u"b{/DELIMITER};{DELIMITER}", {2}},
        {u"[RANDOMWORD]a|b[/RANDOMWORD]-[RANDOMWORD]c|d|e[/RANDOMWORD]", {1, 2}, u"b-e", {2, 3}},
        // A choice is not scanned again, and a block without its closing marker stays.
        {u"[RANDOMWORD][RANDOMWORD]x[/RANDOMWORD]", {0}, u"[RANDOMWORD]x", {1}},
        {u"[RANDOMWORD]a|b", {}, u"[RANDOMWORD]a|b", {}},
        {u"x[/RANDOMWORD][RANDOMWORD]a", {}, u"x[/RANDOMWORD][RANDOMWORD]a", {}},
        {u"plain|rule", {}, u"plain|rule", {}},
    };
    for (const auto& c : cases) {
        ScriptedRandom random(c.answers);
        EXPECT_EQ(ElevateRandomWordsMACRO(S(c.in), random), S(c.out))
            << QString::fromUtf16(c.in).toStdString();
        EXPECT_EQ(random.asked, c.asked) << QString::fromUtf16(c.in).toStdString();
    }
}

TEST(RandomWords, ASeededSourceReachesEveryAlternative) {
    SeededRandom random(42);
    std::set<QString> seen;
    // The fixed seed makes the 200 draws repeatable, and comparing whole sets also rejects a
    // result outside the three alternatives.
    for (int i = 0; i < 200; ++i)
        seen.insert(ElevateRandomWordsMACRO(S(u"a|[RANDOMWORD]b|c|d[/RANDOMWORD]"), random));
    EXPECT_EQ(seen, (std::set<QString>{S(u"a|b"), S(u"a|c"), S(u"a|d")}));
}

TEST(IfHas, ChoosesTheRuleByTheCondition) {
    // The condition is sought without case in the text, or in the {where} part when there is one,
    // even an empty one. {anytext} holds for any non-empty string, blanks included, while an empty
    // condition fails. A missing branch yields an empty rule, and [ONCE] before {ifhas} is
    // dropped.
    struct Case {
        const char16_t* line;
        const char16_t* text;
        const char16_t* out;
    } cases[] = {
        {u"{ifhas}RED{then}a|b{else}c|d", u"Red car", u"a|b"},
        {u"{ifhas}RED{then}a|b{else}c|d", u"blue car", u"c|d"},
        {u"{ifhas}red{then}a|b", u"blue", u""},
        {u"{ifhas}red{else}c|d", u"red", u""},
        {u"[ONCE]{ifhas}x{then}a|b", u"x", u"a|b"},
        {u"{ifhas}{anytext}{where}value{then}[SETTEXT]value", u"", u"[SETTEXT]value"},
        {u"{ifhas}{anytext}{where}{then}[SETTEXT]value{else}none", u"text", u"none"},
        {u"{ifhas}{anytext}{then}yes{else}no", u"  ", u"yes"},
        {u"{ifhas}{anytext}{then}yes{else}no", u"", u"no"},
        {u"{ifhas}apple{where}Green APPLE{then}yes{else}no", u"nothing", u"yes"},
        {u"{ifhas}a{br}b{then}yes{else}no", u"a\r\nb", u"yes"},
        {u"{ifhas}a{BR}b{then}yes{else}no", u"a\r\nb", u"yes"},
        {u"{ifhas}a{sep}b{then}yes{else}no", u"A|B", u"yes"},
        {u"{ifhas}{then}yes{else}no", u"text", u"no"},
        {u"{ifhas}ТОВАР{then}yes{else}no", u"Новый товар", u"yes"},
        // "{else}" is cut first, so a "{then}" written after it belongs to the else rule.
        {u"{ifhas}x{else}a{then}b", u"x", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IfHasProceed(S(c.line), S(c.text)), S(c.out)) << QString::fromUtf16(c.line).toStdString();
}
