/*
 * Checks three text functions against tables of input and expected output: one cuts pieces out of
 * text by macro, one evaluates an expression to text, one reads an int. The first two tables share
 * a row type. Mismatches are reported with EXPECT, so one bad row does not hide the rows after it.
 */
#include "rules/copy_macro.h"
#include "rules/logic_expression.h"
#include "text_literals.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {

struct MacroCase {
    const char16_t* in;
    const char16_t* out;
};

} // namespace

TEST(CopyMacro, SelectsPiecesByPositionAndLength) {
    // Positions count from 1: in "Hello world" {LENGTH}-4 is 11-4=7, so five units from there give
    // "world". A start below 1 becomes 1, but with {FIXEDSTART} it stays: -1|4 covers -1, 0, 1, 2
    // and yields "ab". A start of 7/2 is not whole, so copying begins at 1. Nested macros resolve
    // from the inside: "bcd" first, then its first two units, "bc".
    const MacroCase cases[] = {
        {u"[COPY:1|5]Hello world[/COPY]", u"Hello"},
        {u"[COPY:5]Hello world[/COPY]", u"Hello"},
        {u"[COPY:{LENGTH}-4|5]Hello world[/COPY]", u"world"},
        {u"[COPY:{POS:w}|{LENGTH}]Hello world[/COPY]", u"world"},
        {u"[COPY:{POS:zz}|3]Hello world[/COPY]", u"Hel"},
        {u"[COPY:{HALF1}]abcde[/COPY]", u"ab"},
        {u"[COPY:{HALF2}]abcde[/COPY]", u"cde"},
        {u"[COPY: {HALF1} ]abcdefg[/COPY]", u"abcd"},
        {u"[COPY:{HALF2}]abcdefg[/COPY]", u"efg"},
        {u"[COPY:-1|4]abcdef[/COPY]", u"abcd"},
        {u"[COPY:{FIXEDSTART}-1|4]abcdef[/COPY]", u"ab"},
        {u"[COPY:{FIXEDSTART}-9|4]abcdef[/COPY]", u""},
        {u"[COPY:x|y]abc[/COPY]", u"abc"},
        {u"[COPY:7/2|2]abcdef[/COPY]", u"ab"},
        {u"[COPY:(1+1)*2|2]abcdef[/COPY]", u"de"},
        {u"[COPY:8/2*2-7|1]abcdefgh[/COPY]", u"a"},
        {u"[COPY:9|2]abc[/COPY]", u""},
        {u"[COPY:2|0]abc[/COPY]", u""},
        {u"[COPY:2{sep}2]abc[/COPY]", u"bc"},
        {u"<[COPY:1|1]xy[/COPY]> and <[COPY:2|1]xy[/COPY]>", u"<x> and <y>"},
        {u"[COPY:1|2][COPY:2|3]abcdef[/COPY][/COPY]", u"bc"},
        {u"a[COPY:2|9]b[COPY:2|3]abcdef[/COPY]c[/COPY]z", u"abcdcz"},
        {u"[COPY:1|2", u"[COPY:1|2"},
        {u"[COPY:1|2[COPY:3", u"[COPY:1|2[COPY:3"},
        {u"[/COPY][COPY:1|1]ab", u"[/COPY][COPY:1|1]ab"},
        {u"no macro", u"no macro"},
        {u"", u""},
    };
    for (const MacroCase& c : cases)
        EXPECT_EQ(COPY_MACRO(S(c.in)), S(c.out)) << QString::fromUtf16(c.in).toStdString();
}

TEST(Logic, EvaluatesArithmeticComparisonsAndLogic) {
    // Fractions use a decimal comma, and dividing by zero yields "0". Numbers compare by value, so
    // 9<10 holds, while [TEXT] operands compare case-sensitively and may contain a bracket without
    // opening a group.
    const MacroCase cases[] = {
        {u"2*3*4", u"24"},
        {u"10-2-3", u"5"},
        {u"10-2*-3", u"16"},
        {u"(2+3)*4", u"20"},
        {u"((1+2)*(3+4))", u"21"},
        {u"7/2", u"3,5"},
        {u"1,5*2", u"3"},
        {u"0,1+0,2", u"0,3"},
        {u"8/2*2", u"8"},
        {u"2*8/4", u"4"},
        {u"5/0", u"0"},
        {u"-5+3", u"-2"},
        {u"1 + 2 *\r\n 3", u"7"},
        {u"2*x", u"2"},
        {u"3>2", u"{TRUE}"},
        {u"3<2", u"{FALSE}"},
        {u"10>=10", u"{TRUE}"},
        {u"2<>2", u"{FALSE}"},
        {u"9<10", u"{TRUE}"},
        {u"1+1=2", u"{TRUE}"},
        {u"1>0 and 2>1", u"{TRUE}"},
        {u"1>0 AND 2<1", u"{FALSE}"},
        {u"1>2 or 2>1", u"{TRUE}"},
        {u"[TEXT]abc[/TEXT] = [TEXT]abc[/TEXT]", u"{TRUE}"},
        {u"[TEXT]abc[/TEXT] <> [TEXT]ABC[/TEXT]", u"{TRUE}"},
        {u"[TEXT]b[/TEXT] > [TEXT]a[/TEXT]", u"{TRUE}"},
        {u"[TEXT]a(b[/TEXT] = [TEXT]a(b[/TEXT]", u"{TRUE}"},
        {u"[TEXT]a[/TEXT] [TEXT]a[/TEXT]", u"{FALSE}"},
        {u"[TEXT]a[/TEXT] =", u"{FALSE}"},
        {u"([TEXT]a[/TEXT]=[TEXT]a[/TEXT]) and (1<2)", u"{TRUE}"},
        {u"[TEXT]a = 1", u""},
        {u"(1+2", u"2"},
    };
    for (const MacroCase& c : cases)
        EXPECT_EQ(DOLogic(S(c.in)), S(c.out)) << QString::fromUtf16(c.in).toStdString();
}

TEST(Logic, ReadsWholeNumbersOnly) {
    // "3,5", the form DOLogic gives 7/2, is refused, as is a number too large for int. The lowest
    // int is written as a subtraction because 2147483648 itself does not fit.
    struct NumberCase {
        const char16_t* in;
        bool ok;
        int value;
    } cases[] = {
        {u"12", true, 12},
        {u"-3", true, -3},
        {u"+4", true, 4},
        {u"3,5", false, 0},
        {u"{TRUE}", false, 0},
        {u"", false, 0},
        {u"-", false, 0},
        {u"99999999999", false, 0},
        {u"1 2", false, 0},
        {u"007", true, 7},
        {u"-2147483648", true, -2147483647 - 1},
    };
    for (const NumberCase& c : cases) {
        int value = 0;
        EXPECT_EQ(readWholeNumber(S(c.in), value), c.ok) << QString::fromUtf16(c.in).toStdString();
        // For refused input the value is left unchecked, so the 0 in those rows is only a filler.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        }
    }
}
