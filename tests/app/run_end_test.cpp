// What a run did to a table, in the user's terms, and the one message that says how a run ended.
#include "app/grid.h"
#include "app/run_end.h"

#include <gtest/gtest.h>

using namespace gridora::app;

namespace {

// A table of one-column rows from row 1; "a|b" is a row of two cells.
Grid tableOf(const QStringList& rows) {
    Grid g;
    g.resize(4, int(rows.size()) + 1);
    for (int r = 0; r < rows.size(); ++r)
        g.setRowTexts(r + 1, rows[r].split(u'|'));
    return g;
}

struct ChangeCase {
    const char* name;
    QStringList before;
    QStringList after;
    TableReshape reshape;
    TableChanges changes;
};

} // namespace

TEST(TableChanges, CountsChangedCellsAndAddedAndRemovedRowsButNotMovedOnes) {
    // Rows and columns the run reshaped, as the tools tell it.
    const auto rows = [](int first, std::vector<int> origins, int resume) {
        return TableReshape{{first, std::move(origins), resume}, {}};
    };
    const auto columns = [](int first, std::vector<int> origins, int resume) {
        return TableReshape{{}, {first, std::move(origins), resume}};
    };
    const ChangeCase cases[] = {
        {"nothing", {"h", "a", "b"}, {"h", "a", "b"}, {}, {0, 0, 0}},
        {"cells in place", {"h|x", "a|1", "b|2"}, {"h|x", "A|1", "b|3"}, {}, {2, 0, 0}},
        // The grid keeps an emptied row: its cell changed, no row went.
        {"the last row's only cell emptied", {"h|x", "a"}, {"h|x", ""}, {}, {1, 0, 0}},
        {"rows added past the end", {"h", "a"}, {"h", "a", "b", "c"}, {}, {0, 2, 0}},
        {"rows gone past the end", {"h", "a", "b"}, {"h"}, {}, {0, 0, 2}},
        // A row multiplied: its first copy changed, the others added; the rows below only moved.
        {"rows multiplied",
         {"h|p", "a,b|1", "c|2", "d,e,f|3", "g|4"},
         {"h|p", "a|1", "b|1", "c|2", "d|3", "e|3", "f|3", "g|4"},
         rows(2, {2, 2, 3, 4, 4, 4}, 5),
         {2, 3, 0}},
        {"rows removed",
         {"h|p", "a|1", "a|2", "b|3", "a|4", "c|5"},
         {"h|p", "a|1", "b|3", "c|5"},
         rows(2, {2, 4}, 6),
         {0, 0, 2}},
        // Rows merged into the first of their group; the rows after the block move up.
        {"rows merged",
         {"h|v|n", "k|1|x", "x|2|y", "k|3|z", "t|4|w"},
         {"h|v|n", "k|1,3|x", "x|2|y", "t|4|w"},
         rows(2, {2, 3}, 5),
         {1, 0, 1}},
        // A column split in two: the split cell and the new cell changed, the cell right of them moved.
        {"a column split",
         {"h|s|p", "a|x,y|1", "b|z|2"},
         {"h|s||p", "a|x|y|1", "b|z||2"},
         columns(3, {0}, 3),
         {2, 0, 0, 1, 0}},
        {"a column removed", {"h|s|p", "a|x|1"}, {"h|p", "a|1"}, columns(1, {1, 3}, 4), {0, 0, 0, 0, 1}},
        // Without word of what moved, rows compare with the rows at their places.
        {"rows sorted", {"h", "b", "a", "c"}, {"h", "a", "b", "c"}, {}, {2, 0, 0}},
    };
    for (const ChangeCase& c : cases)
        EXPECT_EQ(tableChanges(tableOf(c.before), tableOf(c.after), c.reshape), c.changes) << c.name;
}

TEST(TableChanges, RowsStillSharingTheirStorageAreAlike) {
    Grid before = tableOf({"h", "a", "b"});
    before.setRowCount(5000); // several blocks of rows, all shared but one
    Grid after = before;
    after.setCellAtColRow(2, 3, QStringLiteral("z"));
    after.setCellAtColRow(1, 4000, QStringLiteral("y"));
    EXPECT_EQ(tableChanges(before, after), (TableChanges{2, 0, 0}));
    EXPECT_EQ(after.nextDifferingRow(before, 1), 3);
    EXPECT_EQ(after.nextDifferingRow(before, 4), 4000);
    EXPECT_EQ(after.nextDifferingRow(before, 4001), -1);
}

TEST(RunEndText, SaysHowTheRunEndedAndOnlyTheChangesThatHappened) {
    struct Case {
        RunEnd end;
        const char16_t* text;
    };
    const Case cases[] = {
        {{false, false, 100, true, {3, 0, 0}}, u"Готово. Изменено ячеек: 3"},
        {{false, false, 100, true, {2, 3, 0}}, u"Готово. Изменено ячеек: 2, добавлено строк: 3"},
        {{false, false, 100, true, {0, 0, 5}}, u"Готово. Удалено строк: 5"},
        {{false, false, 100, true, {1, 2, 3}},
         u"Готово. Изменено ячеек: 1, добавлено строк: 2, удалено строк: 3"},
        {{false, false, 100, true, {}}, u"Готово. Таблица не изменена"},
        {{false, false, 100, true, {600001, 0, 0, 1, 0}},
         u"Готово. Изменено ячеек: 600001, добавлено столбцов: 1"},
        {{false, false, 100, true, {0, 0, 0, 0, 2}}, u"Готово. Удалено столбцов: 2"},
        {{true, false, 4, true, {0, 812, 0}}, u"Остановлено на 4 %. Добавлено строк: 812"},
        {{true, false, 0, true, {}}, u"Остановлено на 0 %. Таблица не изменена"},
        {{false, true, 37, true, {9, 0, 0}}, u"Прервано из-за ошибки на 37 %. Изменено ячеек: 9"},
        {{false, false, 100, false, {}}, u"Готово"},
        {{true, false, 12, false, {}}, u"Остановлено на 12 %"},
        {{true, false, -1, false, {}}, u"Остановлено"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runEndText(c.end), QString::fromUtf16(c.text));
}
