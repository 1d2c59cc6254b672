#include "tools/rule_set_run.h"

#include "app/grid_primitives.h"
#include "app/progress.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "listed_columns_stop.h"
#include "workspace_fixture.h"

#include "rules/prepared_rules.h"
#include "tools/rule_run_budget.h"
#include "tools/rule_set_list.h"
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

using namespace gridora;
using tools::RuleSet;
using tools::RuleSetAxis;
using tools::runRuleSet;

namespace {

// Stops once it has been asked `stopAfter` times; records every percent.
class StoppingSink final : public app::ProgressSink {
public:
    explicit StoppingSink(int stopAfter = -1) : stopAfter_(stopAfter) {}
    void start() override { ++starts; }
    void setPercent(int p) override {
        percents.append(p);
        if (onPercent)
            onPercent();
    }
    bool stopped() const override { return stopAfter_ >= 0 && ++asked_ >= stopAfter_; }
    void finish() override { ++finishes; }

    QList<int> percents;
    int starts = 0;
    int finishes = 0;
    std::function<void()> onPercent;

private:
    int stopAfter_;
    mutable int asked_ = 0;
};

class RuleSetRun : public testing::Test {
protected:
    void load(std::initializer_list<QStringList> rows) {
        slot = workspace.createBlankSheet();
        putTable(workspace, slot, gridWithRows(rows));
    }
    const app::Grid& grid() { return workspace.sheet(slot).grid(); }
    template <class Edit> void setUp(Edit edit) { putCells(workspace, slot, edit); }
    tools::RuleSetOutcome run(const RuleSet& set) { return runRuleSet(workspace, slot, set, sink); }

    app::Workspace workspace;
    int slot = -1;
    StoppingSink sink;
};

RuleSet doubling(const char* list, int start, RuleSetAxis axis = RuleSetAxis::Columns) {
    RuleSet set;
    set.rules = QStringLiteral("a|aa");
    set.listText = QString::fromUtf8(list);
    set.startValue = start;
    set.axis = axis;
    return set;
}

// The table of every mode case: three rows of three cells "a", the last row shorter.
struct ModeCase {
    const char* name;
    RuleSetAxis axis;
    const char* list;
    int start;
    QList<QStringList> expected; // rows 1..3
    int changed;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class RuleSetModes : public RuleSetRun, public testing::WithParamInterface<ModeCase> {};

TEST_P(RuleSetModes, VisitsTheCellsOfTheMode) {
    const ModeCase& c = GetParam();
    load({{"a", "a", "a"}, {"a", "a", "a"}, {"a", "a"}});
    const auto outcome = run(doubling(c.list, c.start, c.axis));
    EXPECT_EQ(outcome.changedCells, c.changed);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid().rowTexts(r), c.expected[r - 1]) << "row " << r;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RuleSetModes,
    testing::Values(
        // The whole table in column mode includes the header row and starts at the start column.
        ModeCase{"ColumnsWholeTable",
                 RuleSetAxis::Columns,
                 "0",
                 2,
                 {{"a", "aa", "aa"}, {"a", "aa", "aa"}, {"a", "aa"}},
                 5},
        ModeCase{"ColumnsListed",
                 RuleSetAxis::Columns,
                 "1",
                 2,
                 {{"a", "a", "a"}, {"aa", "a", "a"}, {"aa", "a"}},
                 2},
        ModeCase{"ColumnsListedTwiceAndRanges",
                 RuleSetAxis::Columns,
                 "3, 1-2, 3",
                 1,
                 {{"aa", "aa", "aa"}, {"aa", "aa", "aa"}, {"aa", "aa"}},
                 8},
        ModeCase{"ColumnsSameNumberTwoWays",
                 RuleSetAxis::Columns,
                 "3,03",
                 1,
                 {{"a", "a", "aa"}, {"a", "a", "aa"}, {"a", "a"}},
                 2},
        ModeCase{
            "RowsListed", RuleSetAxis::Rows, "3,1", 2, {{"a", "aa", "aa"}, {"a", "a", "a"}, {"a", "aa"}}, 3},
        ModeCase{"RowsWholeTable",
                 RuleSetAxis::Rows,
                 "0",
                 2,
                 {{"a", "a", "a"}, {"aa", "aa", "aa"}, {"aa", "aa"}},
                 5},
        ModeCase{"EmptyList", RuleSetAxis::Columns, "", 1, {{"a", "a", "a"}, {"a", "a", "a"}, {"a", "a"}}, 0},
        ModeCase{
            "NoValidNumber", RuleSetAxis::Columns, "x", 1, {{"a", "a", "a"}, {"a", "a", "a"}, {"a", "a"}}, 0},
        ModeCase{"ColumnBeyondTheTable",
                 RuleSetAxis::Columns,
                 "7",
                 1,
                 {{"a", "a", "a"}, {"a", "a", "a"}, {"a", "a"}},
                 0}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(RuleSetRun, RowModeReachesARowBelowTheLastUsedColumnNumber) {
    load({{"h"}});
    setUp([](app::Grid& g) {
        g.setRowCount(60);
        for (int c = 1; c <= 10; ++c)
            g.setCellAtColRow(c, 50, QStringLiteral("a"));
    });
    const auto outcome = run(doubling("50", 1, RuleSetAxis::Rows));
    EXPECT_EQ(outcome.changedCells, 10);
    EXPECT_EQ(grid().cellAtColRow(10, 50), QStringLiteral("aa"));
}

TEST_F(RuleSetRun, EmptyCellsAfterTheLastCellOfARowAreNotReached) {
    load({{"x", "", "y"}, {"z"}});
    RuleSet set = doubling("0", 1, RuleSetAxis::Rows);
    set.rules = QStringLiteral("{niltext}|-");
    const auto outcome = run(set);
    EXPECT_EQ(outcome.changedCells, 1);
    EXPECT_EQ(grid().rowTexts(1), (QStringList{"x", "-", "y"}));
    EXPECT_EQ(grid().rowTexts(2), QStringList{"z"});
}

TEST_F(RuleSetRun, CountsChangedCellsTakesTheSnapshotAndMarksTheTabModified) {
    load({{"name"}, {"Красный"}, {"синий"}});
    QSignalSpy modified(&workspace, &app::Workspace::modifiedChanged);
    RuleSet set;
    set.rules = QStringLiteral("красный|red");
    const auto outcome = run(set);
    EXPECT_TRUE(outcome.visited);
    EXPECT_EQ(outcome.changedCells, 1);
    EXPECT_EQ(grid().cellAtColRow(1, 2), QStringLiteral("red"));
    EXPECT_TRUE(workspace.sheet(slot).modified());
    EXPECT_EQ(modified.count(), 1);
    ASSERT_TRUE(workspace.sheet(slot).undoAvailable());
    ASSERT_TRUE(app::RestoreSGSnapShot(workspace, slot));
    EXPECT_EQ(grid().cellAtColRow(1, 2), QStringLiteral("Красный"));
    EXPECT_EQ(sink.starts, 1);
    EXPECT_EQ(sink.finishes, 1);
}

TEST_F(RuleSetRun, TheCaseBoxDecidesTheLetterCaseOfTheRules) {
    for (const bool matchCase : {false, true}) {
        load({{"h"}, {"Красный"}});
        RuleSet set;
        set.rules = QStringLiteral("красный|red");
        set.matchCase = matchCase;
        EXPECT_EQ(run(set).changedCells, matchCase ? 0 : 1);
        EXPECT_EQ(grid().cellAtColRow(1, 2), matchCase ? QStringLiteral("Красный") : QStringLiteral("red"));
    }
}

TEST_F(RuleSetRun, ARunThatChangesNothingLeavesTheModifiedMarkAndTheUndoStepAsTheyWere) {
    load({{"h"}, {"a"}});
    RuleSet set;
    set.rules = QStringLiteral("zzz|y");
    const auto outcome = run(set);
    EXPECT_EQ(outcome.changedCells, 0);
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
    EXPECT_FALSE(workspace.sheet(slot).modified());
    EXPECT_EQ(tools::ruleSetOutcomeText(outcome), QStringLiteral("Готово. Таблица не изменена"));
}

TEST_F(RuleSetRun, AnEmptyListTakesNoSnapshot) {
    load({{"h"}, {"a"}});
    RuleSet set = doubling("", 1);
    const auto outcome = run(set);
    EXPECT_FALSE(outcome.visited);
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
}

TEST_F(RuleSetRun, StopKeepsTheCellsDoneSoFar) {
    load({{"h"}});
    setUp([](app::Grid& g) {
        g.setRowCount(1001);
        for (int r = 2; r <= 1000; ++r)
            g.setCellAtColRow(1, r, QStringLiteral("a"));
    });
    sink = StoppingSink(2); // the first check (row 100) goes on, the second (row 200) stops
    const auto outcome = run(doubling("1", 2));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.changedCells, 198); // rows 2..199
    EXPECT_EQ(grid().cellAtColRow(1, 199), QStringLiteral("aa"));
    EXPECT_EQ(grid().cellAtColRow(1, 200), QStringLiteral("a"));
    EXPECT_TRUE(workspace.sheet(slot).modified());
    EXPECT_EQ(sink.percents, (QList<int>{0, 10, 20}));
}

TEST_F(RuleSetRun, StopInsideAListedRowWritesTheCellsDoneInThatRow) {
    load({{"h"}});
    setUp([](app::Grid& g) {
        g.setColCount(301);
        for (int c = 1; c <= 300; ++c)
            g.setCellAtColRow(c, 2, QStringLiteral("a"));
    });
    sink = StoppingSink(2); // stops at column 200
    const auto outcome = run(doubling("2", 1, RuleSetAxis::Rows));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.changedCells, 199);
    EXPECT_EQ(grid().cellAtColRow(199, 2), QStringLiteral("aa"));
    EXPECT_EQ(grid().cellAtColRow(200, 2), QStringLiteral("a"));
    EXPECT_EQ(grid().cellAtColRow(300, 2), QStringLiteral("a"));
}

TEST_F(RuleSetRun, StopInAWholeTableRunFollowsTheRows) {
    load({{"h"}});
    setUp([](app::Grid& g) {
        g.setRowCount(301);
        for (int r = 1; r <= 300; ++r)
            g.setRowTexts(r, {"a", "a"});
    });
    sink = StoppingSink(1); // stops before row 100
    const auto outcome = run(doubling("0", 1));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.changedCells, 2 * 99);
    EXPECT_EQ(grid().rowTexts(99), (QStringList{"aa", "aa"}));
    EXPECT_EQ(grid().rowTexts(100), (QStringList{"a", "a"}));
    EXPECT_EQ(sink.percents, (QList<int>{0, 33}));
}

