// A tool's start and end rows bound what it changes: the rows outside them keep their cells, each under the
// header it stood under, whatever the tool does to the rows inside (rewrites cells, merges, multiplies or
// deletes rows, splits, inserts or deletes columns). The fixture's rows outside copy rows inside, so a tool
// that reached them would change them too.
#include "app/grid_primitives.h"
#include "product/asc_settings.h"
#include "table_tool_test_support.h"
#include "text/random_source.h"
#include "tools/cell_text_tools.h"
#include "tools/column_tools.h"
#include "tools/generators.h"
#include "tools/product_text_tools.h"
#include "tools/row_tools.h"

#include <functional>
#include <utility>

using namespace gridora;
using namespace gridora::tools;

namespace {

// Title, list, notes (empty from row 2 to 6), HTML, two characteristics. Rows 7 to 9 repeat rows 2, 3 and 6
// (the same keys, lists, HTML and blanks) and hold the notes «важно-7» to «важно-9».
const std::initializer_list<QStringList> kTable = {
    {"Название", "Список", "Заметки", "HTML", "Цвет", "Размер"},
    {"Стол красный XL-100", "S, M, S", "", "<p>Стол <b>дубовый</b></p>", "красный", "XL"},
    {"Стол красный XL-100", "M,L", "", "  <br>текст  ", "синий", ""},
    {"Шкаф белый AB-200", "L", "", "", "", "M"},
    {"Шкаф белый AB-200 ", "S,S", "", "<p>x</p>", "белый", "S"},
    {"Тумба  серая QW-300", "", "", "  ", "серый", "L"},
    {" Стол красный XL-100 ", "S, M, S", "важно-7", "<p>Стол <b>дубовый</b></p>", "красный", "XL"},
    {"стол красный xl-100", "M,L", "важно-8", "  <br>текст  ", "синий", ""},
    {"Тумба  серая QW-300", "", "важно-9", "  ", "серый", "L"},
};

using Cells = QList<std::pair<QString, QString>>;

// The filled cells of a row, each with the header of its column.
Cells underHeaders(const app::Grid& grid, int row) {
    Cells cells;
    const app::GridRow& r = grid.row(row);
    for (int c = 1; c <= r.length(); ++c)
        if (!r.cellIsEmpty(c - 1))
            cells.append({grid.cellAtColRow(c, 1), r.text(c - 1)});
    return cells;
}

struct RangeCase {
    const char* name;
    int column;
    std::function<void(TableToolRun&)> body;
    bool changesInside = true;  // the run changes the rows inside (a check that the case means something)
    bool keepsRowsAbove = true; // false: the tool's mode works from row 1 whatever the start row
};

const std::vector<RangeCase>& rangeCases() {
    static text::SeededRandom random(7);
    static const std::vector<RangeCase> cases = {
        {"add text", 1,
         [](TableToolRun& r) {
             addTextToCells(r, {"[", "]"}, random);
         }},
        {"add text, whole table", 1,
         [](TableToolRun& r) {
             addTextToCells(r, {"[", "]", false, false, true}, random);
         }},
        {"trim blanks", 4, [](TableToolRun& r) { trimCellBlanks(r, {false}); }},
        {"trim blanks, whole table", 4, [](TableToolRun& r) { trimCellBlanks(r, {true}); }, true, false},
        {"repeats in cells", 2, [](TableToolRun& r) { removeCellDuplicates(r, {}); }},
        {"repeats down the column", 1, [](TableToolRun& r) { clearColumnRepeats(r); }},
        {"html to text", 4, [](TableToolRun& r) { convertHtmlToText(r, {}); }},
        {"html to text, whole table", 4,
         [](TableToolRun& r) {
             convertHtmlToText(r, {true, ""});
         }},
        {"delete tags", 4, [](TableToolRun& r) { removeGivenTags(r, {}); }},
        {"transliteration", 1, [](TableToolRun& r) { transliterateCells(r); }},
        {"cut text", 1, [](TableToolRun& r) { cutCellTexts(r, {5}); }},
        {"merge rows", 1,
         [](TableToolRun& r) {
             MergeRowsSettings s;
             s.mergeColumn = 2;
             mergeRowsByKey(r, s);
         }},
        {"multiply rows", 2, [](TableToolRun& r) { multiplyRows(r, {}); }},
        {"duplicate rows", 1, [](TableToolRun& r) { deleteDuplicateRows(r, {}, {}); }},
        {"duplicate highlight", 1, [](TableToolRun& r) { findDuplicateGroups(r, {}, {}); }, false},
        {"duplicate titles", 1,
         [](TableToolRun& r) {
             product::AscSettings asc;
             asc.skuMatchType = 1;
             asc.wordsMatchType = 0;
             deleteTitleDuplicates(r, asc);
         }},
        {"split column", 2, [](TableToolRun& r) { splitColumn(r, {}); }},
        {"column names", 3,
         [](TableToolRun& r) {
             generateColumnNames(r, {1, 2, 1, "N[VALUE]", true});
         }},
        {"empty columns", 1, [](TableToolRun& r) { deleteEmptyColumns(r); }, false},
        {"descriptions", 3,
         [](TableToolRun& r) { generateDescriptions(r, {"{CELL(1)} {CELL(5)}"}, random); }},
        {"group links", 1, [](TableToolRun& r) { generateGroupLinks(r, {}, [](const QString&) {}); }, false},
        {"sku", 1, [](TableToolRun& r) { extractSkuFromTitles(r, {}); }},
        {"clean titles", 1, [](TableToolRun& r) { cleanProductTitles(r, {}); }},
        {"characteristics, columns emptied", 1,
         [](TableToolRun& r) {
             propertiesToTable(r, {5, 3, PropertiesForm::Text, true});
         }},
        {"colour", 1, [](TableToolRun& r) { extractColours(r, {3}); }},
    };
    return cases;
}

class RowRange : public TableToolTest {};

TEST_F(RowRange, EveryToolKeepsTheRowsOutsideItsRowsUnderTheirHeaders) {
    for (const RangeCase& c : rangeCases()) {
        for (const int startRow : {2, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", rows " + std::to_string(startRow) + "-6");
            load(kTable);
            const app::Grid before = grid();
            const TableToolOutcome outcome = run({c.column, startRow, 6}, c.body);
            ASSERT_TRUE(outcome.ran);
            EXPECT_FALSE(outcome.failed);
            if (c.changesInside) {
                EXPECT_NE(outcome.changes, app::TableChanges{});
            }
            // The rows below the end row follow what the run made of the rows in its range, in order.
            const int last = app::GETLastRow(grid());
            for (int r = 7; r <= 9; ++r)
                EXPECT_EQ(underHeaders(grid(), last - 9 + r), underHeaders(before, r)) << "row " << r;
            if (startRow == 3 && c.keepsRowsAbove) {
                EXPECT_EQ(underHeaders(grid(), 2), underHeaders(before, 2)) << "row 2";
            }
        }
    }
}

TEST_F(RowRange, EmptyColumnsKeepAColumnWithTextOutsideTheTestedRowsAndSaySo) {
    // Column 3 is empty in rows 2 to 6 and holds notes below: it stays; column 5 is empty in every data row.
    load({{"A", "B", "Заметки", "D", "Пусто"},
          {"a2", "b2", "", "d2"},
          {"a3", "b3", "", "d3"},
          {"a4", "", "", "d4"},
          {"a5", "b5", "", "d5"},
          {"a6", "b6", "", "d6"},
          {"a7", "b7", "важно-7", "d7"},
          {"a8", "b8", "важно-8", "d8"},
          {"a9", "b9", "важно-9", "d9"}});
    int deleted = -1;
    const TableToolOutcome outcome =
        run({1, 2, 6}, [&](TableToolRun& r) { deleted = deleteEmptyColumns(r); });
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(row(1, 5), (QStringList{"A", "B", "Заметки", "D", ""}));
    EXPECT_EQ(column(3, 9), (QStringList{"Заметки", "", "", "", "", "", "важно-7", "важно-8", "важно-9"}));
    EXPECT_EQ(app::runEndText(outcome.runEnd(true)),
              "Готово. Удалено столбцов: 1. Оставлено столбцов, пустых в строках 2–6, но с данными в "
              "других строках: 1");

    // Text between the header and the start row keeps a column too; with nothing to delete the table
    // stays as it was, and the message still says why.
    load({{"A", "B"}, {"a2", "b2"}, {"a3", ""}, {"a4", ""}});
    const TableToolOutcome above = run({1, 3, 0}, [&](TableToolRun& r) { deleted = deleteEmptyColumns(r); });
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(column(2, 2), (QStringList{"B", "b2"}));
    EXPECT_EQ(app::runEndText(above.runEnd(true)),
              "Готово. Таблица не изменена. Оставлено столбцов, пустых в строках 3–4, но с данными в других "
              "строках: 1");

    // The header alone is the column's name: a column with nothing else goes, as without an end row.
    load({{"A", "Только заголовок"}, {"a2", ""}, {"a3", ""}});
    run({1, 2, 2}, [&](TableToolRun& r) { deleted = deleteEmptyColumns(r); });
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(row(1, 2), (QStringList{"A", ""}));
}

TEST_F(RowRange, JoinedColumnsWithTextAboveTheFirstJoinedRowStay) {
    // Joining from row 3: column 2 holds a value in row 2, which is joined nowhere, so it stays (its values
    // from row 3 on are joined and kept, as without deletion); column 3 goes.
    load({{"A", "B", "C", "D"}, {"a2", "b2", "", "d2"}, {"a3", "b3", "c3", "d3"}, {"a4", "", "c4", "d4"}});
    JoinColumnsSettings s;
    s.columns = "1-3";
    s.firstRow = 3;
    const TableToolOutcome outcome = run({1, 2, 0}, [&](TableToolRun& r) { joinColumns(r, s); });
    EXPECT_EQ(row(1, 4), (QStringList{"A", "B", "D", ""}));
    EXPECT_EQ(row(2, 4), (QStringList{"a2", "b2", "d2", ""}));
    EXPECT_EQ(row(3, 4), (QStringList{"a3,b3,c3", "b3", "d3", ""}));
    EXPECT_EQ(row(4, 4), (QStringList{"a4,c4", "", "d4", ""}));
    EXPECT_TRUE(app::runEndText(outcome.runEnd(true))
                    .endsWith("Не удалено присоединённых столбцов с данными выше строки 3: 1"));
}

TEST_F(RowRange, CharacteristicsClearOnlyTheRowsTheyConvertedAndKeepTheHeadersOfDataLeft) {
    // Characteristics from column 3 into column 2, rows 3 to 4: rows 2 and 5 keep their values under
    // «Цвет»; «Размер» has no value outside, so its header goes with the values; column 5 has no header,
    // was not converted and keeps everything.
    load({{"SKU", "Описание", "Цвет", "Размер", ""},
          {"1", "", "red", "", "x2"},
          {"2", "", "blue", "XL", "x3"},
          {"3", "", "green", "M", "x4"},
          {"4", "", "white", "", "x5"}});
    PropertiesSettings s{3, 2, PropertiesForm::Text, true};
    const TableToolOutcome outcome = run({1, 3, 4}, [&](TableToolRun& r) { propertiesToTable(r, s); });
    EXPECT_EQ(row(1, 5), (QStringList{"SKU", "Описание", "Цвет", "", ""}));
    EXPECT_EQ(row(2, 5), (QStringList{"1", "", "red", "", "x2"}));
    EXPECT_EQ(row(3, 5), (QStringList{"2", "Цвет: blue\r\nРазмер: XL", "", "", "x3"}));
    EXPECT_EQ(row(4, 5), (QStringList{"3", "Цвет: green\r\nРазмер: M", "", "", "x4"}));
    EXPECT_EQ(row(5, 5), (QStringList{"4", "", "white", "", "x5"}));
    EXPECT_TRUE(app::runEndText(outcome.runEnd(true))
                    .endsWith("Оставлен заголовок у столбцов с данными вне строк 3–4: 1"));
}

} // namespace
