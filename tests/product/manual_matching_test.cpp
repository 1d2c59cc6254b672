/*
 * Exercises the matching of two tables by hand: collecting key values from a column, counting
 * shared words, ranking the added values against a main value, and copying cells of the matched
 * added row into the main table. addMatchedData is given two key texts instead of row numbers, so
 * it has to find the rows itself and reports the main rows it found. Rows and columns count from
 * 1, and row 1 holds the headers in the tables used here.
 */
#include "product/manual_matching.h"

#include "app/workspace.h"
#include "csv_test_support.h"
#include "grid_fixture.h"
#include "product/table_merge.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora;

TEST(ManualMatching, KeyValuesKeepRowOrder) {
    const app::Grid g = gridWithRows({{u"Ключ"_qs}, {u" a "_qs}, {}, {u"b"_qs}, {}, {}});
    // Values come back trimmed. With true as the last argument the blank between a and b keeps its
    // place, but the two blank rows at the end are dropped; with false all blanks go.
    EXPECT_EQ(product::manualKeyValues(g, 1, 1, true), (QStringList{u"a"_qs, {}, u"b"_qs}));
    EXPECT_EQ(product::manualKeyValues(g, 1, 1, false), (QStringList{u"a"_qs, u"b"_qs}));
    // A third argument of 0 takes in the header row, which 1 leaves out.
    EXPECT_EQ(product::manualKeyValues(g, 1, 0, false), (QStringList{u"Ключ"_qs, u"a"_qs, u"b"_qs}));
    EXPECT_TRUE(product::manualKeyValues(g, 40, 1, true).isEmpty());
}

TEST(ManualMatching, SharedWordsKeepTheirWrittenForm) {
    QStringList words;
    QList<bool> shared;
    // Case and the difference between Ё and Е are ignored, and the hyphen and comma separate
    // words. A word of the first text can be used up only once: it has one "стол", so the second
    // "Стол" counts as not shared and the total is 3.
    EXPECT_EQ(
        product::CountSimilarWords777888(u"стол Ёлка ikea"_qs, u"Стол-ЕЛКА, Стол IKEA 2"_qs, words, shared),
        3);
    // The two output lists run in parallel and describe the second text, in its own spelling and
    // order.
    EXPECT_EQ(words, (QStringList{u"Стол"_qs, u"ЕЛКА"_qs, u"Стол"_qs, u"IKEA"_qs, u"2"_qs}));
    EXPECT_EQ(shared, (QList<bool>{true, true, false, true, false}));
}

TEST(ManualMatching, RankingPutsMoreSharedWordsAndThenLaterRowsFirst) {
    // The blank value and "Шкаф" share no word with the main value, so they are left out of the
    // ranking.
    const QStringList added = {u"Стол белый"_qs,  {},          u"Шкаф"_qs, u"стол белый дуб"_qs,
                               u"Стол черный"_qs, u"a|стол"_qs};
    const QList<product::RankedValue> ranked = product::rankAddedValues(u"Стол белый дуб"_qs, added);
    QStringList items;
    for (const auto& r : ranked)
        items.append(r.itemText());
    // Two values share one word each; "a|стол" comes first because its row is later. An item is
    // the count, a bar and the value, and the value may hold a bar itself, so the value is also
    // checked on its own.
    EXPECT_EQ(items,
              (QStringList{u"3|стол белый дуб"_qs, u"2|Стол белый"_qs, u"1|a|стол"_qs, u"1|Стол черный"_qs}));
    EXPECT_EQ(ranked[2].value, u"a|стол"_qs);
    EXPECT_EQ(ranked[3].shared, (QList<bool>{true, false}));
}

