#include "product/table_merge.h"

#include "app/csv_file_load.h"
#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "csv_test_support.h"
#include "file_bytes.h"
#include "grid_fixture.h"
#include "product/title_compare.h"
#include "workspace_fixture.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora;
using product::TableMergeMethod;
using product::TableMergeSettings;

namespace {

// The main table in a tab and the added table in a grid of its own, both read from CSV files.
struct TwoTables {
    QTemporaryDir dir;
    app::Workspace ws;
    RecordingNotifier notifier;
    app::NullProgress progress;
    int slot = -1;
    app::Grid added;

    TwoTables(const QByteArray& mainCsv, const QByteArray& addedCsv) {
        slot = ws.createBlankSheet();
        const QString mainPath = dir.filePath(u"shop.csv"_qs);
        const QString addedPath = dir.filePath(u"supplier.csv"_qs);
        EXPECT_TRUE(writeFileBytes(mainPath, mainCsv));
        EXPECT_TRUE(writeFileBytes(addedPath, addedCsv));
        EXPECT_TRUE(
            app::LoadCSVFileToStringGrid(ws, slot, mainPath, 3, u";"_qs, u"\""_qs, progress, notifier));
        EXPECT_TRUE(
            app::LoadCSVFileToaStringGrid(addedPath, 3, u";"_qs, u"\""_qs, added, progress, notifier));
        notifier.messages.clear();
    }
    const app::Grid& main() const { return ws.sheet(slot).grid(); }
    product::TableMergeOutcome merge(const TableMergeSettings& s, const product::AscSettings& asc = {}) {
        return product::mergeTableData(ws, slot, added, s, asc, progress, notifier);
    }
};

QString report(int total, int matched, int added) {
    return product::tableMergeReport({total, matched, added});
}

} // namespace

TEST(ColumnCorrespondences, LinesAreReadAsTheMergeReadsThem) {
    using product::ColumnCorrespondence;
    const struct {
        const char16_t* line;
        ColumnCorrespondence read; // {0, 0, _} is ignored by a merge
    } cases[] = {
        {u"3-5", {3, 5, false}},  {u"  3-5  ", {3, 5, false}},
        {u"4-2o", {4, 2, true}},  {u"o4-2", {4, 2, true}},
        {u"4-2O", {4, 2, true}},  {u"4- 2", {4, 2, false}}, // a blank before the digits of a side is allowed
        {u"4 -2", {0, 0, false}},                           // a blank after them is not
        {u"a-2", {0, 0, false}},  {u"0-2", {0, 0, false}},
        {u"2-0", {0, 0, false}},  {u"2--3", {0, 0, false}},
        {u"2-", {0, 0, false}},   {u"2-99999999999", {0, 0, false}},
    };
    for (const auto& c : cases) {
        const QList<ColumnCorrespondence> read =
            product::readColumnCorrespondences(QString::fromUtf16(c.line));
        ASSERT_EQ(read.size(), 1) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(read[0], c.read) << QString::fromUtf16(c.line).toStdString();
    }
    EXPECT_TRUE(product::readColumnCorrespondences(u"35\r\n\r\nбез тире"_qs).isEmpty());
    EXPECT_EQ(product::usableColumnCorrespondences(u"1-2\r\nx-3\n3-4o\r0-1"_qs),
              (QList<ColumnCorrespondence>{{1, 2, false}, {3, 4, true}}));
}

TEST(TableMerge, JoiningRuleOfOneCell) {
    const struct {
        bool join;
        bool atStart;
        const char16_t* separator;
        const char16_t* mainText;
        const char16_t* addedText;
        const char16_t* result;
    } cases[] = {
        {false, false, u",", u"a", u"b", u"b"},
        {false, true, u",", u"a", u"b", u"b"}, // "at the start" alone changes nothing
        {true, false, u",", u"", u"b", u"b"},
        {true, false, u", ", u"a", u"b", u"a, b"},
        {true, true, u"{br}", u"a", u"b", u"b\r\na"},
        {true, false, u"{br}-{br}", u"a", u"b", u"a\r\n-\r\nb"},
    };
    for (const auto& c : cases) {
        TableMergeSettings s;
        s.joinCells = c.join;
        s.joinAtStart = c.atStart;
        s.separator = QString::fromUtf16(c.separator);
        EXPECT_EQ(product::joinMergedCell(QString::fromUtf16(c.mainText), QString::fromUtf16(c.addedText), s),
                  QString::fromUtf16(c.result));
    }
}