TEST_F(RuleSetRun, RuleFilesAreReadOnceForTheWholeRun) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rules.txt"));
    auto writeRules = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    writeRules("a|b");
    load({{"h"}});
    setUp([](app::Grid& g) {
        g.setRowCount(301);
        for (int r = 2; r <= 300; ++r)
            g.setCellAtColRow(1, r, QStringLiteral("a"));
    });
    // The file changes in the middle of the run; the run keeps the rules it started with.
    sink.onPercent = [&] {
        if (sink.percents.size() == 2)
            writeRules("a|c");
    };
    RuleSet set;
    set.rules = QStringLiteral("[LOADFROMFILE]:") + path;
    EXPECT_EQ(run(set).changedCells, 299);
    EXPECT_EQ(grid().cellAtColRow(1, 300), QStringLiteral("b"));
    sink.onPercent = nullptr;
    setUp([](app::Grid& g) { g.setCellAtColRow(1, 2, QStringLiteral("a")); });
    run(set); // the next run reads the file again
    EXPECT_EQ(grid().cellAtColRow(1, 2), QStringLiteral("c"));
}

TEST_F(RuleSetRun, AnErrorInsideTheRunEndsItWithTheCellsDoneSoFarCountedAndMarked) {
    load({{"h"}});
    setUp([](app::Grid& g) {
        g.setRowCount(301);
        for (int r = 2; r <= 300; ++r)
            g.setCellAtColRow(1, r, QStringLiteral("a"));
    });
    QSignalSpy changed(&workspace, &app::Workspace::tableChanged);
    sink.onPercent = [&] {
        if (sink.percents.size() == 3)
            throw std::runtime_error("broken");
    };
    const auto outcome = run(doubling("1", 2));
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.changedCells, 198); // rows 2..199; row 200's check failed
    EXPECT_TRUE(workspace.sheet(slot).modified());
    EXPECT_EQ(changed.count(), 1); // the views hear that the table changed
    EXPECT_EQ(sink.finishes, 1);
}

