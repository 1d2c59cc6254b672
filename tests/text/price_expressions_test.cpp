/*
 * Checks how price text, optionally preceded by arithmetic steps and ">", is turned into a plain
 * number with a decimal comma.
 */
#include "text/price_expressions.h"

#include <gtest/gtest.h>

using namespace gridora::text;

// Steps run from left to right: "*1.1|+100>1000" gives 1100, then 1200. Rounding comes last even
// when written first, so "[R0]*1.5>15" makes 22.5 and then the even 22. Division by zero is
// skipped, and without a rounding mark two decimals remain.
TEST(PriceExpressions, strtoprice) {
    struct Case {
        const char16_t *in, *out;
    } cases[] = {
        {u"1 234.50 руб.", u"1234,5"},
        {u"1,234.56", u"1234,56"},
        {u"12,5", u"12,5"},
        {u"1,234,56", u"1234,56"},
        {u"1.234", u"1,23"},
        {u"0012,50", u"12,5"},
        {u"*1.1|+100>1000", u"1200"},
        {u"*abc>100", u"100"},
        {u"+abc>100", u"101"},
        {u"[R0]*1.5>15", u"22"},
        {u"[R0]>3,5", u"4"},
        {u"[R1]>1234", u"1230"},
        {u"[R2]>1250", u"1200"},
        {u"[R-1]>2,36", u"2,4"},
        {u"[R1][R0]>1234,5", u"1230"},
        {u"руб.", u""},
        {u"", u""},
        {u",.,", u""},
        {u"-500", u"500"},
        {u"*2\r\n+1>10", u"21"},
        {u"*2\n+1>10", u"21"},
        {u" *2>10", u"10"},
        {u"|>10", u"10"},
        {u"/3>10", u"3,33"},
        {u"-0,5>10", u"9,5"},
        {u"- 0.5 >10", u"9,5"},
        {u"/0>100", u"100"},
        {u"/0|*2>100", u"200"},
        {u"*1E300|*1E300>10", u"1E301"},
        {u"[R0]>0,5", u"0"},
        {u"-200>100", u"-100"},
        {u"x>1>2", u"12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strtoprice(c.in), QString::fromUtf16(c.out)) << QString::fromUtf16(c.in).toStdString();
}
