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
    TableChanges changes;
};

} // namespace

TEST(TableChanges, CountsChangedCellsAndAddedAndRemovedRowsButNotMovedOnes) {
    const ChangeCase cases[] = {
        {"nothing", {"h", "a", "b"}, {"h", "a", "b"}, {0, 0, 0}},
        {"cells in place", {"h|x", "a|1", "b|2"}, {"h|x", "A|1", "b|3"}, {2, 0, 0}},
        {"a column split", {"h", "a,b", "c"}, {"h", "a|b", "c"}, {2, 0, 0}},
        // A row multiplied: its first copy changed, the others added; the rows below only moved.
        {"rows multiplied",
         {"h", "a,b", "c", "d,e,f", "g"},
         {"h", "a", "b", "c", "d", "e", "f", "g"},
         {2, 3, 0}},
        {"rows removed", {"h", "a", "a", "b", "a", "c"}, {"h", "a", "b", "c"}, {0, 0, 2}},
        // Rows merged into the first of their group.
        {"rows merged", {"h|v", "k|1", "x|2", "k|3"}, {"h|v", "k|1,3", "x|2"}, {1, 0, 1}},
        {"rows added at the end", {"h", "a"}, {"h", "a", "b", "c"}, {0, 2, 0}},
        {"rows added at the top", {"h", "a"}, {"n", "h", "a"}, {0, 1, 0}},
        {"rows gone at the end", {"h", "a", "b"}, {"h"}, {0, 0, 2}},
        {"rows sorted", {"h", "b", "a", "c"}, {"h", "a", "b", "c"}, {0, 0, 0}},
    };
    for (const ChangeCase& c : cases)
        EXPECT_EQ(tableChanges(tableOf(c.before), tableOf(c.after)), c.changes) << c.name;
}

TEST(TableChanges, RowsStillSharingTheirStorageAreAlike) {
    Grid before = tableOf({"h", "a", "b"});
    Grid after = before;
    after.setCellAtColRow(2, 3, QStringLiteral("z"));
    EXPECT_EQ(tableChanges(before, after), (TableChanges{1, 0, 0}));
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
