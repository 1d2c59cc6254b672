#include "web/web_content_run.h"

#include "app/colour_marks.h"
#include "loopback_http_server.h"
#include "parser_page_answers.h"
#include "scripted_notifier.h"
#include "test_time.h"
#include "workspace_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::web;

namespace {

// A rule that keeps what stands between <b> and </b>.
const QString kBoldRule = QStringLiteral("re:^.*<b>(.*?)</b>.*$|$1");

class WebContentRunTest : public ::testing::Test {
protected:
    WebContentRunTest() { slot = workspace.createBlankSheet(); }

    // A table of `rows` data rows: column 1 the page address, column 2 a text for the browser.
    void fillTable(int rows, const QString& pathPrefix = QStringLiteral("/p/")) {
        app::Grid grid(4, rows + 2);
        grid.setCellAtColRow(1, 1, QStringLiteral("url"));
        for (int r = 2; r < rows + 2; ++r) {
            grid.setCellAtColRow(1, r, server.url(pathPrefix + QString::number(r)));
            grid.setCellAtColRow(2, r, QStringLiteral("c%1").arg(r));
        }
        putTable(workspace, slot, grid);
    }
    bool runToEnd(WebContentRun& run, const WebContentParserSettings& settings) {
        QSignalSpy finished(&run, &WebContentRun::finished);
        if (!run.start(slot, settings))
            return false;
        return finished.wait(kEventWaitMs);
    }
    QString cell(int col, int row) const { return workspace.sheet(slot).grid().cellAtColRow(col, row); }

    LoopbackHttpServer server;
    app::Workspace workspace;
    ScriptedNotifier notifier;
    int slot = -1;
};

} // namespace

TEST_F(WebContentRunTest, FourLoadersFillEveryRowOfAThousandOnceThroughOneUndoSnapshot) {
    server.routePrefix("/p/", {200, "<html><b>value</b></html>", {}});
    fillTable(1000);
    WebContentParserSettings s;
    s.loaderCount = 4;
    s.rules = {{QStringLiteral("v"), kBoldRule, QStringLiteral("3")},
               {QStringLiteral("whole"), QStringLiteral("re:^.*$|$0"), QStringLiteral("0")}};
    WebContentRun run(workspace, notifier);
    QList<int> percents;
    QObject::connect(&run, &WebContentRun::progressChanged, [&percents](int p) { percents.append(p); });
    ASSERT_TRUE(runToEnd(run, s));
    EXPECT_EQ(server.totalHits(), 1000);
    for (int r = 2; r <= 1001; ++r) {
        ASSERT_EQ(server.hits("/p/" + QByteArray::number(r)), 1) << r;
        ASSERT_EQ(cell(3, r), QStringLiteral("value")) << r;
    }
    EXPECT_EQ(cell(3, 1), QString());
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(workspace.sheet(slot).modified());
    EXPECT_FALSE(workspace.isBusy(slot));
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(cell(3, 500), QString());
}