TEST(TableMerge, ExactKeysFillEveryMatchingMainRowAndAppendTheRest) {
    TwoTables t("Артикул;Название;Цена;Остаток\r\n"
                "AB-1;Стол;;5\r\n"
                "ab-1 ;Стол дубль;100;7\r\n"
                ";Без артикула;;\r\n"
                "CD-2;Стул;;\r\n"
                "EF-3;Шкаф;50;1\r\n",
                "Код;Цена;Остаток;Фото\r\n"
                " AB-1;120;9;a.jpg\r\n"
                "cd-2;80;;c.jpg\r\n"
                "XX-9;10;2;x.jpg\r\n"
                ";;;\r\n"
                "YY-8;;;\r\n");
    TableMergeSettings s;
    s.addedKeyColumn = 1;
    s.mainKeyColumn = 1;
    s.correspondences = u"2-3\r\n3-4o\r\n4-6\r\nбез тире\r\n0-2"_qs; // column 6 lies beyond the main table
    s.appendUnmatched = true;
    const auto outcome = t.merge(s);
    EXPECT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.stopped);
    // Five added rows up to the last filled one; AB-1 matches two main rows, CD-2 one; of the three
    // unmatched rows only XX-9 has text in a mapped column.
    EXPECT_EQ(t.notifier.messages, QStringList{report(5, 3, 1)});
    const app::Grid& g = t.main();
    EXPECT_EQ(g.rowTexts(2), (QStringList{u"AB-1"_qs, u"Стол"_qs, u"120"_qs, u"9"_qs, {}, u"a.jpg"_qs}));
    // A filled cell keeps its text without "o"; an empty added cell never changes a matched row.
    EXPECT_EQ(g.rowTexts(3),
              (QStringList{u"ab-1 "_qs, u"Стол дубль"_qs, u"100"_qs, u"9"_qs, {}, u"a.jpg"_qs}));
    EXPECT_EQ(g.rowTexts(4), (QStringList{{}, u"Без артикула"_qs}));
    EXPECT_EQ(g.rowTexts(5), (QStringList{u"CD-2"_qs, u"Стул"_qs, u"80"_qs, {}, {}, u"c.jpg"_qs}));
    EXPECT_EQ(g.rowTexts(6), (QStringList{u"EF-3"_qs, u"Шкаф"_qs, u"50"_qs, u"1"_qs}));
    // Unmatched rows go to the bottom; the row whose mapped cells are all empty is not appended.
    EXPECT_EQ(g.rowTexts(7), (QStringList{{}, {}, u"10"_qs, u"2"_qs, {}, u"x.jpg"_qs}));
    EXPECT_EQ(app::GETLastRow(g), 7);
    EXPECT_GE(g.colCount(), 7); // widened for column 6

    const app::ColourMarks& marks = t.ws.sheet(t.slot).colours();
    EXPECT_EQ(marks.code(2, 3), product::kMergeMarkCode);
    EXPECT_EQ(marks.code(3, 4), product::kMergeMarkCode);
    EXPECT_EQ(marks.code(3, 3), 0); // not written
    EXPECT_EQ(marks.code(7, 3), 0); // appended rows are not marked

    EXPECT_TRUE(t.ws.sheet(t.slot).modified());
    ASSERT_TRUE(t.ws.sheet(t.slot).undoAvailable());
    ASSERT_TRUE(t.ws.restoreSnapshot(t.slot)); // one undoable change
    EXPECT_EQ(app::GETLastRow(t.main()), 6);
    EXPECT_EQ(t.main().cellAtColRow(3, 2), QString());
}

