#include "app/grid_sort.h"

#include "app/workspace.h"
#include "grid_fixture.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora::app;

namespace {

struct SortFixture : ::testing::Test {
    Workspace ws;
    SortRange range;
    int slot = ws.createBlankSheet();

    const Grid& grid() const { return ws.sheet(slot).grid(); }

    // A header and one data row per key: column 1 holds the key, column 2 the row's original number.
    void loadKeys(const QStringList& keys) {
        Grid g;
        g.setRowCount(std::max(33, int(keys.size()) + 3));
        g.setRowTexts(1, {QStringLiteral("Key"), QStringLiteral("Was")});
        for (int i = 0; i < keys.size(); ++i)
            g.setRowTexts(i + 2, {keys[i], QString::number(i + 2)});
        putTable(ws, slot, g);
    }
    bool sort(SortMode mode, const QString& value = {}, int startRow = 2, int keyColumn = 1) {
        return SortSGByColumn(ws, slot, SortRequest{keyColumn, startRow, mode, value}, false, range);
    }
    QStringList keys(int count) const {
        QStringList out;
        for (int r = 2; r < 2 + count; ++r)
            out.append(grid().cellAtColRow(1, r));
        return out;
    }
    QStringList origins(int count) const {
        QStringList out;
        for (int r = 2; r < 2 + count; ++r)
            out.append(grid().cellAtColRow(2, r));
        return out;
    }
};

} // namespace

TEST_F(SortFixture, AlphabeticalOrderFoldsOnlyAsciiLettersAndKeepsTiesInTheirOrder) {
    loadKeys({"b", "A", "a", "Б", "а", "ab", "A"});
    ASSERT_TRUE(sort(SortMode::AZ));
    EXPECT_EQ(keys(7), (QStringList{"A", "a", "A", "ab", "b", "Б", "а"}));
    EXPECT_EQ(origins(3), (QStringList{"3", "4", "8"})); // equal keys keep their order
    EXPECT_EQ(grid().cellAtColRow(1, 1), QStringLiteral("Key"));

    loadKeys({"b", "A", "a", "Б", "а", "ab", "A"});
    ASSERT_TRUE(sort(SortMode::ZA));
    EXPECT_EQ(keys(7), (QStringList{"а", "Б", "b", "ab", "A", "a", "A"}));
    EXPECT_EQ(origins(7).mid(4), (QStringList{"3", "4", "8"}));
}

TEST_F(SortFixture, ComparatorsMatchTheSortOrder) {
    EXPECT_LT(SGSortAZ(u"a", u"B"), 0);
    EXPECT_EQ(SGSortAZ(u"abc", u"ABC"), 0);
    EXPECT_LT(SGSortAZ(u"ab", u"abc"), 0);
    EXPECT_LT(SGSortAZ(u"Я", u"а"), 0); // Cyrillic by code: capitals first
    EXPECT_GT(SGSortZA(u"a", u"B"), 0);
    EXPECT_LT(SGSort01(u"2", u"10"), 0);
    EXPECT_LT(SGSort10(u"10", u"2"), 0);
}

TEST_F(SortFixture, NumbersSortByValueAndKeysWithoutANumberComeLastBothWays) {
    const QStringList keys0{"10", "9,5", "нет цены", "1.000", "4600000000001", "-3", "2147483648"};
    loadKeys(keys0);
    ASSERT_TRUE(sort(SortMode::Ascending));
    EXPECT_EQ(keys(7), (QStringList{"-3", "1.000", "9,5", "10", "2147483648", "4600000000001", "нет цены"}));
    loadKeys(keys0);
    ASSERT_TRUE(sort(SortMode::Descending));
    EXPECT_EQ(keys(7), (QStringList{"4600000000001", "2147483648", "10", "9,5", "1.000", "-3", "нет цены"}));
}

