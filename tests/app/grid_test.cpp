#include "app/grid.h"
#include "grid_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace gridora::app;

TEST(Grid, FreshGridIsNumbered33By33) {
    Grid g;
    EXPECT_EQ(g.colCount(), 33);
    EXPECT_EQ(g.rowCount(), 33);
    EXPECT_EQ(g.cellAtColRow(0, 0), QString());
    EXPECT_EQ(g.cellAtColRow(5, 0), QStringLiteral("5"));
    EXPECT_EQ(g.cellAtColRow(0, 32), QStringLiteral("32"));
    EXPECT_EQ(g.cellAtColRow(1, 1), QString());
    EXPECT_EQ(g.cellAtColRow(33, 1), QString()); // outside reads empty
}

TEST(Grid, CellsAreAddressedColumnFirst) {
    Grid g;
    ASSERT_TRUE(g.setCellAtColRow(3, 7, QStringLiteral("c3r7")));
    EXPECT_EQ(g.cellAtColRow(3, 7), QStringLiteral("c3r7"));
    EXPECT_EQ(g.cellAtColRow(7, 3), QString());
    EXPECT_EQ(g.row(7).length(), 3);
}

TEST(Grid, NumberingAndOutsideWritesAreRefusedButTheCornerIsKept) {
    Grid g;
    EXPECT_FALSE(g.setCellAtColRow(0, 4, QStringLiteral("x")));
    EXPECT_FALSE(g.setCellAtColRow(4, 0, QStringLiteral("x")));
    EXPECT_FALSE(g.setCellAtColRow(33, 4, QStringLiteral("x")));
    EXPECT_FALSE(g.setCellAtColRow(4, -1, QStringLiteral("x")));
    EXPECT_EQ(g.cellAtColRow(0, 4), QStringLiteral("4"));
    EXPECT_TRUE(g.setCellAtColRow(0, 0, QStringLiteral("corner")));
    EXPECT_EQ(g.cellAtColRow(0, 0), QStringLiteral("corner"));
}

TEST(Grid, RowsAreRaggedAndStoreNoTrailingEmptyCells) {
    Grid g = gridWithRows({{"a", "b", "", ""}, {}, {"", "", "x"}});
    EXPECT_EQ(g.row(1).length(), 2);
    EXPECT_EQ(g.row(2).length(), 0);
    EXPECT_EQ(g.row(3).length(), 3);
    g.setCellAtColRow(3, 3, QString());
    EXPECT_EQ(g.row(3).length(), 0);
    g.setCellAtColRow(1, 3, QStringLiteral(" "));
    EXPECT_EQ(g.row(3).length(), 1); // a space is content
    EXPECT_TRUE(g.cellIsEmptyAtColRow(2, 1) == false);
    EXPECT_TRUE(g.cellIsEmptyAtColRow(20, 1));
}

TEST(Grid, CellTextsSurviveExactly) {
    Grid g;
    const QString texts[] = {QStringLiteral("<p class=\"x\">Цена;\r\n100</p>"), QString(QChar(0xDC00)),
                             QString::fromUcs4(U"😀"), QStringLiteral("\t")};
    int col = 1;
    for (const QString& t : texts)
        g.setCellAtColRow(col++, 2, t);
    col = 1;
    for (const QString& t : texts)
        EXPECT_EQ(g.cellAtColRow(col++, 2), t);
}

TEST(Grid, SettingAWideRowWidensTheGrid) {
    Grid g(3, 3);
    g.setRowTexts(2, {"1", "2", "3", "4", "5"});
    EXPECT_EQ(g.colCount(), 6);
    EXPECT_EQ(g.cellAtColRow(5, 2), QStringLiteral("5"));
}

TEST(Grid, ShrinkingDropsCellsAndGrowingBackShowsThemEmpty) {
    Grid g = gridWithRows({{"a", "b", "c"}});
    g.setColCount(2);
    g.setColCount(10);
    EXPECT_EQ(g.rowTexts(1), QStringList({"a"}));
    g.setRowCount(1);
    g.setRowCount(5);
    EXPECT_EQ(g.row(1).length(), 0);
}

TEST(Grid, StructuralEditsMoveWholeRowsAndColumns) {
    Grid g = gridWithRows({{"h1", "h2", "h3"}, {"a1", "a2", "a3"}, {"b1"}});
    g.insertColumns(2, 1);
    EXPECT_EQ(g.rowTexts(1), QStringList({"h1", "", "h2", "h3"}));
    EXPECT_EQ(g.rowTexts(3), QStringList({"b1"})); // a short row is untouched
    EXPECT_EQ(g.colCount(), 34);
    g.removeColumns(2, 1);
    EXPECT_EQ(g.rowTexts(1), QStringList({"h1", "h2", "h3"}));
    g.moveColumn(1, 3);
    EXPECT_EQ(g.rowTexts(2), QStringList({"a2", "a3", "a1"}));
    EXPECT_EQ(g.rowTexts(3), QStringList({"", "", "b1"}));
    g.moveRow(3, 1);
    EXPECT_EQ(g.rowTexts(1), QStringList({"", "", "b1"}));
    g.insertRows(2, 2);
    EXPECT_EQ(g.rowCount(), 35);
    EXPECT_EQ(g.row(2).length(), 0);
    EXPECT_EQ(g.rowTexts(4), QStringList({"h2", "h3", "h1"}));
}