TEST(TableMerge, JoiningAndHeaderRowsZero) {
    TwoTables t("k;v\r\nA;старое\r\nB;\r\n", "A;новое\r\nB;b1\r\nB;b2\r\n");
    TableMergeSettings s;
    s.mainHeaderRows = 1;
    s.addedHeaderRows = 0; // row 1 of the added table is data
    s.correspondences = u"2-2"_qs;
    s.joinCells = true;
    s.joinAtStart = true;
    s.separator = u"{br}"_qs;
    s.highlight = false;
    t.merge(s);
    EXPECT_EQ(t.notifier.messages, QStringList{report(3, 3, 0)});
    EXPECT_EQ(t.main().cellAtColRow(2, 2), u"новое\r\nстарое"_qs);
    EXPECT_EQ(t.main().cellAtColRow(2, 3), u"b2\r\nb1"_qs);
    EXPECT_TRUE(t.ws.sheet(t.slot).colours().isEmpty());
}

TEST(TableMerge, WithoutAKeyEveryAddedRowIsAppendedAndTheGridGrowsOnce) {
    QByteArray mainCsv = "a;b\r\n";
    for (int i = 0; i < 31; ++i)
        mainCsv += "m" + QByteArray::number(i) + ";x\r\n";
    QByteArray addedCsv = "h1;h2\r\n";
    for (int i = 0; i < 40; ++i)
        addedCsv += (i % 10 == 3 ? QByteArray(";") : "n" + QByteArray::number(i) + ";") + "\r\n";
    TwoTables t(mainCsv, addedCsv);
    ASSERT_LT(t.main().rowCount(), 33 + 36); // the appended rows need more rows than the grid has
    int edits = 0;
    QObject::connect(&t.ws, &app::Workspace::tableChanged, [&] { ++edits; });
    TableMergeSettings s;
    s.addedKeyColumn = 0;
    s.correspondences = u"1-1\r\n1-40"_qs;
    t.merge(s);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(t.notifier.messages, QStringList{report(40, 0, 36)});
    const app::Grid& g = t.main();
    EXPECT_EQ(app::GETLastRow(g), 32 + 36);
    EXPECT_EQ(g.rowCount(), 33 + 36);
    EXPECT_EQ(g.cellAtColRow(1, 33), u"n0"_qs);
    EXPECT_EQ(g.cellAtColRow(1, 36), u"n4"_qs); // n3 had nothing to write and left no row
    EXPECT_EQ(g.cellAtColRow(40, 36), u"n4"_qs);
    EXPECT_EQ(g.cellAtColRow(0, 36), u"36"_qs);
    EXPECT_EQ(g.colCount(), 41);
}

TEST(TableMerge, AppendedRowsAreNeverMatchedByLaterAddedRows) {
    TwoTables t("k;v\r\nA;1\r\n", "k;v\r\nB;b\r\nB;bb\r\n");
    TableMergeSettings s;
    s.correspondences = u"1-1\r\n2-2"_qs;
    s.appendUnmatched = true;
    t.merge(s);
    EXPECT_EQ(t.notifier.messages, QStringList{report(2, 0, 2)});
    EXPECT_EQ(t.main().rowTexts(3), (QStringList{u"B"_qs, u"b"_qs}));
    EXPECT_EQ(t.main().rowTexts(4), (QStringList{u"B"_qs, u"bb"_qs}));
}