TEST_F(SortFixture, GETFloatFromStringReadsTheNumberInAKey) {
    const QList<std::pair<QString, double>> cases = {
        {"1.000", 1.0},
        {"9,5", 9.5},
        {"Цена -12.50 руб", -12.5},
        {"  42  ", 42.0},
        {"1-2", 12.0},
        {"--5", -5.0},
        {"-,5", 5.0},
        {"1,2,3", 1.23},
        {"12,", 12.0},
        {"4600000000001", 4600000000001.0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_DOUBLE_EQ(GETFloatFromString(text, true), value) << text.toStdString();
        EXPECT_DOUBLE_EQ(GETFloatFromString(text, false), value) << text.toStdString();
    }
    EXPECT_EQ(GETFloatFromString(u"нет", true), 2147483647.0);
    EXPECT_EQ(GETFloatFromString(u"-", false), -2147483647.0);
    EXPECT_FALSE(sortKeyNumber(u"abc").has_value());
}

TEST_F(SortFixture, BlankKeysEndUpAtTheBottomInTheirOrderInEveryMode) {
    const QStringList keys0{"b", " ", "a", "", "\t\r\n\u00A0", "c"};
    for (int m = int(SortMode::AZ); m <= int(SortMode::NotContains); ++m) {
        SCOPED_TRACE(m);
        loadKeys(keys0);
        ASSERT_TRUE(sort(SortMode(m), QStringLiteral("a")));
        EXPECT_EQ(origins(6).mid(3), (QStringList{"3", "5", "6"}));
    }
}

TEST_F(SortFixture, SelectingModesGatherTheMatchingRowsSortedAtTheTop) {
    // Rows 2..10; the value occurs in the keys of rows 5 and 9.
    loadKeys({"x1", "", "x3", "Zeta КРАСНЫЙ", "x5", "", "x7", "alpha красный", "x9"});
    ASSERT_TRUE(sort(SortMode::Contains, QStringLiteral("  Красный ")));
    EXPECT_EQ(origins(9), (QStringList{"9", "5", "2", "4", "6", "8", "10", "3", "7"}));
    EXPECT_EQ(range.first, 2);
    EXPECT_EQ(range.last, 3);
    EXPECT_EQ(sortRangeLabel(range), QStringLiteral("Диапазон номеров строк полученной выборки: 2-3"));

    // Sorting again within that range only touches the matching rows.
    const QStringList below = origins(9).mid(2);
    ASSERT_TRUE(SortSGByColumn(ws, slot, SortRequest{1, 2, SortMode::ZA, {}}, true, range));
    EXPECT_EQ(origins(9), (QStringList{"5", "9"} + below));
    EXPECT_EQ(range.last, 3);
}

TEST_F(SortFixture, EachSelectingModeTestsTheTrimmedLowerCasedKey) {
    struct Case {
        SortMode mode;
        QString value;
        QStringList matching; // keys that end up at the top, in order
    };
    const QStringList keys0{"абаб", "Б", " АБВ ", "вба", "аб"};
    const QList<Case> cases = {
        {SortMode::StartsWith, "аб", {" АБВ ", "аб", "абаб"}},
        {SortMode::Equals, "аб", {"аб"}},
        {SortMode::Contains, "ба", {"абаб", "вба"}},
        {SortMode::EndsWith, "аб", {"аб", "абаб"}},
        {SortMode::EndsWith, "бб", {}},
        {SortMode::NotEquals, "аб", {" АБВ ", "Б", "абаб", "вба"}},
        {SortMode::NotContains, "аб", {"Б", "вба"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        loadKeys(keys0);
        ASSERT_TRUE(sort(c.mode, c.value));
        EXPECT_EQ(keys(int(c.matching.size())), c.matching);
        EXPECT_EQ(range.last, 1 + int(c.matching.size()));
    }
}

TEST_F(SortFixture, TitleModeAsksTheMatcherMadeForTheValue) {
    loadKeys({"Стул синий", "Стол", "  СТУЛ  "});
    QString madeFor;
    QStringList asked;
    const TitleMatcherFactory factory = [&](const QString& value) {
        madeFor = value;
        return [&](const QString& key) {
            asked.append(key);
            return key.contains(QStringLiteral("стул"));
        };
    };
    ASSERT_TRUE(
        SortSGByColumn(ws, slot, SortRequest{1, 2, SortMode::SimilarTitle, " Стул "}, false, range, factory));
    EXPECT_EQ(madeFor, QStringLiteral("стул"));
    EXPECT_EQ(asked, (QStringList{"стул синий", "стол", "стул"}));
    EXPECT_EQ(keys(3), (QStringList{"  СТУЛ  ", "Стул синий", "Стол"}));
    EXPECT_FALSE(SortSGByColumn(ws, slot, SortRequest{1, 2, SortMode::SimilarTitle, "x"}, false, range));
}

TEST_F(SortFixture, RowsAboveTheStartRowNeverMoveAndRowOneStartsAWholeTable) {
    loadKeys({"c", "b", "a", "0"});
    ASSERT_TRUE(sort(SortMode::AZ, {}, 3));
    EXPECT_EQ(keys(4), (QStringList{"c", "0", "a", "b"}));
    EXPECT_EQ(grid().cellAtColRow(1, 1), QStringLiteral("Key"));

    // a table without a header row is sorted whole from row 1
    loadKeys({"c", "b", "a"});
    ASSERT_TRUE(sort(SortMode::AZ, {}, 1, 1));
    EXPECT_EQ(grid().cellAtColRow(1, 1), QStringLiteral("a"));
    EXPECT_EQ(keys(3), (QStringList{"b", "c", "Key"}));
    EXPECT_EQ(range.first, 1);

    loadKeys({"c", "b", "a"});
    ASSERT_TRUE(sort(SortMode::ZA, {}, -5, 999)); // below row 1 is row 1; the key column is clamped
    EXPECT_EQ(range.first, 1);
    EXPECT_EQ(grid().cellAtColRow(1, 1), QStringLiteral("Key"));
    EXPECT_EQ(keys(3), (QStringList{"c", "b", "a"}));
}

TEST_F(SortFixture, ASortIsUndoableAndMarksTheTab) {
    loadKeys({"b", "a"});
    EXPECT_FALSE(ws.sheet(slot).modified());
    ASSERT_TRUE(sort(SortMode::AZ));
    EXPECT_TRUE(ws.sheet(slot).modified());
    ASSERT_TRUE(ws.restoreSnapshot(slot));
    EXPECT_EQ(keys(2), (QStringList{"b", "a"}));
}

TEST_F(SortFixture, NothingHappensWithoutAValueARangeOrWhileBusy) {
    loadKeys({"b", "a"});
    const quint64 revision = ws.revision(slot);
    EXPECT_FALSE(sort(SortMode::StartsWith, QStringLiteral("  ")));
    EXPECT_EQ(range.first, -1);
    EXPECT_EQ(sortRangeLabel(range), QStringLiteral("Диапазон номеров строк полученной выборки: N/A"));
    EXPECT_FALSE(SortSGByColumn(ws, slot, SortRequest{}, true, range));
    {
        BusyGuard guard = ws.tryMarkBusy(slot);
        EXPECT_FALSE(sort(SortMode::AZ));
    }
    EXPECT_EQ(ws.revision(slot), revision);
    EXPECT_FALSE(ws.sheet(slot).undoAvailable());
}

TEST_F(SortFixture, APreviousRangeIsClampedToTheTableItIsUsedOn) {
    loadKeys({"c", "b", "a"});
    range = {2, 500};
    ASSERT_TRUE(SortSGByColumn(ws, slot, SortRequest{1, 2, SortMode::AZ, {}}, true, range));
    EXPECT_EQ(keys(3), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(range.last, grid().rowCount() - 1);
}

TEST_F(SortFixture, TheTableSortAgreesWithTheComparatorOnEveryKindOfCharacter) {
    // Long common beginnings, ASCII letters of both cases, Cyrillic, private-use characters from U+E000
    // and characters beyond U+FFFF (which UTF-16 puts before U+E000).
    const QStringList keys0 = {QStringLiteral("Рюкзак Philips X 15"),
                               QStringLiteral("рюкзак philips x 15"),
                               QStringLiteral("Рюкзак Philips X 1"),
                               QStringLiteral("Рюкзак philips y"),
                               QStringLiteral("\uE000a"),
                               QStringLiteral("\uFFFDb"),
                               QStringLiteral("😀 smile"),
                               QStringLiteral("😁"),
                               QStringLiteral("abcdefgh\uE001"),
                               QStringLiteral("ABCDEFGH😀"),
                               QStringLiteral("abcdefgh"),
                               QStringLiteral("ёлка"),
                               QStringLiteral("Ёлка"),
                               QStringLiteral("z"),
                               QStringLiteral("_under"),
                               QStringLiteral("[bracket")};
    for (SortMode mode : {SortMode::AZ, SortMode::ZA}) {
        loadKeys(keys0);
        ASSERT_TRUE(sort(mode));
        QStringList expected = keys0;
        std::stable_sort(expected.begin(), expected.end(), [mode](const QString& a, const QString& b) {
            return mode == SortMode::AZ ? SGSortAZ(a, b) < 0 : SGSortZA(a, b) < 0;
        });
        EXPECT_EQ(keys(int(keys0.size())), expected);
    }
}
