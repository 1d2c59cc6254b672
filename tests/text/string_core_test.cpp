#include "text/string_core.h"

#include <gtest/gtest.h>

using namespace gridora::text;

TEST(StringCore, ClearStringTailsTrimsOnlyTheBlankSet) {
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral(" \t\r\n"), QStringLiteral("")},
        {QStringLiteral("\u00A0 a b \r\n"), QStringLiteral("a b")},
        {QStringLiteral("\u2003a\u2003"), QStringLiteral("\u2003a\u2003")}, // em space is not blank
        {QStringLiteral("\va\v"), QStringLiteral("\va\v")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClearStringTails(c.in), c.out) << c.in.toStdString();
}

TEST(StringCore, LowerCaseUnitsKeepsPositions) {
    const QString s = QStringLiteral("ЁЛКА Straße İ");
    const QString lower = LowerCaseUnits(s);
    EXPECT_EQ(lower.size(), s.size());
    EXPECT_TRUE(lower.startsWith(QStringLiteral("ёлка straße")));
    EXPECT_EQ(RemoveAllLineBreaksFeeds(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("abcd"));
}
