/*
 * Checks price recalculation at two levels. The first tests call the one-cell and factor functions
 * directly, with no table. The fixture tests load a sheet, run the whole-column tool on it and
 * compare the cells, the outcome flags, the notifier's messages and the tab's modified and undo
 * state. A refused or fruitless run has to leave the sheet as it was.
 */
#include "tools/price_recalculation.h"

#include "app/undo.h"
#include "table_tool_test_support.h"

using namespace gridora;
using tools::PriceOperation;
using tools::PriceRecalculationSettings;

TEST(PriceRecalculation, OneCellByOperationAndRounding) {
    struct Case {
        const char16_t* cell;
        PriceOperation operation;
        double factor;
        // Power of ten of the last place kept: -2 rounds to hundredths, 0 to whole numbers, 2 to
        // hundreds.
        int digit;
        const char16_t* expected; // nullptr: the cell stays
    };
    // Adding 0 isolates the rounding: 1250 is 12.5 hundreds and goes to the even 12, 1350 is 13.5
    // and goes to 14. In the expression case 15.3 * 2 = 30.6 becomes 31 before the 1 is added;
    // rounding only at the end would give 31,6 instead of 32.
    const Case cases[] = {
        {u"1 000 руб.", PriceOperation::Multiply, 1.1, -2, u"1100"},
        {u"99,99", PriceOperation::Multiply, 1.1, -2, u"109,99"},
        {u"50", PriceOperation::Subtract, 100, -2, u"-50"},
        {u"1250", PriceOperation::Add, 0, 2, u"1200"}, // ties to even
        {u"1350", PriceOperation::Add, 0, 2, u"1400"},
        {u"10", PriceOperation::Divide, 4, -1, u"2,5"},
        {u"10", PriceOperation::Divide, 4, 0, u"2"},
        {u"[R0]*2>15,3", PriceOperation::Add, 1, -2, u"32"}, // the cell's own expression first
        {u"", PriceOperation::Multiply, 2, -2, nullptr},
        {u"нет", PriceOperation::Multiply, 2, -2, nullptr},
        {u"Цена", PriceOperation::Multiply, 2, -2, nullptr},
        {u"10", PriceOperation::Divide, 0, -2, nullptr},       // infinite
        {u"10", PriceOperation::Multiply, 1e308, -2, nullptr}, // overflow
    };
    for (const Case& c : cases) {
        const auto result =
            tools::recalculatedPrice(QString::fromUtf16(c.cell), c.operation, c.factor, c.digit);
        SCOPED_TRACE(QString::fromUtf16(c.cell).toStdString());
        if (c.expected)
            EXPECT_EQ(result.value_or(u"<none>"_qs), QString::fromUtf16(c.expected));
        else
            EXPECT_FALSE(result.has_value()) << result->toStdString();
    }
}

// Line breaks are trimmed as well as spaces, and the decimal sign comes out as the comma that the
// price cells use.
TEST(PriceRecalculation, FactorIsTrimmedAndTakesAPoint) {
    EXPECT_EQ(tools::normalizedPriceFactor(u" 0.5 "), u"0,5"_qs);
    EXPECT_EQ(tools::normalizedPriceFactor(u"\r\n1.1\r\n"), u"1,1"_qs);
}

class PriceRecalculationTab : public TableToolTest {
protected:
    // Call load first, since it fills the tab that slot refers to. Messages pile up in the
    // notifier over several calls.
    tools::PriceRecalculationOutcome recalc(const PriceRecalculationSettings& s) {
        return tools::recalculatePrices(workspace, slot, s, notifier);
    }
};