TEST(TableMerge, TitleComparisonPairsLikeAScanOfEveryPair) {
    // Titles drawn from a small vocabulary, some with SKUs, so that many pairs share words; the merge
    // joins the numbers of the matching added rows into each main row, which must be what comparing
    // every pair in order gives.
    const QStringList vocabulary = {u"стол"_qs, u"стул"_qs, u"белый"_qs, u"черный"_qs, u"дуб"_qs,
                                    u"ikea"_qs, u"lack"_qs, u"120"_qs,   u"80"_qs,     u"мягкий"_qs,
                                    u"Стол"_qs, u"ёлка"_qs, u"елка"_qs,  u"pro"_qs,    u"max"_qs};
    QRandomGenerator random(35);
    auto title = [&] {
        QStringList words;
        const int n = 1 + random.bounded(4);
        for (int k = 0; k < n; ++k)
            words.append(vocabulary[random.bounded(vocabulary.size())]);
        if (random.bounded(4) == 0)
            words.append(u"AB-"_qs + QString::number(1000 + random.bounded(5)) + u"X"_qs);
        return words.join(u' ');
    };
    QByteArray mainCsv = "Название;Найдено\r\n";
    QByteArray addedCsv = "Название;Номер\r\n";
    QStringList mainTitles, addedTitles;
    for (int i = 0; i < 150; ++i) {
        mainTitles.append(i % 37 == 5 ? QString() : title());
        mainCsv += mainTitles.back().toUtf8() + ";\r\n";
    }
    for (int i = 0; i < 120; ++i) {
        addedTitles.append(title());
        addedCsv += addedTitles.back().toUtf8() + ";" + QByteArray::number(i) + "\r\n";
    }
    for (const product::AscSettings& asc :
         {product::AscSettings{2, 1, 1, {}, {}}, product::AscSettings{1, 2, 2, u"елка|ель"_qs, u"pro"_qs},
          product::AscSettings{0, 1, 3, {}, {}}, product::AscSettings{1, 0, 1, {}, {}}}) {
        TwoTables t(mainCsv, addedCsv);
        TableMergeSettings s;
        s.method = TableMergeMethod::Asc;
        s.correspondences = u"2-2"_qs;
        s.joinCells = true;
        s.separator = u" "_qs;
        const auto outcome = t.merge(s, asc);

        const product::CompareTitlesRules rules = product::loadAscRules(asc);
        QStringList expected(mainTitles.size());
        int matched = 0;
        for (int i = 0; i < addedTitles.size(); ++i)
            for (int j = 0; j < mainTitles.size(); ++j)
                if (!mainTitles[j].isEmpty() &&
                    product::CompareTwoTitles(rules, mainTitles[j], addedTitles[i], asc.wordsMatchType,
                                              asc.skuMatchType, asc.minWordsToMatch)) {
                    ++matched;
                    expected[j] += (expected[j].isEmpty() ? u""_qs : u" "_qs) + QString::number(i);
                }
        EXPECT_GT(matched, 0);
        EXPECT_EQ(outcome.counts.matched, matched);
        for (int j = 0; j < mainTitles.size(); ++j)
            EXPECT_EQ(t.main().cellAtColRow(2, j + 2), expected[j]) << mainTitles[j].toStdString();
    }
}

TEST(TableMerge, AStopKeepsWhatWasWrittenAndStillReports) {
    QByteArray mainCsv = "k;v\r\n";
    QByteArray addedCsv = "k;v\r\n";
    for (int i = 0; i < 5000; ++i) {
        mainCsv += "k" + QByteArray::number(i) + ";\r\n";
        addedCsv += "k" + QByteArray::number(i) + ";v" + QByteArray::number(i) + "\r\n";
    }
    TwoTables t(mainCsv, addedCsv);
    StoppingProgress stopping(3); // the third report asks to stop
    TableMergeSettings s;
    s.correspondences = u"2-2"_qs;
    const auto outcome = product::mergeTableData(t.ws, t.slot, t.added, s, {}, stopping, t.notifier);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_GT(outcome.counts.total, 0);
    EXPECT_LT(outcome.counts.total, 5000);
    EXPECT_EQ(t.notifier.messages,
              QStringList{report(outcome.counts.total, outcome.counts.matched, outcome.counts.added)});
    EXPECT_EQ(t.main().cellAtColRow(2, 2), u"v0"_qs);
    EXPECT_EQ(t.main().cellAtColRow(2, 1 + outcome.counts.total),
              u"v"_qs + QString::number(outcome.counts.total - 1));
    EXPECT_EQ(t.main().cellAtColRow(2, 2 + outcome.counts.total), QString());
    EXPECT_FALSE(t.ws.isBusy(t.slot));
}

