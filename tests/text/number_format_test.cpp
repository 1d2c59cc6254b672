/*
 * Checks reading, writing and rounding of numbers in the program's own notation, with a decimal
 * comma and an optional exponent. Reading reports failure through an empty optional, writing
 * through an empty string. The last test joins the two, since written text has to be readable
 * again.
 */
#include "text/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace gridora::text;

// Digits on one side of the comma are enough. Outer spaces are allowed, but a tab, a dot or a
// space between digits is refused. A value too large for a double, such as 1E400, is refused and
// not turned into infinity.
TEST(NumberFormat, ReadsTheProgramGrammar) {
    struct Case {
        const char16_t* s;
        std::optional<double> value;
    } cases[] = {
        {u"12", 12},
        {u"-12,5", -12.5},
        {u"+3", 3},
        {u" 7 ", 7},
        {u",5", 0.5},
        {u"5,", 5},
        {u"1E3", 1000},
        {u"1,5e-2", 0.015},
        {u"2E+2", 200},
        {u"", std::nullopt},
        {u",", std::nullopt},
        {u"1.5", std::nullopt},
        {u"1 000", std::nullopt},
        {u"1,2,3", std::nullopt},
        {u"1E", std::nullopt},
        {u"--1", std::nullopt},
        {u"abc", std::nullopt},
        {u"1E400", std::nullopt},
        {u"\t1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readNumber(c.s), c.value) << QString::fromUtf16(c.s).toStdString();
}

// Fifteen digits hide binary noise: 0.1 + 0.2 prints as "0,3". Exponent form begins at 1E15, and
// negative zero loses its sign.
TEST(NumberFormat, WritesFifteenSignificantDigits) {
    struct Case {
        double value;
        const char16_t* out;
    } cases[] = {
        {0, u"0"},
        {-0.0, u"0"},
        {1234.5, u"1234,5"},
        {1200, u"1200"},
        {0.3, u"0,3"},
        {0.1 + 0.2, u"0,3"},
        {-12.5, u"-12,5"},
        {1.0 / 3, u"0,333333333333333"},
        {123456789012345, u"123456789012345"},
        {1e15, u"1E15"},
        {1.5e16, u"1,5E16"},
        {0.00001, u"0,00001"},
        {0.0000015, u"1,5E-6"},
        {2.36, u"2,36"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writeNumber(c.value), QString::fromUtf16(c.out)) << c.value;
    EXPECT_EQ(writeNumber(std::numeric_limits<double>::infinity()), QString());
    EXPECT_EQ(writeNumber(std::nan("")), QString());
}

TEST(NumberFormat, RoundsHalfToEven) {
    struct Case {
        double value, rounded;
    } cases[] = {{2.5, 2}, {3.5, 4},    {-2.5, -2}, {-3.5, -4}, {0.5, 0},
                 {1.5, 2}, {2.4999, 2}, {2.51, 3},  {-0.2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;

    // The second argument is a power of ten: 1250 with 2 becomes 12.5, rounds to the even 12 and
    // returns as 1200. Scaling can disturb the last bits, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(roundToDigit(22.5, 0), 22);
    EXPECT_DOUBLE_EQ(roundToDigit(1234, 1), 1230);
    EXPECT_DOUBLE_EQ(roundToDigit(1250, 2), 1200);
    EXPECT_DOUBLE_EQ(roundToDigit(2.36, -1), 2.4);
    EXPECT_DOUBLE_EQ(roundToDigit(1234.567, -2), 1234.57);
}

// Every finite double is written as a text that reads back as a number near it, the largest ones too
// (rounding them to fifteen digits would pass the largest double).
TEST(NumberFormat, TheLargestDoublesAreWrittenAsNumbersThatReadBack) {
    const double max = std::numeric_limits<double>::max();
    for (const double value : {max, -max, std::nextafter(max, 0.0), 1.7976931348623e308,
                               9.999999999999999e307, std::numeric_limits<double>::denorm_min(), 123.456}) {
        const QString text = writeNumber(value);
        const std::optional<double> back = readNumber(text);
        // A fatal check, because the optional is dereferenced next.
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        // The ratio makes the tolerance relative; a plain difference would prove nothing for the
        // smallest denormal.
        EXPECT_NEAR(*back / value, 1.0, 1e-14) << text.toStdString();
    }
    // The largest double is about 1.7976931348623157E308. Rounding up would end in 232 and
    // overflow on reading, so the last digit stays at 231.
    EXPECT_EQ(writeNumber(max), QStringLiteral("1,79769313486231E308"));
    EXPECT_EQ(writeNumber(-max), QStringLiteral("-1,79769313486231E308"));
    EXPECT_EQ(writeNumber(1e308), QStringLiteral("1E308"));
}