// The end-of-run message: how the run ended and what it changed, then what the rules could not do and,
// for a run that ended early, how far it got.
TEST(RuleSetOutcomeText, SaysHowTheRunEndedWhatItChangedAndHowFarItGot) {
    tools::RuleSetReach reach;
    reach.lines = {3};
    reach.linesDone = 0;
    reach.partFirst = 2;
    reach.partLast = 5;
    reach.cellsDone = 4;
    reach.cellsTotal = 10;
    struct Case {
        const char* name;
        int changed, limited;
        bool stopped, failed, overBudget, reached;
        const char* text;
    };
    const Case cases[] = {
        {"done", 3, 0, false, false, false, false, "Готово. Изменено ячеек: 3"},
        {"done, nothing changed", 0, 0, false, false, false, false, "Готово. Таблица не изменена"},
        {"done, results too long", 2, 2, false, false, false, false,
         "Готово. Изменено ячеек: 2. Правило дало слишком длинный текст и не применено в ячейках: 2"},
        {"stopped", 3, 0, true, false, false, true,
         "Остановлено на 40 %. Изменено ячеек: 3. Пройдено ячеек: 4 из 10; пройдены: столбец 3 — "
         "строки 2–5"},
        {"stopped, no reach", 3, 0, true, false, false, false, "Остановлено. Изменено ячеек: 3"},
        {"over the budget", 4, 0, false, false, true, true,
         "Остановлено на 40 %. Изменено ячеек: 4. Причина остановки: правила добавили бы в таблицу больше "
         "7 символов текста. Пройдено ячеек: 4 из 10; пройдены: столбец 3 — строки 2–5"},
        // An error during the stop is still an error.
        {"failed", 0, 0, true, true, false, true,
         "Прервано из-за ошибки на 40 %. Таблица не изменена. Пройдено ячеек: 4 из 10; пройдены: "
         "столбец 3 — строки 2–5"},
    };
    for (const Case& c : cases) {
        tools::RuleSetOutcome outcome;
        outcome.changedCells = c.changed;
        outcome.limitedCells = c.limited;
        outcome.stopped = c.stopped;
        outcome.failed = c.failed;
        outcome.overBudget = c.overBudget;
        outcome.growthBudget = 7;
        if (c.reached)
            outcome.reach = reach;
        EXPECT_EQ(tools::ruleSetOutcomeText(outcome), QString::fromUtf8(c.text)) << c.name;
    }
}

TEST_F(RuleSetRun, ADeadSlotIsLeftAlone) {
    load({{"a"}});
    workspace.closeSheet(slot);
    const auto outcome = run(doubling("1", 1));
    EXPECT_FALSE(outcome.visited);
    EXPECT_EQ(outcome.changedCells, 0);
}

TEST_F(RuleSetRun, ABusyTabIsNotRunAndTheRunHoldsTheTabWhileItRuns) {
    load({{"h"}, {"a"}});
    {
        app::BusyGuard other = workspace.tryMarkBusy(slot);
        const auto outcome = run(doubling("1", 2));
        EXPECT_TRUE(outcome.busy);
        EXPECT_FALSE(outcome.visited);
        EXPECT_EQ(grid().cellAtColRow(1, 2), QStringLiteral("a"));
        EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
    }
    setUp([](app::Grid& g) {
        g.setRowCount(301);
        for (int r = 2; r <= 300; ++r)
            g.setCellAtColRow(1, r, QStringLiteral("a"));
    });
    QList<bool> busyAtCheckpoints;
    sink.onPercent = [&] { busyAtCheckpoints.append(workspace.isBusy(slot)); };
    EXPECT_EQ(run(doubling("1", 2)).changedCells, 299);
    EXPECT_EQ(busyAtCheckpoints, QList<bool>(busyAtCheckpoints.size(), true));
    EXPECT_FALSE(workspace.isBusy(slot));
}

TEST_F(RuleSetRun, ATableChangedUnderTheRunStopsItWithoutWritingWhatCameFromTheOldTexts) {
    load({{"h"}});
    setUp([](app::Grid& g) {
        g.setRowCount(1001);
        for (int r = 2; r <= 1000; ++r)
            g.setCellAtColRow(1, r, QStringLiteral("a"));
    });
    // Something that ignores the busy tab writes into the table at the third checkpoint (row 200).
    sink.onPercent = [&] {
        if (sink.percents.size() == 3)
            workspace.editTable(
                slot, app::TableExtent::cell(1, 150),
                [](app::Grid& g) { return g.setCellAtColRow(1, 150, QStringLiteral("elsewhere")); },
                app::SnapshotPolicy::Keep);
    };
    const auto outcome = run(doubling("1", 2));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.changedCells, 0); // rows 2..199 were still waiting for their batch
    EXPECT_EQ(grid().cellAtColRow(1, 2), QStringLiteral("a"));
    EXPECT_EQ(grid().cellAtColRow(1, 150), QStringLiteral("elsewhere"));
    EXPECT_EQ(grid().cellAtColRow(1, 300), QStringLiteral("a"));
    // The cells before the place it reached were not kept, so the status tells no reach.
    EXPECT_EQ(tools::ruleSetOutcomeText(outcome), QStringLiteral("Остановлено. Таблица не изменена"));
}

TEST_F(RuleSetRun, ACloseThatAsksToStopEndsTheRunKeepingTheWrittenBatches) {
    load({{"h"}});
    setUp([](app::Grid& g) {
        g.setRowCount(1001);
        for (int r = 2; r <= 1000; ++r)
            g.setCellAtColRow(1, r, QStringLiteral("a"));
    });
    sink.onPercent = [&] {
        if (sink.percents.size() == 4) // row 300: the batch of rows 2..257 is written
            workspace.requestStopAll();
    };
    const auto outcome = run(doubling("1", 2));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.changedCells, 298); // rows 2..299: nothing changed under the run, so all of it stays
    EXPECT_EQ(grid().cellAtColRow(1, 299), QStringLiteral("aa"));
    EXPECT_EQ(grid().cellAtColRow(1, 300), QStringLiteral("a"));
    EXPECT_TRUE(workspace.sheet(slot).modified());
}

TEST_F(RuleSetRun, CellsWhereARuleGrewPastTheLimitKeepTheirTextAndAreCounted) {
    load({{"h"}, {"a"}, {QString(1000, u'a')}, {"b"}, {QString(2000, u'a')}});
    RuleSet set = doubling("1", 2);
    set.rules = QStringLiteral("a|") + QString(40000, u'z') + QStringLiteral("\r\nb|c");
    const auto outcome = run(set);
    EXPECT_EQ(outcome.limitedCells, 2);
    EXPECT_EQ(outcome.changedCells, 2);
    EXPECT_EQ(grid().cellAtColRow(1, 2), QString(40000, u'z'));
    EXPECT_EQ(grid().cellAtColRow(1, 3), QString(1000, u'a'));
    EXPECT_EQ(grid().cellAtColRow(1, 4), QStringLiteral("c"));
    EXPECT_EQ(grid().cellAtColRow(1, 5), QString(2000, u'a'));
    EXPECT_EQ(tools::ruleSetOutcomeText(outcome),
              QStringLiteral("Готово. Изменено ячеек: 2. Правило дало слишком длинный текст и не применено в "
                             "ячейках: 2"));
}

