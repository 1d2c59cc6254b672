/*
 * Runs pairs of a text and an expression through two checks and compares both answers with a
 * table. The two checks part ways when the expression has no "re:" prefix, so each row holds an
 * expected value for each.
 */
#include "rules/regex_entry.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {

struct EntryCase {
    const char* str;
    const char* expression;
    bool only;  // CheckEntryOnlyWithRegExpr
    bool entry; // checkentrywithregexp
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.expression << " in \"" << c.str << '"';
}

class RegexEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(RegexEntry, AnswersWhetherTheExpressionMatches) {
    const EntryCase& c = GetParam();
    const QString str = QString::fromUtf8(c.str), expression = QString::fromUtf8(c.expression);
    EXPECT_EQ(CheckEntryOnlyWithRegExpr(str, expression), c.only) << c.str << " / " << c.expression;
    EXPECT_EQ(checkentrywithregexp(str, expression), c.entry) << c.str << " / " << c.expression;
}

// The bare "\d+" matches "abc123" in the first check, while the second says false without "re:".
// Spaces or line breaks may precede the prefix, but "a re:x" fails both.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexEntry,
    testing::Values(EntryCase{"abc123", "re:\\d+", true, true}, EntryCase{"abc123", "\\d+", true, false},
                    EntryCase{"abc", "re:\\d", false, false}, EntryCase{"x", " re:x", true, true},
                    EntryCase{"x", "\r\nre:x", true, true}, EntryCase{"x", "a re:x", false, false},
                    EntryCase{"(", "re:(", false, false}, EntryCase{"ABC", "re:abc", false, false},
                    EntryCase{"ёлка", "re:^[а-я]+$", true, true}, EntryCase{"", "re:", true, true}));

} // namespace
