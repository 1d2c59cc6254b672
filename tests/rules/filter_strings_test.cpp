/*
 * Checks line filtering by keys, both through the one-call function and through a filter object
 * built once and applied to several texts.
 */
#include "rules/filter_strings.h"
#include "text_literals.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

TEST(FilterStrings, RemovesOrKeepsLinesByTheirKeys) {
    const QString colours = S(u"red car\r\nred blue\r\nblue sky\r\ngreen\r\n\r\nRed Blue stripes");
    struct Case {
        const char16_t* filters;
        // True removes lines that contain every key, and empty lines with them; false keeps lines
        // that contain at least one. So red car survives red{fsep}blue in both modes. With no keys
        // the text comes back unchanged, including its final break.
        bool clear;
        QString in;
        const char16_t* out;
    } cases[] = {
        {u"red{fsep}blue", true, colours, u"red car\r\nblue sky\r\ngreen"},
        {u"red{fsep}blue", false, colours, u"red car\r\nred blue\r\nblue sky\r\nRed Blue stripes"},
        {u"[STEMPLATE]{USEDKEY}: {STR}[/STEMPLATE]red", false, S(u"Red car\r\nblue"), u"red: Red car"},
        {u"RED{fsep}[STEMPLATE]<{USEDKEY}>[/STEMPLATE]car", false, S(u"a Car\r\nRed"), u"<car>\r\n<red>"},
        // With a template, clear mode puts it in place of the removed lines, empty lines included.
        {u"[STEMPLATE]-{STR}-[/STEMPLATE]red", true, S(u"Red\r\n\r\nblue"), u"-Red-\r\n--\r\nblue"},
        // A line holding a template marker is not expanded again.
        {u"[STEMPLATE]{STR}/{USEDKEY}[/STEMPLATE]x", false, S(u"x{USEDKEY}"), u"x{USEDKEY}/x"},
        {u"re:^\\d+$", false, S(u"123\r\n12a\r\n\r\n7"), u"123\r\n7"},
        {u" re:^\\d+$", true, S(u"123\r\n12a"), u"12a"},
        // A regular-expression key keeps its case and is tried on the lower-cased line.
        {u"re:^A", false, S(u"Abc\r\nabc"), u""},
        {u"re:^[а-я]+$", false, S(u"Ёжик\r\nёж1"), u"Ёжик"},
        {u"[STEMPLATE]{USEDKEY}[/STEMPLATE]re:\\d{fsep}x", false, S(u"a1"), u"\\d"},
        {u"re:(", false, S(u"(a"), u""},
        {u"", true, S(u"a\r\n\r\nb\r\n"), u"a\r\n\r\nb\r\n"},
        {u"{fsep}{fsep}", false, S(u"a\r\n\r\nb"), u"a\r\n\r\nb"},
        {u"[STEMPLATE]t[/STEMPLATE]", false, S(u"a"), u"a"},
        {u"a", true, S(u""), u""},
    };
    // The filter is printed on failure because all cases share one source line.
    for (const auto& c : cases)
        EXPECT_EQ(DOFilterStrings(c.in, S(c.filters), c.clear), S(c.out))
            << QString::fromUtf16(c.filters).toStdString();
}

TEST(FilterStrings, APreparedFilterServesManyTexts) {
    // The $ ends the pattern and {fsep} starts right after it, giving the keys ^\d+$ and ok.
    const LineFilter filter(S(u"re:^\\d+${fsep}ok"), false);
    // Matching ignores case, but the kept line retains its own capitals.
    EXPECT_EQ(filter.apply(S(u"1\r\nx\r\nOK then")), S(u"1\r\nOK then"));
    EXPECT_EQ(filter.apply(S(u"a\r\n22")), S(u"22"));
    // Separators alone leave no keys.
    EXPECT_TRUE(LineFilter(S(u"{fsep}"), true).empty());
}