// A cell whose rules work long answers the stop button between rule lines and keeps its text; the cells
// done before it stay done.
TEST_F(RuleSetRun, StopInsideALongCellKeepsThatCell) {
    const QString huge(2 << 20, u'x');
    load({{"h"}, {"a"}, {huge}, {"a"}});
    RuleSet set = doubling("1", 2);
    QStringList lines{QStringLiteral("a|aa")};
    for (int i = 0; i < 50; ++i)
        lines << QStringLiteral("x|y") << QStringLiteral("y|x");
    lines << QStringLiteral("x|z");
    set.rules = lines.join(QStringLiteral("\r\n"));
    sink = StoppingSink(1); // the first question comes from inside the huge cell
    const auto outcome = run(set);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.changedCells, 1);
    EXPECT_EQ(grid().cellAtColRow(1, 2), QStringLiteral("aa"));
    EXPECT_EQ(grid().cellAtColRow(1, 3), huge);
    EXPECT_EQ(grid().cellAtColRow(1, 4), QStringLiteral("a"));
    EXPECT_FALSE(sink.percents.isEmpty()); // the progress window had its turn inside the cell
}

// A run on several threads gives what a one-thread run gives, cell for cell: the texts, the changed and
// limited counts, the progress reported, the undo snapshot, and the place where a stop leaves off.
class RuleSetOnThreads : public testing::Test {
protected:
    // A generated product table: titles in column 1, descriptions in column 2, ids in column 3, with
    // cells the rules change, cells they leave alone, empty cells and a cell that outgrows the limit.
    static app::Grid generatedTable(int rows) {
        const QStringList kinds{"Смартфон", "Рюкзак", "Наушники", "Кабель", "Часы"};
        const QStringList brands{"Xiaomi", "xiaomi", "Apple", "Honor"};
        const QStringList tails{"", " белый", "  2 шт", " гарантия 12 мес.", " USB", " &nbsp;новинка"};
        std::mt19937 random(11);
        auto pick = [&](const QStringList& list) { return list.at(int(random() % list.size())); };
        app::Grid grid(4, rows + 2);
        grid.setRowTexts(1, {"Название", "Описание", "Код"});
        for (int r = 2; r <= rows + 1; ++r) {
            const QString title = random() % 17 == 0 ? QString()
                                                     : pick(kinds) + u' ' + pick(brands) + u' ' +
                                                           QString::number(random() % 300) + pick(tails);
            const QString description = QStringLiteral("<p>") + pick(kinds) + QStringLiteral(" черный") +
                                        pick(tails) + QStringLiteral("</p>");
            grid.setRowTexts(r, {title, description, QString::number(r)});
        }
        grid.setCellAtColRow(1, rows / 2, QString(1000, u'q')); // no other cell has a "q"
        return grid;
    }

    struct Result {
        tools::RuleSetOutcome outcome;
        app::Grid after;
        app::Grid undone;
        QList<int> percents;
    };

    static Result runOn(const app::Grid& table, const RuleSet& set, int threads, int stopAtPercent = -1) {
        app::Workspace workspace;
        const int slot = workspace.createBlankSheet();
        putTable(workspace, slot, table);
        PercentStop sink(stopAtPercent);
        Result result;
        result.outcome = runRuleSet(workspace, slot, set, sink, threads);
        result.after = workspace.sheet(slot).grid();
        result.percents = sink.percents;
        EXPECT_EQ(workspace.sheet(slot).modified(), result.outcome.changedCells > 0);
        app::RestoreSGSnapShot(workspace, slot);
        result.undone = workspace.sheet(slot).grid();
        return result;
    }

    // The gauge as the user sees it: a repeat of the value just shown shows nothing new. A run on threads
    // may repeat the last value while it waits for its workers.
    static QList<int> shownPercents(const QList<int>& percents) {
        QList<int> shown;
        for (int p : percents)
            if (shown.isEmpty() || shown.last() != p)
                shown.append(p);
        return shown;
    }

    // The ways a set visits a table: listed columns, the whole table along either axis (row by row),
    // and listed rows.
    struct Visit {
        const char* name;
        RuleSetAxis axis;
        const char* list;
        int start;
    };
    static QList<Visit> visits() {
        return {{"listed columns", RuleSetAxis::Columns, "1-3", 2},
                {"whole table by columns", RuleSetAxis::Columns, "0", 1},
                {"whole table by rows", RuleSetAxis::Rows, "0", 2},
                {"listed rows", RuleSetAxis::Rows, "2-12001", 1}};
    }
    static RuleSet withVisit(RuleSet set, const Visit& visit) {
        set.axis = visit.axis;
        set.listText = QString::fromLatin1(visit.list);
        set.startValue = visit.start;
        return set;
    }

    static void expectSameCells(const app::Grid& a, const app::Grid& b) {
        ASSERT_EQ(a.rowCount(), b.rowCount());
        ASSERT_EQ(a.colCount(), b.colCount());
        for (int r = 1; r < a.rowCount(); ++r)
            ASSERT_EQ(a.rowTexts(r), b.rowTexts(r)) << "row " << r;
    }

    // Stops from the first question after the gauge reached `stopAt` percent, however often it is asked.
    class PercentStop final : public app::ProgressSink {
    public:
        explicit PercentStop(int stopAt) : stopAt_(stopAt) {}
        void setPercent(int p) override {
            percents.append(p);
            reached_ = std::max(reached_, p);
        }
        bool stopped() const override { return stopAt_ >= 0 && reached_ >= stopAt_; }
        QList<int> percents;

    private:
        int stopAt_;
        int reached_ = 0;
    };
};

