#include "text/text_builder.h"

#include <gtest/gtest.h>

using gridora::text::TextBuilder;

// Pieces past the room asked for at the start (the buffer grows, keeping what was built), empty pieces,
// and a builder used again after take().
TEST(TextBuilder, KeepsEveryPieceInOrderAsItGrows) {
    TextBuilder builder(4);
    QString expected;
    for (int i = 0; i < 200; ++i) {
        const QString piece = i % 7 == 0 ? QString() : QStringLiteral("кусок%1;").arg(i);
        builder.append(piece);
        expected += piece;
        ASSERT_EQ(builder.size(), expected.size());
    }
    EXPECT_EQ(builder.take(), expected);
    EXPECT_EQ(builder.size(), 0);
    EXPECT_EQ(builder.take(), QString());
    builder.append(u"b");
    EXPECT_EQ(builder.take(), QStringLiteral("b"));
    TextBuilder again(0);
    again.append(u"a");
    EXPECT_EQ(again.take(), QStringLiteral("a"));
}
