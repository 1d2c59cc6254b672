#include "rules/plain_replacer.h"

#include <gtest/gtest.h>

using gridora::rules::PlainReplacer;

namespace {

struct PlainCase {
    const char* text;
    const char* what;
    const char* with;
    bool all;
    bool ignoreCase;
    const char* expected;
};

class PlainReplace : public testing::TestWithParam<PlainCase> {};

TEST_P(PlainReplace, ReplacesLeftToRight) {
    const PlainCase& c = GetParam();
    const PlainReplacer replacer(QString::fromUtf8(c.what));
    EXPECT_EQ(replacer.replace(QString::fromUtf8(c.text), QString::fromUtf8(c.with), c.all, c.ignoreCase),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainReplace,
                         testing::Values(PlainCase{"abc", "", "x", true, false, "abc"},
                                         PlainCase{"aaaa", "aa", "b", true, false, "bb"},
                                         PlainCase{"aaa", "a", "aa", true, false, "aaaaaa"},
                                         PlainCase{"a-a-a", "a", "x", false, false, "x-a-a"},
                                         PlainCase{"Привет МИР", "мир", "World", true, true, "Привет World"},
                                         PlainCase{"Привет МИР", "мир", "World", true, false, "Привет МИР"},
                                         PlainCase{"ABCabc", "bC", "-", true, true, "A-a-"},
                                         PlainCase{"ЁЖ ёж", "ёж", "x", true, true, "x x"},
                                         PlainCase{"\xE2\x84\xAA"
                                                   "elvin",
                                                   "kelvin", "K", true, true, "K"}, // Kelvin sign lowers to k
                                         PlainCase{"ab", "abc", "x", true, true, "ab"},
                                         PlainCase{"", "a", "x", true, true, ""}));

TEST(PlainReplacer, NothingFoundSharesTheText) {
    const QString text = QString::fromUtf8("some text");
    EXPECT_TRUE(PlainReplacer(QStringLiteral("zz")).replace(text, u"y", true, true).isSharedWith(text));
}

} // namespace