TEST_F(RuleSetOnThreads, GiveWhatOneThreadGivesCellForCell) {
    // Long enough for a column to take several rounds of the workers on two threads.
    const app::Grid table = generatedTable(20000);
    RuleSet set;
    set.rules = QStringLiteral("[CASE]Смартфон|Телефон\r\nчерный|чёрный\r\nre:\\s{2,}| \r\n"
                               "re:(\\d+) мес\\.|$1 месяцев\r\nre:(?i)xiaomi|Xiaomi\r\n&nbsp;|{NBS}\r\n"
                               "{textstart}Рюкзак|Рюкзак туристический\r\n[CASE]re:USB|USB-C\r\nq|") +
                QString(40000, u'z');
    for (const Visit& visit : visits()) {
        SCOPED_TRACE(visit.name);
        const RuleSet visitSet = withVisit(set, visit);
        const Result one = runOn(table, visitSet, 1);
        ASSERT_GT(one.outcome.changedCells, 1000);
        ASSERT_EQ(one.outcome.limitedCells, 1);
        for (int threads : {2, 4, 7}) {
            SCOPED_TRACE(threads);
            const Result many = runOn(table, visitSet, threads);
            EXPECT_EQ(many.outcome.changedCells, one.outcome.changedCells);
            EXPECT_EQ(many.outcome.limitedCells, one.outcome.limitedCells);
            EXPECT_FALSE(many.outcome.stopped);
            EXPECT_FALSE(many.outcome.failed);
            EXPECT_EQ(shownPercents(many.percents), shownPercents(one.percents));
            expectSameCells(many.after, one.after);
            expectSameCells(many.undone, table);
        }
        expectSameCells(one.undone, table);
    }
}

// With a set whose texts the stored bytes can rule out, the cells left undecoded end as the rules would
// leave them: the table equals the rules run on every cell, on one thread and on several.
TEST_F(RuleSetOnThreads, CellsTheBytesRuleOutEndAsTheRulesLeaveThem) {
    const app::Grid table = generatedTable(6000);
    RuleSet set;
    set.rules = QStringLiteral("черный|чёрный\r\nre:(\\d+) мес\\.|$1 месяцев\r\n[CASE]Apple|APPLE");
    set.listText = QStringLiteral("1-3");
    set.startValue = 2;
    const rules::PreparedRules prepared = rules::PreparedRules::prepare(set.rules);
    ASSERT_TRUE(prepared.judgesCells());
    app::Grid expected = table;
    int changed = 0;
    for (int r = 2; r < table.rowCount(); ++r)
        for (int c = 1; c <= 3; ++c) {
            const QString text = table.cellAtColRow(c, r);
            const QString result = prepared.run(text, true);
            if (result != text) {
                expected.setCellAtColRow(c, r, result);
                ++changed;
            }
        }
    ASSERT_GT(changed, 1000);
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const Result run = runOn(table, set, threads);
        EXPECT_EQ(run.outcome.changedCells, changed);
        expectSameCells(run.after, expected);
        expectSameCells(run.undone, table);
    }
}

TEST_F(RuleSetOnThreads, StopWhereOneThreadStops) {
    const app::Grid table = generatedTable(12000);
    RuleSet set;
    set.rules = QStringLiteral("черный|чёрный\r\nre:(\\d+) мес\\.|$1 месяцев");
    // Listed rows have no gauge to stop at: their lines are checked every hundred columns.
    QList<Visit> stopVisits = visits().mid(0, 3);
    stopVisits[0].list = "2, 1";
    for (const Visit& visit : stopVisits) {
        SCOPED_TRACE(visit.name);
        const RuleSet visitSet = withVisit(set, visit);
        for (int stopAt : {1, 37, 80}) {
            SCOPED_TRACE(stopAt);
            const Result one = runOn(table, visitSet, 1, stopAt);
            const Result many = runOn(table, visitSet, 4, stopAt);
            ASSERT_TRUE(one.outcome.stopped);
            EXPECT_TRUE(many.outcome.stopped);
            EXPECT_EQ(many.outcome.changedCells, one.outcome.changedCells);
            EXPECT_EQ(shownPercents(many.percents), shownPercents(one.percents));
            expectSameCells(many.after, one.after);
            expectSameCells(many.undone, table);
        }
    }
}

// Once it has visited its last cell the run tells its progress that it can no longer stop, once, and from
// then on neither asks whether to stop nor moves the gauge: only its last batch is still written. A run
// that stops never tells it.
TEST_F(RuleSetOnThreads, TheRunSaysItIsFinishingOnceItsLastCellIsVisited) {
    const app::Grid table = generatedTable(12000);
    RuleSet set;
    set.rules = QStringLiteral("re:^|x"); // every cell changes, so every batch writes
    class Recorder final : public app::ProgressSink {
    public:
        explicit Recorder(int stopAt) : stopAt_(stopAt) {}
        void setPercent(int p) override {
            events.append(QStringLiteral("percent"));
            reached_ = std::max(reached_, p);
        }
        bool stopped() const override {
            events.append(QStringLiteral("asked"));
            return stopAt_ >= 0 && reached_ >= stopAt_;
        }
        void finishing() override { events.append(QStringLiteral("finishing")); }
        void finish() override { events.append(QStringLiteral("finish")); }
        mutable QStringList events;

    private:
        int stopAt_;
        int reached_ = 0;
    };
    for (const Visit& visit : visits()) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(std::string(visit.name) + " on threads: " + std::to_string(threads));
            app::Workspace workspace;
            const int slot = workspace.createBlankSheet();
            putTable(workspace, slot, table);
            Recorder sink(-1);
            QObject::connect(&workspace, &app::Workspace::tableAboutToChange,
                             [&sink] { sink.events.append(QStringLiteral("write")); });
            const auto outcome = runRuleSet(workspace, slot, withVisit(set, visit), sink, threads);
            ASSERT_FALSE(outcome.stopped);
            ASSERT_GT(outcome.changedCells, 10000);
            EXPECT_EQ(sink.events.count(QStringLiteral("finishing")), 1);
            const qsizetype at = sink.events.indexOf(QStringLiteral("finishing"));
            ASSERT_GE(at, 0);
            EXPECT_EQ(sink.events.mid(at + 1), (QStringList{"write", "finish"}));
        }
    }
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        app::Workspace workspace;
        const int slot = workspace.createBlankSheet();
        putTable(workspace, slot, table);
        Recorder sink(50);
        const auto outcome = runRuleSet(workspace, slot, withVisit(set, visits().first()), sink, threads);
        ASSERT_TRUE(outcome.stopped);
        EXPECT_FALSE(sink.events.contains(QStringLiteral("finishing")));
    }
}