TEST(Grid, CopiesShareRowsUntilWritten) {
    Grid g = gridWithRows({{"a"}, {"b"}});
    Grid copy = g;
    EXPECT_TRUE(copy.sharesRowsWith(g));
    g.setCellAtColRow(1, 1, QStringLiteral("changed"));
    EXPECT_FALSE(copy.sharesRowsWith(g));
    EXPECT_EQ(copy.cellAtColRow(1, 1), QStringLiteral("a"));
    EXPECT_TRUE(copy.row(2).sharesBufferWith(g.row(2))); // untouched rows still share their cells
}

// Row storage is chunked; compare long sequences of structural edits with a plain list of rows.
TEST(Grid, RowEditsAcrossStorageChunksMatchAPlainListOfRows) {
    Grid g(3, 1);
    QList<QString> model{QString()}; // model[r] is the text of cell [1, r]
    auto check = [&](const char* step) {
        ASSERT_EQ(g.rowCount(), model.size()) << step;
        for (int r = 1; r < g.rowCount(); ++r)
            ASSERT_EQ(g.cellAtColRow(1, r), model[r]) << step << " row " << r;
    };
    quint32 seed = 12345;
    auto next = [&](int bound) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(bound));
    };
    g.setRowCount(3000);
    model.resize(3000);
    for (int r = 1; r < 3000; ++r) {
        g.setCellAtColRow(1, r, QString::number(r));
        model[r] = QString::number(r);
    }
    check("fill");
    for (int step = 0; step < 300; ++step) {
        const int n = g.rowCount();
        switch (next(5)) {
        case 0: {
            const int at = 1 + next(n), count = 1 + next(1500);
            g.insertRows(at, count);
            model.insert(at, count, QString());
            check("insert");
            break;
        }
        case 1: {
            if (n < 3)
                break;
            const int at = 1 + next(n - 1), count = 1 + next(1200);
            g.removeRows(at, count);
            model.remove(at, std::min(count, int(model.size()) - at));
            check("remove");
            break;
        }
        case 2: {
            if (n < 3)
                break;
            const int from = 1 + next(n - 1), to = 1 + next(n - 1);
            g.moveRow(from, to);
            model.move(from, to);
            check("move");
            break;
        }
        case 3: {
            const int count = 1 + next(5000);
            g.setRowCount(count);
            model.resize(count);
            check("resize");
            break;
        }
        default: {
            const int r = 1 + next(n);
            if (r < n) {
                const QString t = QStringLiteral("s%1").arg(step);
                Grid before = g; // a snapshot must not see later writes
                g.setCellAtColRow(1, r, t);
                ASSERT_EQ(before.cellAtColRow(1, r), model[r]);
                model[r] = t;
            }
        }
        }
    }
}

// Rows rewritten in several cells at once hold exactly what a list of texts rewritten cell by cell holds:
// unchanged runs copied around the new texts, trailing empty cells dropped, cells past the end added.
TEST(Grid, RowWithSeveralNewTextsMatchesAListRewrittenCellByCell) {
    const QStringList pool{QString(),
                           QStringLiteral("a"),
                           QStringLiteral("Чёрный смартфон"),
                           QString(QChar(0xD800)) + QStringLiteral("x"),
                           QStringLiteral("€ 5"),
                           QStringLiteral("<p>\"q\"</p>")};
    std::mt19937 random(11);
    for (int trial = 0; trial < 2000; ++trial) {
        QStringList cells;
        const int length = int(random() % 7);
        for (int i = 0; i < length; ++i)
            cells.append(pool.at(int(random() % pool.size())));
        const GridRow row = GridRow::fromTexts(cells);
        std::vector<GridRow::CellText> changes;
        QStringList expected = row.texts();
        for (int index = 0; index < 9; ++index) {
            if (random() % 3 != 0)
                continue;
            const QString& text = pool.at(int(random() % pool.size()));
            changes.push_back({index, text});
            while (expected.size() <= index)
                expected.append(QString());
            expected[index] = text;
        }
        while (!expected.isEmpty() && expected.back().isEmpty())
            expected.removeLast();
        const GridRow changed = row.withTexts(changes.data(), qsizetype(changes.size()));
        ASSERT_EQ(changed.texts(), expected) << "trial " << trial;
        ASSERT_EQ(changed.length(), expected.size());
        if (changes.size() == 1) {
            ASSERT_EQ(row.withText(changes[0].index, changes[0].text).texts(), expected);
        }
    }
}