TEST_F(WebContentRunTest, FailedPagesWriteNothingAndEmptyAddressesAreSkipped) {
    server.route("/p/2", {200, "<b>two</b>", {}});
    server.route("/p/3", {500, "<b>error page</b>", {}});
    server.route("/p/4", {200, "<b>four</b>", {}});
    server.route("/p/5", {200, "", {}});                                         // an answer without a page
    server.route("/p/6", {200, "<html><head></head><body> </body></html>", {}}); // a page without text
    fillTable(5);
    putCells(workspace, slot, [](app::Grid& g) {
        g.setRowCount(8);
        for (int r = 2; r <= 7; ++r)
            g.setCellAtColRow(3, r, QStringLiteral("old"));
        g.setCellAtColRow(2, 7, QStringLiteral("x")); // row 7: no address
    });
    WebContentParserSettings s;
    s.loaderCount = 2;
    // a rule line without a rule writes nothing into its target column
    s.rules = {{QString(), kBoldRule, QStringLiteral("3")},
               {QStringLiteral("empty"), QString(), QStringLiteral("2")}};
    WebContentRun run(workspace, notifier);
    ASSERT_TRUE(runToEnd(run, s));
    EXPECT_EQ(cell(2, 2), QStringLiteral("c2"));
    EXPECT_EQ(cell(2, 4), QStringLiteral("c4"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("two"));
    EXPECT_EQ(cell(3, 3), QStringLiteral("old"));
    EXPECT_EQ(cell(3, 4), QStringLiteral("four"));
    for (int row : {5, 6, 7})
        EXPECT_EQ(cell(3, row), QStringLiteral("old")) << row;
    EXPECT_EQ(server.totalHits(), 5);
    EXPECT_EQ(run.stepsDone(), 6);
    // The run's summary names the pages that failed, the empty ones among them.
    EXPECT_EQ(notifier.texts(), QStringList{failedPagesMessage({3, 5, 6})});
    EXPECT_TRUE(notifier.texts().value(0).startsWith(u"Не удалось загрузить страниц: 3"))
        << notifier.texts().value(0).toStdString();
}

// A page whose data are all in its head, its attributes or XML loaded; one that holds nothing (blanks,
// comments, a bare document) did not: its row keeps its values and is named.
TEST_F(WebContentRunTest, APageThatHoldsNothingFailsAndAnyOtherIsRead) {
    putParserPageAnswers(server, workspace, slot);
    WebContentRun run(workspace, notifier);
    ASSERT_TRUE(runToEnd(run, parserPageAnswerSettings(ParserFetchMode::Get)));
    expectParserPageAnswers(workspace, slot, notifier.texts(), "GET");
}

TEST_F(WebContentRunTest, GetModeCompletesAddressesWithoutASchemeAsTheBrowserModeDoes) {
    server.routePrefix("/p/", {200, "<b>loaded</b>", {}});
    fillTable(3);
    const QString hostAndPort = QStringLiteral("127.0.0.1:%1").arg(server.port());
    putCells(workspace, slot, [&hostAndPort](app::Grid& g) {
        g.setCellAtColRow(1, 2, "//" + hostAndPort + "/p/2"); // scheme-relative
        g.setCellAtColRow(1, 3, " " + hostAndPort + "/p/3");  // a host name only
    });
    WebContentParserSettings s;
    s.rules = {{QString(), kBoldRule, QStringLiteral("3")}};
    WebContentRun run(workspace, notifier);
    ASSERT_TRUE(runToEnd(run, s));
    for (int row = 2; row <= 4; ++row)
        EXPECT_EQ(cell(3, row), QStringLiteral("loaded")) << row;
    EXPECT_EQ(server.totalHits(), 3);
    EXPECT_EQ(notifier.texts(), QStringList());
}

TEST_F(WebContentRunTest, TargetBeyondTheTableWidensItAndMarksGoToTheRunsTab) {
    server.routePrefix("/p/", {200, "<b>w</b>", {}});
    fillTable(2);
    const int other = workspace.createBlankSheet(); // the active tab is another one
    WebContentParserSettings s;
    s.markCells = true;
    s.rules = {{QString(), kBoldRule, QStringLiteral("40")}};
    WebContentRun run(workspace, notifier);
    ASSERT_TRUE(runToEnd(run, s));
    EXPECT_EQ(cell(40, 2), QStringLiteral("w"));
    EXPECT_EQ(cell(40, 3), QStringLiteral("w"));
    EXPECT_EQ(workspace.sheet(slot).colours().code(2, 40), 2);
    EXPECT_TRUE(workspace.sheet(other).colours().isEmpty());
    EXPECT_FALSE(workspace.sheet(other).modified());
}

TEST_F(WebContentRunTest, BusyTabIsRefusedAndStopEndsTheRun) {
    server.routePrefix("/p/", {200, "<b>v</b>", {}, -1, 1, 50});
    fillTable(200);
    WebContentParserSettings s;
    s.rules = {{QString(), kBoldRule, QStringLiteral("3")}};
    {
        app::BusyGuard guard = workspace.tryMarkBusy(slot);
        WebContentRun run(workspace, notifier);
        EXPECT_FALSE(run.start(slot, s));
        EXPECT_EQ(notifier.texts(), QStringList{app::kTableBusyMessage});
    }
    WebContentRun run(workspace, notifier);
    QSignalSpy finished(&run, &WebContentRun::finished);
    ASSERT_TRUE(run.start(slot, s));
    // Stopped once the first page is in (the server gives one every 50 ms): the rest is not asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.stepsDone() > 0; }, kEventWaitMs));
    run.stop();
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_LT(server.totalHits(), 200);
    EXPECT_EQ(cell(3, 2), QStringLiteral("v"));
    EXPECT_FALSE(workspace.isBusy(slot));
}

TEST_F(WebContentRunTest, AllCellsModeAsksTheBrowserOnceForEveryCellFromTheCddataColumn) {
    QTemporaryDir dir;
    fillTable(30);
    putCells(workspace, slot, [](app::Grid& g) {
        for (int r = 2; r <= 31; ++r)
            g.setCellAtColRow(3, r, QStringLiteral("d%1").arg(r));
        g.setCellAtColRow(3, 7, QString()); // an empty cell is not asked for
    });
    WebContentParserSettings s;
    s.fetchMode = ParserFetchMode::Browser;
    s.allCells = true;
    s.cddataColumn = 2;
    s.loaderCount = 3;
    // The stand-in browser answers "<html>URL|CDDATA</html>": the rule keeps the CDDATA text.
    s.rules = {
        {QString(), QStringLiteral("re:^.*\\[CDDATA:1\\](.*?)\\[/CDDATA\\].*$|$1"), QStringLiteral("0")}};
    WebContentRun run(workspace, notifier);
    run.pageHostOptions.hostProgram = QStringLiteral(GRIDORA_FAKE_PAGE_HOST);
    run.pageHostOptions.hostArguments = {QStringLiteral("--mode"), QStringLiteral("normal")};
    run.pageHostOptions.dataFolder = dir.filePath(QStringLiteral("PageHostData"));
    putCells(workspace, slot, [](app::Grid& g) {
        for (int r = 2; r <= 31; ++r)
            g.setCellAtColRow(2, r, QStringLiteral(" c%1 ").arg(r));
    });
    ASSERT_TRUE(runToEnd(run, s));
    for (int r = 2; r <= 31; ++r) {
        EXPECT_EQ(cell(2, r), QStringLiteral("c%1").arg(r)) << r; // target 0: the processed cell itself
        EXPECT_EQ(cell(3, r), r == 7 ? QString() : QStringLiteral("d%1").arg(r)) << r;
    }
    EXPECT_EQ(server.totalHits(), 0); // only the browser loads pages in this mode
    EXPECT_LE(run.pool()->hostsStarted(), 3);
    EXPECT_EQ(run.pool()->slotCount(), 0); // the browsers quit with the run
    EXPECT_EQ(run.stepsDone(), 30);
}

TEST_F(WebContentRunTest, AllCellsModeWithTheCddataColumnBeyondTheTableEnds) {
    fillTable(5);
    WebContentParserSettings s;
    s.fetchMode = ParserFetchMode::Browser;
    s.allCells = true;
    s.cddataColumn = 9;
    s.rules = {{QString(), kBoldRule, QStringLiteral("0")}};
    WebContentRun run(workspace, notifier);
    run.pageHostOptions.hostProgram = QStringLiteral("/nonexistent/pagehost");
    ASSERT_TRUE(runToEnd(run, s));
    EXPECT_EQ(run.stepsDone(), 0);
}