TEST_F(RuleSetOnThreads, AFailingCellEndsTheRunAfterTheRowsBeforeIt) {
    // An error in the middle of the run (thrown here by the gauge once it passes half way) keeps the
    // batches written before it, the same on threads as on one.
    const app::Grid table = generatedTable(9000);
    RuleSet set;
    set.rules = QStringLiteral("черный|чёрный");
    set.listText = QStringLiteral("2");
    set.startValue = 2;
    auto runFailing = [&](const RuleSet& runSet, int threads) {
        app::Workspace workspace;
        const int slot = workspace.createBlankSheet();
        putTable(workspace, slot, table);
        StoppingSink sink;
        sink.onPercent = [&] {
            if (sink.percents.last() >= 50)
                throw std::runtime_error("broken");
        };
        const auto outcome = runRuleSet(workspace, slot, runSet, sink, threads);
        EXPECT_TRUE(outcome.failed);
        return std::pair(outcome.changedCells, workspace.sheet(slot).grid());
    };
    RuleSet wholeTable = set;
    wholeTable.listText = QStringLiteral("0");
    for (const RuleSet& visitSet : {set, wholeTable}) {
        SCOPED_TRACE(visitSet.listText.toStdString());
        const auto [oneCount, oneGrid] = runFailing(visitSet, 1);
        const auto [manyCount, manyGrid] = runFailing(visitSet, 4);
        EXPECT_GT(oneCount, 0);
        EXPECT_EQ(manyCount, oneCount);
        expectSameCells(manyGrid, oneGrid);
    }
}

} // namespace

// A rule set that keeps growing its cells stops at the run's growth budget: the cells grown before it stay,
// the cell that would pass it and the rest keep their texts, the status says why, and undo restores the
// table, on one thread and on several, down a column and along rows.
TEST(RuleSetGrowthBudget, AGrowingSetStopsAtTheBudgetWithTheCellsDoneSoFar) {
    constexpr int kRows = 5000; // enough for the workers on several threads
    constexpr qint64 kBudget = 5226;
    app::Grid table(2, kRows + 2);
    table.setCellAtColRow(1, 1, QStringLiteral("Текст"));
    for (int r = 2; r <= kRows + 1; ++r)
        table.setCellAtColRow(1, r, QStringLiteral("x"));
    RuleSet set;
    // Each line puts "ab" between any two characters and at both ends: n characters become 3n + 2.
    set.rules = QStringLiteral("re:|ab\r\nre:|ab\r\nre:|ab");
    auto grown = [](qsizetype n) { return ((n * 3 + 2) * 3 + 2) * 3 + 2; };
    struct Visit {
        const char* name;
        RuleSetAxis axis;
        const char* list;
        int start;
    };
    for (const Visit& visit :
         {Visit{"column", RuleSetAxis::Columns, "1", 2}, Visit{"rows", RuleSetAxis::Rows, "1-5001", 1}}) {
        set.axis = visit.axis;
        set.listText = QString::fromLatin1(visit.list);
        set.startValue = visit.start;
        // The rows in the order the run visits them, and those whose growth fits the budget.
        QList<int> order;
        if (visit.axis == RuleSetAxis::Columns) {
            for (int r = 2; r <= kRows + 1; ++r)
                order.append(r);
        } else {
            order = tools::expandRuleSetList(set.listText, kRows + 1); // in the list's own order
        }
        QSet<int> fitting;
        qint64 added = 0;
        for (int r : std::as_const(order)) {
            const qsizetype size = table.cellAtColRow(1, r).size();
            if (added + grown(size) - size > kBudget)
                break;
            added += grown(size) - size;
            fitting.insert(r);
        }
        ASSERT_GT(fitting.size(), 50);
        ASSERT_LT(fitting.size(), kRows / 2);
        for (int threads : {1, 4}) {
            SCOPED_TRACE(std::string(visit.name) + " on threads: " + std::to_string(threads));
            app::Workspace workspace;
            const int slot = workspace.createBlankSheet();
            putTable(workspace, slot, table);
            StoppingSink sink;
            const auto outcome = runRuleSet(workspace, slot, set, sink, threads, kBudget);
            EXPECT_TRUE(outcome.overBudget);
            EXPECT_FALSE(outcome.stopped);
            EXPECT_FALSE(outcome.failed);
            EXPECT_EQ(outcome.changedCells, fitting.size());
            const app::Grid& grid = workspace.sheet(slot).grid();
            for (int r = 1; r <= kRows + 1; ++r) {
                const qsizetype before = table.cellAtColRow(1, r).size();
                ASSERT_EQ(grid.cellAtColRow(1, r).size(), fitting.contains(r) ? grown(before) : before) << r;
            }
            EXPECT_TRUE(tools::ruleSetOutcomeText(outcome).startsWith(
                QStringLiteral(
                    "Остановлено на %1 %. Изменено ячеек: %2. Причина остановки: правила добавили бы")
                    .arg(int(std::lround(outcome.reach.cellsDone * 100.0 / outcome.reach.cellsTotal)))
                    .arg(fitting.size())));
            app::RestoreSGSnapShot(workspace, slot);
            for (int r = 1; r <= kRows + 1; ++r)
                ASSERT_EQ(workspace.sheet(slot).grid().cellAtColRow(1, r), table.cellAtColRow(1, r)) << r;
        }
    }
}

// Without a budget given, a run gets the default one: never above the named limit.
TEST(RuleSetGrowthBudget, TheDefaultBudgetIsBoundedByTheLimit) {
    EXPECT_GT(tools::defaultRuleRunGrowthBudget(), 0);
    EXPECT_LE(tools::defaultRuleRunGrowthBudget(), tools::kRuleRunGrowthLimit);
}

// The budget's two accounts: the kept one takes cells in row order by their growth at its longest; the
// computed one, shared by the workers, refuses more work once the growth computed reaches the budget and
// gives a cell no more room than is left.
TEST(RuleSetGrowthBudget, TheBudgetKeepsCellsByTheirLongestTextAndStopsTheWorkersAtTheLimit) {
    tools::RuleRunBudget budget(100);
    EXPECT_EQ(budget.room(), 100);
    EXPECT_TRUE(budget.take(60, 40)); // grew to 60 above its old text, ended 40 above it
    EXPECT_EQ(budget.added(), 40);
    EXPECT_FALSE(budget.take(61, 0)); // at its longest it passed what is left, though it ended as it was
    EXPECT_TRUE(budget.take(0, -30)); // a cell that shrinks takes nothing and gives nothing back
    EXPECT_TRUE(budget.take(60, 60));
    EXPECT_EQ(budget.room(), 0);
    EXPECT_FALSE(budget.take(1, 1));
    EXPECT_TRUE(budget.take(0, 0));

    EXPECT_TRUE(budget.mayCompute());
    EXPECT_EQ(budget.computeRoom(), 100);
    budget.claim(70);
    budget.claim(-5); // nothing
    EXPECT_EQ(budget.computed(), 70);
    EXPECT_EQ(budget.computeRoom(), 30);
    EXPECT_EQ(budget.computeRoom(20), 10); // what a worker has not claimed yet counts
    EXPECT_TRUE(budget.mayCompute(29));
    EXPECT_FALSE(budget.mayCompute(30));
    budget.claim(40);
    EXPECT_FALSE(budget.mayCompute());
    EXPECT_EQ(budget.computeRoom(), 0);
}

