// The end-of-run count of the real table tools on tables of several columns: rows a tool added or removed
// are counted as rows, cells as changed only where their text changed, and cells that only moved down,
// up or sideways are not counted.
#include "app/run_end.h"
#include "table_tool_test_support.h"
#include "text_literals.h"
#include "tools/column_tools.h"
#include "tools/row_tools.h"
#include "tools/table_restructuring.h"

using namespace gridora;
using tools::TableToolRun;

namespace {

struct ToolCase {
    const char* name;
    std::initializer_list<QStringList> table;
    tools::TableToolFrame frame;
    std::function<void(TableToolRun&)> tool;
    app::TableChanges changes;
    const char16_t* message;
};

class RunChanges : public TableToolTest {};

} // namespace

TEST_F(RunChanges, CountWhatTheToolsChanged) {
    const ToolCase cases[] = {
        // "S, M, L" becomes S (its cell changed) and two copies; "" and "XL" stay single rows.
        {"multiply",
         {{"sku", "size", "price"},
          {"a", "S, M, L", "10"},
          {"b", "", "5"},
          {"c", "XL", "7"},
          {"d", "M,L", "8"}},
         {2, 2, 0},
         [](TableToolRun& r) { tools::multiplyRows(r, {}); },
         {2, 3, 0},
         u"Готово. Изменено ячеек: 2, добавлено строк: 3"},
        // Two rows go into the first rows of their keys: one cell each grows; the third column stays.
        {"merge",
         {{"key", "val", "n"},
          {"k", "1", "x"},
          {"j", "2", "y"},
          {"k", "3", "z"},
          {"j", "4", "w"},
          {"m", "5", "v"}},
         {1, 2, 0},
         [](TableToolRun& r) { tools::mergeRowsByKey(r, {}); },
         {2, 0, 2},
         u"Готово. Изменено ячеек: 2, удалено строк: 2"},
        // The split cell and the new column's cells change; price and colour only move right.
        {"split column",
         {{"sku", "sizes", "price", "colour"},
          {"a", "S,M", "10", "red"},
          {"b", "L", "5", "blue"},
          {"c", "", "7"}},
         {2, 2, 0},
         [](TableToolRun& r) {
             tools::splitColumn(r, {QStringLiteral(","), 100, false});
         },
         {3, 0, 0, 1, 0},
         u"Готово. Изменено ячеек: 3, добавлено столбцов: 1"},
        // The joined cell changes; the cells right of the deleted column only move left.
        {"join columns",
         {{"sku", "a", "b", "price"}, {"x", "1", "2", "10"}, {"y", "", "3", "20"}},
         {1, 2, 0},
         [](TableToolRun& r) {
             tools::joinColumns(r, {QStringLiteral("2, 3"), 2, QStringLiteral("/"), true});
         },
         {2, 0, 0, 0, 1},
         u"Готово. Изменено ячеек: 2, удалено столбцов: 1"},
        {"duplicates by key",
         {{"sku", "t"}, {"a", "1"}, {"b", "2"}, {"A", "3"}, {"c", "4"}, {"b ", "5"}, {"d", "6"}},
         {1, 2, 0},
         [](TableToolRun& r) { tools::deleteDuplicateRows(r, {}, {}); },
         {0, 0, 2},
         u"Готово. Удалено строк: 2"},
        // Characteristics become name/value pairs: the cells of the pairs changed, rows stay.
        {"restructuring",
         {{u"SKU"_qs, u"Цвет"_qs, u"Размер"_qs}, {u"1"_qs, u"red"_qs, u"XL"_qs}, {u"2"_qs, u""_qs, u"M"_qs}},
         {1, 2, 0},
         [](TableToolRun& r) { tools::headerNamesToPairs(r, {}); },
         {11, 0, 0},
         u"Готово. Изменено ячеек: 11"},
    };
    for (const ToolCase& c : cases) {
        load(c.table);
        const tools::TableToolOutcome outcome = run(c.frame, c.tool);
        EXPECT_EQ(outcome.changes, c.changes) << c.name;
        EXPECT_EQ(app::runEndText(outcome.runEnd(true)), QString::fromUtf16(c.message)) << c.name;
        EXPECT_TRUE(outcome.modified) << c.name;
    }
}

// A stopped multiply counts the rows it multiplied; the rows after the stop only moved down.
TEST_F(RunChanges, AStoppedRunCountsWhatItDid) {
    load({{"sku", "size"}, {"a", "S,M"}, {"b", "L,XL"}, {"c", "M,L"}});
    progress.stopAfter(2); // row 2 is done, the stop comes at row 3
    const tools::TableToolOutcome outcome =
        run({2, 2, 0}, [](TableToolRun& r) { tools::multiplyRows(r, {}); });
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(column(2, 5), (QStringList{"size", "S", "M", "L,XL", "M,L"}));
    EXPECT_EQ(outcome.changes, (app::TableChanges{1, 1, 0}));
}