TEST(ManualMatching, AddingDataFillsEveryRowOfTheMainValue) {
    app::Workspace ws;
    const int slot = ws.createBlankSheet();
    putTable(ws, slot,
             gridWithRows({{u"Название"_qs, u"Цена"_qs, u"Фото"_qs},
                           {u"Стол Икеа"_qs, u""_qs, u"old.jpg"_qs},
                           {u"Шкаф"_qs, u"1"_qs},
                           {u" стол икеа "_qs, u"5"_qs},
                           {u"СТОЛ ИКЕА"_qs}}));
    // Ignoring case, both rows fit the key "a|b стол". The first one wins, and the second differs
    // in price, photo and weight so that a mix-up would show.
    const app::Grid added = gridWithRows({{u"Имя"_qs, u"Цена"_qs, u"Фото"_qs, u"Вес"_qs},
                                          {u"a|b стол"_qs, u"100"_qs, u"new.jpg"_qs, {}},
                                          {u"A|B стол"_qs, u"200"_qs, u"other.jpg"_qs, u"3"_qs}});
    RecordingNotifier notifier;
    product::ManualMatchingSettings s;
    // Each line reads added column, dash, main column. A trailing "o" allows overwriting a filled
    // cell: old.jpg gives way to new.jpg, whereas the price 5 in row 4 stays because "2-2" has no
    // "o".
    s.correspondences = u"2-2\r\n3-3o\r\n4-7o"_qs; // the added weight is empty: nothing goes to column 7
    const product::ManualMatchResult r =
        product::addMatchedData(ws, slot, added, s, u"Стол Икеа"_qs, u"a|b стол"_qs, notifier);
    EXPECT_EQ(r.rows, (QList<int>{2, 4, 5}));
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(product::manualMatchResultText(r.rows),
              u"Данные вставлены в строки основной таблицы: 2, 4, 5"_qs);
    const app::Grid& g = ws.sheet(slot).grid();
    EXPECT_EQ(g.rowTexts(2), (QStringList{u"Стол Икеа"_qs, u"100"_qs, u"new.jpg"_qs}));
    EXPECT_EQ(g.rowTexts(3), (QStringList{u"Шкаф"_qs, u"1"_qs}));
    EXPECT_EQ(g.rowTexts(4), (QStringList{u" стол икеа "_qs, u"5"_qs, u"new.jpg"_qs}));
    EXPECT_EQ(g.rowTexts(5), (QStringList{u"СТОЛ ИКЕА"_qs, u"100"_qs, u"new.jpg"_qs}));
    EXPECT_EQ(ws.sheet(slot).colours().code(2, 2), product::kMergeMarkCode);
    EXPECT_EQ(ws.sheet(slot).colours().code(4, 2), 0);
    EXPECT_TRUE(ws.sheet(slot).modified());
    EXPECT_TRUE(notifier.messages.isEmpty());

    // A main value that names no row, or an added value no row holds, writes nothing.
    markUnmodified(ws, slot);
    // "Диван" finds no main row. "Шкаф" does exist, but "b стол" is only a part of an added value
    // and the whole value must match, so rows may be reported there while nothing changes.
    for (const auto& [mainValue, addedValue] :
         {std::pair{u"Диван"_qs, u"a|b стол"_qs}, std::pair{u"Шкаф"_qs, u"b стол"_qs}}) {
        const product::ManualMatchResult none =
            product::addMatchedData(ws, slot, added, s, mainValue, addedValue, notifier);
        EXPECT_TRUE(none.rows.isEmpty() || !none.changed);
        EXPECT_FALSE(ws.sheet(slot).modified());
    }
    EXPECT_EQ(product::manualMatchResultText({}), u"Данные вставлены в строки основной таблицы: -"_qs);
}

TEST(ManualMatching, TargetColumnBeyondTheGridWidensIt) {
    app::Workspace ws;
    const int slot = ws.createBlankSheet();
    putTable(ws, slot, gridWithRows({{u"k"_qs}, {u"x"_qs}}));
    const app::Grid added = gridWithRows({{u"k"_qs, u"v"_qs}, {u"y"_qs, u"val"_qs}});
    RecordingNotifier notifier;
    product::ManualMatchingSettings s;
    s.correspondences = u"2-50"_qs;
    const auto r = product::addMatchedData(ws, slot, added, s, u"x"_qs, u"y"_qs, notifier);
    EXPECT_TRUE(r.changed);
    // The count is one more than the number of the column written to, so it must not be taken for
    // the last column's number.
    EXPECT_EQ(ws.sheet(slot).grid().colCount(), 51);
    EXPECT_EQ(ws.sheet(slot).grid().cellAtColRow(50, 2), u"val"_qs);
}