namespace {

// A column of `rows` data rows (2 ..) holding `text`, with `others` put in the rows given.
app::Grid budgetTable(int rows, const QString& text, const QList<std::pair<int, QString>>& others = {}) {
    app::Grid table(2, rows + 2);
    for (int r = 2; r <= rows + 1; ++r)
        table.setCellAtColRow(1, r, text);
    for (const auto& [row, other] : others)
        table.setCellAtColRow(1, row, other);
    return table;
}

tools::RuleSetOutcome runOnColumn(const app::Grid& table, const QString& rules, int threads, qint64 budget,
                                  app::Grid* after = nullptr) {
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    putTable(workspace, slot, table);
    RuleSet set;
    set.rules = rules;
    set.listText = QStringLiteral("1");
    StoppingSink sink;
    const auto outcome = runRuleSet(workspace, slot, set, sink, threads, budget);
    if (after)
        *after = workspace.sheet(slot).grid();
    return outcome;
}

} // namespace

// Every growth the run keeps was counted against the budget before the workers computed further: by the
// writing thread for the cells it runs itself, by the workers for theirs, in small pieces and in large
// ones, so the workers never compute ahead as if the growth kept were not there.
TEST(RuleSetGrowthBudget, EveryGrowthKeptIsCountedAgainstTheBudget) {
    // Five lines make "g" 100 000 characters long: one such cell is more than a worker gathers before it
    // counts what it computed.
    const QString tenfold = QStringLiteral("g|gggggggggg\r\n").repeated(5);
    struct Case {
        const char* name;
        app::Grid table;
        QString rules;
        int threads;
        qint64 kept;
    };
    const Case cases[] = {
        {"one thread", budgetTable(100, QStringLiteral("x")), QStringLiteral("x|xy"), 1, 100},
        {"small growths on threads", budgetTable(5000, QStringLiteral("x")), QStringLiteral("x|xy"), 4, 5000},
        {"large growths on threads",
         budgetTable(5000, QStringLiteral("x"),
                     {{100, QStringLiteral("g")}, {101, QStringLiteral("g")}, {102, QStringLiteral("g")}}),
         tenfold, 4, 3 * 99999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = runOnColumn(c.table, c.rules, c.threads, qint64(1) << 24);
        EXPECT_FALSE(outcome.overBudget);
        EXPECT_EQ(outcome.figures.keptGrowth, c.kept);
        EXPECT_GE(outcome.figures.computedGrowth, c.kept);
        if (c.threads == 1) {
            EXPECT_EQ(outcome.figures.computedGrowth, c.kept);
        }
    }
}

// Once what the workers computed reaches the budget they run no further cell: the cells after it are left
// to the writing thread, which stops at the first one that does not fit, rather than run on the workers
// only to be found too long.
TEST(RuleSetGrowthBudget, WorkersRunNoCellOnceTheBudgetIsSpent) {
    constexpr int kRows = 20000;
    constexpr qint64 kBudget = 1000;
    app::Grid after;
    const auto outcome =
        runOnColumn(budgetTable(kRows, QStringLiteral("x")), QStringLiteral("x|xy"), 4, kBudget, &after);
    EXPECT_TRUE(outcome.overBudget);
    EXPECT_EQ(outcome.changedCells, kBudget);
    EXPECT_EQ(outcome.figures.keptGrowth, kBudget);
    EXPECT_EQ(after.cellAtColRow(1, kBudget + 1), QStringLiteral("xy"));
    EXPECT_EQ(after.cellAtColRow(1, kBudget + 2), QStringLiteral("x"));
    // A worker may find a cell too long only in the moment another one counts the last of the budget.
    EXPECT_LT(outcome.figures.cellsPastRoom, 64);
}

// A cell that grows past what is left of the budget is stopped at the first rule line that passes it, on
// the writing thread and on a worker alike: the text built for it is that line's, not what the lines after
// it would have made, and none of it is counted as computed.
TEST(RuleSetGrowthBudget, ACellIsStoppedAtTheFirstLinePastTheRoomLeft) {
    const QString tenfold = QStringLiteral("g|gggggggggg\r\n").repeated(3); // 1 -> 10 -> 100 -> 1000
    const app::Grid table = budgetTable(6000, QStringLiteral("x"), {{3000, QStringLiteral("g")}});
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        app::Grid after;
        const auto outcome = runOnColumn(table, tenfold, threads, 20, &after);
        EXPECT_TRUE(outcome.overBudget);
        EXPECT_EQ(outcome.changedCells, 0);
        EXPECT_EQ(after.cellAtColRow(1, 3000), QStringLiteral("g"));
        EXPECT_EQ(outcome.figures.largestCellGrowth, 99);
        EXPECT_EQ(outcome.figures.computedGrowth, 0);
        EXPECT_EQ(outcome.figures.keptGrowth, 0);
    }
}

// However many threads compute ahead, the rows held at once stay within the cap.
TEST(RuleSetGrowthBudget, TheRowsInFlightStayWithinTheCapOnManyThreads) {
    // More than the cap: the first two rounds of 4096 rows for each of sixteen threads would hold them.
    constexpr int kRows = tools::kRuleRunRowsInFlight + 2000;
    app::Grid after;
    const auto outcome = runOnColumn(budgetTable(kRows, QStringLiteral("x")), QStringLiteral("x|y"), 16,
                                     qint64(1) << 24, &after);
    EXPECT_EQ(outcome.changedCells, kRows);
    EXPECT_EQ(after.cellAtColRow(1, kRows + 1), QStringLiteral("y"));
    EXPECT_GT(outcome.figures.rowsInFlight, 0);
    EXPECT_LE(outcome.figures.rowsInFlight, tools::kRuleRunRowsInFlight);
}