TEST_F(PriceRecalculationTab, RecalculatesTheColumnAsOneUndoableEditThatMarksTheTab) {
    load({{u"Название"_qs, u"Артикул"_qs, u"Цена"_qs},
          {u"Стол"_qs, u"A1"_qs, u"1 000 руб."_qs},
          {u"Стул"_qs, u"A2"_qs, u"99,99"_qs},
          {u"Шкаф"_qs, u"A3"_qs, u""_qs},
          {u"Полка"_qs, u"A4"_qs, u"нет"_qs}});
    // The column stays at its default, which the expectations below show to be column 3.
    PriceRecalculationSettings s;
    s.factor = u" 1.1 "_qs;
    const auto outcome = recalc(s);
    EXPECT_TRUE(outcome.ran);
    // Only 1 000 and 99,99 count (99.99 * 1.1 = 109.989, kept as 109,99). The blank cell and «нет»
    // hold no number and keep their text.
    EXPECT_EQ(outcome.changedCells, 2);
    EXPECT_EQ(column(3, 5), (QStringList{u"Цена"_qs, u"1100"_qs, u"109,99"_qs, u""_qs, u"нет"_qs}));
    EXPECT_EQ(column(2, 2), (QStringList{u"Артикул"_qs, u"A1"_qs}));
    EXPECT_TRUE(workspace.sheet(slot).modified());
    EXPECT_TRUE(notifier.messages.isEmpty());
    // Undo has to bring back the cell's text, including the space and «руб.» that the new price
    // dropped, and not just its value.
    ASSERT_TRUE(app::RestoreSGSnapShot(workspace, slot));
    EXPECT_EQ(cell(3, 2), u"1 000 руб."_qs);
}

TEST_F(PriceRecalculationTab, AStartRowOfOneLooksAtTheHeaderWhichHoldsNoPrice) {
    load({{u"Цена"_qs}, {u"10"_qs}});
    PriceRecalculationSettings s;
    s.column = 1;
    s.startRow = 1;
    s.factor = u"2"_qs;
    recalc(s);
    EXPECT_EQ(column(1, 2), (QStringList{u"Цена"_qs, u"20"_qs}));
}

TEST_F(PriceRecalculationTab, AnUnreadableFactorIsSaidAndChangesNothing) {
    load({{u"Цена"_qs}, {u"10"_qs}});
    // The empty factor is refused like the unreadable ones and is not taken as 0 or 1. Each of the
    // three runs adds one message, hence the list of three below.
    for (const QString& factor : {u"abc"_qs, u""_qs, u"1,2,3"_qs}) {
        PriceRecalculationSettings s;
        s.column = 1;
        s.factor = factor;
        const auto outcome = recalc(s);
        EXPECT_TRUE(outcome.badFactor);
        EXPECT_FALSE(outcome.ran);
    }
    EXPECT_EQ(notifier.texts(), QStringList(3, tools::kBadFactorMessage));
    EXPECT_EQ(cell(1, 2), u"10"_qs);
    // No undo step may be left behind by a refused run, or the user's next undo would appear to do
    // nothing.
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
    EXPECT_FALSE(workspace.sheet(slot).modified());
}

TEST_F(PriceRecalculationTab, AColumnOutsideTheTableOrWithoutTextChangesNothing) {
    load({{u"Цена"_qs}, {u"10"_qs}});
    // Columns count from 1, so 0 and -3 lie before the table, while 5 and 40 lie to the right of
    // its single filled column.
    for (int column : {0, -3, 5, 40}) {
        PriceRecalculationSettings s;
        s.column = column;
        s.factor = u"2"_qs;
        EXPECT_EQ(recalc(s).changedCells, 0) << column;
    }
    EXPECT_EQ(cell(1, 2), u"10"_qs);
    EXPECT_FALSE(workspace.sheet(slot).modified());
}

TEST_F(PriceRecalculationTab, ABusyTabIsLeftAloneAndTheUserIsTold) {
    load({{u"Цена"_qs}, {u"10"_qs}});
    // The guard is a named local so that the tab is still marked busy while recalc runs.
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    PriceRecalculationSettings s;
    s.column = 1;
    s.factor = u"2"_qs;
    EXPECT_TRUE(recalc(s).busy);
    EXPECT_EQ(notifier.texts(), QStringList{app::kTableBusyMessage});
    EXPECT_EQ(cell(1, 2), u"10"_qs);
}