// The merge writes into a copy of the table and hands it over at its end, also after a stop: the first cell
// it changes lets the undo step from before the merge go while it works on, and a merge that changes nothing
// keeps it. Undo after a merge gives back the table as the merge found it.
TEST(TableMerge, TheFirstCellChangedLetsTheEarlierUndoStepGoAndAMergeChangingNothingKeepsIt) {
    // Notes at each report of the gauge whether the tab still holds the undo step from before the merge.
    class HeldWatcher final : public app::ProgressSink {
    public:
        HeldWatcher(const app::Workspace& ws, int slot) : ws_(ws), slot_(slot) {}
        void setPercent(int) override { held.append(ws_.sheet(slot_).holdsEarlierUndo()); }
        bool stopped() const override { return false; }
        QList<bool> held;

    private:
        const app::Workspace& ws_;
        int slot_;
    };
    for (const bool changes : {true, false}) {
        SCOPED_TRACE(changes ? "a merge that changes cells" : "a merge that changes nothing");
        QByteArray mainCsv = "k;v\r\n";
        QByteArray addedCsv = "k;v\r\n";
        for (int i = 0; i < 5000; ++i) {
            // Without a change, every main cell holds text already, which the merge does not overwrite.
            mainCsv += "k" + QByteArray::number(i) + (changes ? ";\r\n" : ";old\r\n");
            addedCsv += "k" + QByteArray::number(i) + ";v" + QByteArray::number(i) + "\r\n";
        }
        TwoTables t(mainCsv, addedCsv);
        const app::Grid loaded = t.main();
        t.ws.editTable(
            t.slot, app::TableExtent::cell(1, 1),
            [](app::Grid& g) { return g.setCellAtColRow(1, 1, u"K"_qs); }, app::SnapshotPolicy::Take);
        const app::Grid edited = t.main();
        HeldWatcher watcher(t.ws, t.slot);
        TableMergeSettings s;
        s.correspondences = u"2-2"_qs;
        const auto outcome = product::mergeTableData(t.ws, t.slot, t.added, s, {}, watcher, t.notifier);
        EXPECT_TRUE(outcome.ran);
        ASSERT_GE(watcher.held.size(), 3);
        // The first report comes before any row; the next ones after a thousand rows each.
        EXPECT_TRUE(watcher.held.first());
        EXPECT_EQ(watcher.held.mid(1), QList<bool>(watcher.held.size() - 1, !changes));
        EXPECT_EQ(t.main().sameCells(edited), !changes);
        ASSERT_TRUE(t.ws.restoreSnapshot(t.slot));
        EXPECT_TRUE(t.main().sameCells(changes ? edited : loaded));
    }
}

TEST(TableMerge, ABusyTabIsRefused) {
    TwoTables t("k;v\r\nA;\r\n", "k;v\r\nA;1\r\n");
    app::BusyGuard other = t.ws.tryMarkBusy(t.slot);
    TableMergeSettings s;
    s.correspondences = u"2-2"_qs;
    const auto outcome = t.merge(s);
    EXPECT_TRUE(outcome.busy);
    EXPECT_FALSE(outcome.ran);
    EXPECT_EQ(t.notifier.messages, QStringList{app::kTableBusyMessage});
    EXPECT_EQ(t.main().cellAtColRow(2, 2), QString());
}

TEST(TableMerge, HeaderListsAndTheirMarks) {
    const app::Grid g = gridWithRows({{u" Код "_qs, {}, u"Цена"_qs}, {u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}});
    EXPECT_EQ(product::SGItemsToLB(g), (QStringList{u"Код"_qs, u"N/A"_qs, u"Цена"_qs, u"N/A"_qs}));
    const product::HeaderListMarks marks =
        product::ColorizeF41LB1(u"1-3\r\n2-9o\r\nO4 - 1\r\nx-2\r\nбез"_qs, 4, 3);
    EXPECT_EQ(marks.main, (QList<bool>{true, true, true, false}));
    EXPECT_EQ(marks.added, (QList<bool>{true, true, false}));
}