// The rules stop a cell at the first line whose text passes the length the caller allows, give back the
// text they were given and tell so; the longest text is reported either way.
TEST(RuleSetGrowthBudget, TheRulesStopACellWhoseTextPassesTheLengthAllowed) {
    const rules::PreparedRules grow = rules::PreparedRules::prepare(
        QStringLiteral("re:|ab\r\nre:|ab\r\nre:|ab")); // 1 -> 5 -> 17 -> 53 characters
    rules::RuleRunControl control;
    EXPECT_EQ(grow.run(QStringLiteral("x"), true, nullptr, &control).size(), 53);
    EXPECT_EQ(control.peakLength, 53);
    EXPECT_FALSE(control.overLength);
    control.lengthLimit = 20;
    EXPECT_EQ(grow.run(QStringLiteral("x"), true, nullptr, &control), QStringLiteral("x"));
    EXPECT_TRUE(control.overLength);
    EXPECT_EQ(control.peakLength, 53);
    control = rules::RuleRunControl();
    const rules::PreparedRules growAndShrink = rules::PreparedRules::prepare(QStringLiteral("re:|ab\r\nab|"));
    EXPECT_EQ(growAndShrink.run(QStringLiteral("xy"), true, nullptr, &control), QStringLiteral("xy"));
    EXPECT_EQ(control.peakLength, 8);
}

// A cell whose text grows past the budget while its rules run stops the run there, with the budget's
// message, even when its last lines would bring it back; on threads as on one, and undo restores it all.
TEST(RuleSetGrowthBudget, ACellPassingTheBudgetOnTheWayStopsTheRun) {
    constexpr int kRows = 6000;
    app::Grid table(2, kRows + 2);
    for (int r = 2; r <= kRows + 1; ++r)
        table.setCellAtColRow(1, r, QStringLiteral("x"));
    table.setCellAtColRow(1, 4000, QStringLiteral("grow"));
    RuleSet set;
    // "grow" becomes 20 characters and then "grow" again; every "x" becomes "y".
    set.rules = QStringLiteral("grow|growgrowgrowgrowgrow\r\ngrowgrowgrowgrowgrow|grow\r\nx|y");
    set.listText = QStringLiteral("1");
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        app::Workspace workspace;
        const int slot = workspace.createBlankSheet();
        putTable(workspace, slot, table);
        StoppingSink sink;
        const auto outcome = runRuleSet(workspace, slot, set, sink, threads, 5);
        EXPECT_TRUE(outcome.overBudget);
        EXPECT_EQ(outcome.changedCells, 4000 - 2); // rows 2..3999 became "y"
        const app::Grid& grid = workspace.sheet(slot).grid();
        EXPECT_EQ(grid.cellAtColRow(1, 3999), QStringLiteral("y"));
        EXPECT_EQ(grid.cellAtColRow(1, 4000), QStringLiteral("grow"));
        EXPECT_EQ(grid.cellAtColRow(1, 4001), QStringLiteral("x"));
        EXPECT_TRUE(tools::ruleSetOutcomeText(outcome).contains(
            QStringLiteral("Причина остановки: правила добавили бы в таблицу больше 5 символов")));
        app::RestoreSGSnapShot(workspace, slot);
        for (int r = 2; r <= kRows + 1; ++r)
            ASSERT_EQ(workspace.sheet(slot).grid().cellAtColRow(1, r), table.cellAtColRow(1, r)) << r;
    }
}

// The gauge counts the cells visited among all the run visits, in the order it visits them (the listed
// columns in the order of their texts: 12 before 3): at a stop it shows the share of the cells kept,
// they are the first ones of that order, and the status says which.
TEST(RuleSetGauge, AStopKeepsThePrefixOfTheCellsTheGaugeShows) {
    constexpr int kRows = 5000; // enough for the workers
    app::Grid table(13, kRows + 2);
    for (int r = 1; r <= kRows + 1; ++r)
        table.setRowTexts(r, QStringList(12, QStringLiteral("a")));
    RuleSet set;
    set.rules = QStringLiteral("a|b");
    set.listText = QStringLiteral("3,4,9,12");
    set.startValue = 2;
    constexpr qint64 kTotal = 4 * kRows;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        app::Workspace workspace;
        const int slot = workspace.createBlankSheet();
        putTable(workspace, slot, table);
        // Stops at the first question after the gauge showed 40 %.
        class GaugeStop final : public app::ProgressSink {
        public:
            void setPercent(int p) override { shown = p; }
            bool stopped() const override { return shown >= 40; }
            int shown = 0;
        } sink;
        const auto outcome = runRuleSet(workspace, slot, set, sink, threads);
        const int shown = sink.shown;
        ASSERT_TRUE(outcome.stopped);
        const app::Grid& grid = workspace.sheet(slot).grid();
        const int kept = listedColumnCellsKept(grid, kRows);
        EXPECT_EQ(kept, outcome.changedCells);
        EXPECT_EQ(outcome.reach.cellsDone, kept);
        EXPECT_EQ(outcome.reach.cellsTotal, kTotal);
        EXPECT_EQ(shown, int(std::lround(kept * 100.0 / kTotal)));
        ASSERT_NO_FATAL_FAILURE(expectListedColumnsStoppedInOrder(grid, kRows, kept, int(kTotal), shown,
                                                                  tools::ruleSetOutcomeText(outcome)));
    }
}

// How far a run got, told for each kind of visit.
TEST(RuleSetGauge, TheReachIsToldInTheTermsOfTheVisit) {
    struct Case {
        const char* name;
        tools::RuleSetReach reach;
        const char* text;
    };
    auto reach = [](RuleSetAxis axis, bool whole, QList<int> lines, int done, int first, int last) {
        tools::RuleSetReach r;
        r.axis = axis;
        r.wholeTable = whole;
        r.lines = std::move(lines);
        r.linesDone = done;
        r.partFirst = first;
        r.partLast = last;
        r.cellsDone = 10;
        r.cellsTotal = 40;
        return r;
    };
    const Case cases[] = {
        {"nothing done", reach(RuleSetAxis::Columns, false, {12, 3}, 0, 2, 1),
         "пройдено ячеек: 10 из 40; не тронуты: столбцы 12, 3"},
        {"listed rows, one cell of a row", reach(RuleSetAxis::Rows, false, {5, 6, 7, 8, 20}, 1, 4, 4),
         "пройдено ячеек: 10 из 40; пройдены: строка 5 целиком, строка 6 — столбец 4; не тронуты: "
         "строки 7–8, 20"},
        {"whole table", reach(RuleSetAxis::Columns, true, {1, 300}, 99, 2, 5),
         "пройдено ячеек: 10 из 40; пройдены: строки 1–99 целиком, строка 100 — столбцы 2–5; не "
         "тронуты: строки 101–300"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools::ruleSetReachText(c.reach), QString::fromUtf8(c.text)) << c.name;
}