TEST(TableMerge, AutoHeadersReplaceTheMainHeaderAndNeverTheNumbering) {
    const app::Grid added = gridWithRows({{u"a"_qs, u"b"_qs, u"Цена"_qs, u"  "_qs, u"Фото"_qs, u"Вес"_qs}});
    const app::Grid original = gridWithRows({{u"Код"_qs, u"Имя"_qs, u"Старое"_qs, u"Лишнее"_qs},
                                             {u"1"_qs, u"Стол"_qs, u"9"_qs, u"x"_qs},
                                             {u"2"_qs, u"Стул"_qs, u"8"_qs, u"y"_qs, u"z"_qs}});
    app::Grid main = original;
    EXPECT_FALSE(product::replaceMainHeaders(main, added, 2, 3).done); // column 2 does nothing
    EXPECT_FALSE(product::replaceMainHeaders(main, added, 3, 1).done);

    const product::HeaderReplacement r = product::replaceMainHeaders(main, added, 3, 3);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.correspondences, u"3-3\r\n5-4\r\n6-5"_qs);
    EXPECT_EQ(main.rowTexts(1), (QStringList{u"Код"_qs, u"Имя"_qs, u"Цена"_qs, u"Фото"_qs, u"Вес"_qs}));
    EXPECT_EQ(main.rowTexts(2), (QStringList{u"1"_qs, u"Стол"_qs}));
    EXPECT_EQ(main.rowTexts(3), (QStringList{u"2"_qs, u"Стул"_qs}));
    EXPECT_EQ(main.cellAtColRow(0, 2), u"2"_qs);

    // No header to place: the table stays whole.
    app::Grid untouched = original;
    const app::Grid emptyHeaders = gridWithRows({{u"a"_qs, u"b"_qs, u"c"_qs, {}, u" "_qs}});
    const product::HeaderReplacement none = product::replaceMainHeaders(untouched, emptyHeaders, 3, 4);
    EXPECT_TRUE(none.done);
    EXPECT_EQ(none.correspondences, QString());
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(untouched.rowTexts(row), original.rowTexts(row));
}

TEST(TableMerge, LargeTablesHaveTheirKeysReadOnAllCoresAndPairAsSmallOnes) {
    // 30,000 main rows and 35,000 added rows in the other order, keys in other letter case with blanks:
    // enough rows for the keys to be read side by side.
    QByteArray mainCsv = "Артикул;Цена\r\n";
    QByteArray addedCsv = "Код;Цена\r\n";
    for (int i = 0; i < 30000; ++i)
        mainCsv += "K" + QByteArray::number(i) + ";\r\n";
    for (int j = 34999; j >= 0; --j)
        addedCsv += " k" + QByteArray::number(j) + " ;" + QByteArray::number(j * 7) + "\r\n";
    TwoTables t(mainCsv, addedCsv);
    TableMergeSettings s;
    s.correspondences = u"1-1\r\n2-2"_qs;
    s.appendUnmatched = true;
    s.highlight = false;
    t.merge(s);
    EXPECT_EQ(t.notifier.messages, QStringList{report(35000, 30000, 5000)});
    const app::Grid& g = t.main();
    for (const int i : {0, 1, 12345, 29999})
        EXPECT_EQ(g.rowTexts(i + 2), (QStringList{u"K"_qs + QString::number(i), QString::number(i * 7)}));
    // The unmatched rows follow in the added table's order.
    EXPECT_EQ(g.rowTexts(30002), (QStringList{u" k34999 "_qs, QString::number(34999 * 7)}));
    EXPECT_EQ(g.rowTexts(35001), (QStringList{u" k30000 "_qs, QString::number(30000 * 7)}));
    EXPECT_EQ(app::GETLastRow(g), 35001);
}
