// The real auxiliary browser `pagehost` behind the pool, on pages of a loopback server.
#include "web/page_host_pool.h"
#include "web/web_content_run.h"

#include "loopback_http_server.h"
#include "parser_page_answers.h"
#include "scripted_notifier.h"
#include "workspace_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace gridora::web;

namespace {

// The real auxiliary browser, with time-outs for a busy machine.
PageHostPoolOptions thePageHost(const QTemporaryDir& dir, int browsers) {
    PageHostPoolOptions options;
    options.hostProgram = QStringLiteral(GRIDORA_PAGEHOST);
    options.dataFolder = dir.filePath(QStringLiteral("PageHostData"));
    options.maximalSlots = browsers;
    options.announceTimeoutMs = 60000;
    options.answerTimeoutMs = 60000;
    return options;
}

// The parser's browsers are the real auxiliary browser.
void useThePageHost(WebContentRun& run, const QTemporaryDir& dir) {
    run.pageHostOptions = thePageHost(dir, run.pageHostOptions.maximalSlots);
}

} // namespace

TEST(PageHost, LoadsPagesRunsTheRequestsScriptAndAnswersEveryLoader) {
    LoopbackHttpServer server;
    // The page builds part of itself with a script: the answer is the page as the browser made it.
    server.routePrefix("/item/", {200,
                                  "<html><head><meta charset=\"utf-8\"></head><body><p id=\"p\">цена</p>"
                                  "<script>document.getElementById('p').setAttribute('data-made', 'by-page');"
                                  "</script></body></html>",
                                  {{"Content-Type", "text/html; charset=utf-8"}}});
    server.route("/missing", {404, "", {}});
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("fill.js"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("document.body.setAttribute('data-cddata', [CDDATA:1]);");
    }
    PageHostPool pool(thePageHost(dir, 2));
    std::vector<std::thread> loaders;
    QStringList pages(4);
    for (int l = 0; l < 2; ++l)
        loaders.emplace_back([&, l] {
            for (int i = l; i < 4; i += 2)
                pages[i] =
                    pool.LoadWEBDocumentWithWBMULTI({server.url(QStringLiteral("/item/%1").arg(i)), script,
                                                     QStringLiteral("[CDDATA:1]арт \"%1\"[/CDDATA]").arg(i)});
        });
    for (std::thread& t : loaders)
        t.join();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(pages[i].contains(u"data-made=\"by-page\"")) << pages[i].toStdString();
        EXPECT_TRUE(
            pages[i].contains(QStringLiteral("data-cddata=\"[CDDATA:1]арт &quot;%1&quot;[/CDDATA]\"").arg(i)))
            << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(u"цена"));
    }
    EXPECT_EQ(pool.hostsStarted(), 2);
    EXPECT_EQ(server.hits("/item/3"), 1);
    // Nobody listens on the port of a server that went: the page is empty, the host stays.
    quint16 port = 0;
    {
        LoopbackHttpServer gone;
        port = gone.port();
    }
    bool ok = true;
    EXPECT_TRUE(pool.LoadWEBDocumentWithWBMULTI({QStringLiteral("http://127.0.0.1:%1/").arg(port), {}, {}},
                                                nullptr, &ok)
                    .trimmed()
                    .isEmpty());
    EXPECT_EQ(pool.hostsStarted(), 2);
}

// The browser engine's sandbox cannot start for the superuser, and the engine then ends its process. The
// auxiliary browser, started as root without the switch the tests set for themselves, loads pages.
TEST(PageHost, AsRootItLoadsPagesWithoutTheTestsSwitch) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the superuser's run is what this test is about";
    struct Unset {
        QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        Unset() { qunsetenv("QTWEBENGINE_DISABLE_SANDBOX"); }
        ~Unset() {
            if (!saved.isNull())
                qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
        }
    } unset;
    LoopbackHttpServer server;
    server.route(
        "/page",
        {200, "<html><body><p>страница</p></body></html>", {{"Content-Type", "text/html; charset=utf-8"}}});
    QTemporaryDir dir;
    PageHostPool pool(thePageHost(dir, 1));
    bool ok = false;
    const QString page =
        pool.LoadWEBDocumentWithWBMULTI({server.url(QStringLiteral("/page")), {}, {}}, nullptr, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(page.contains(u"страница")) << page.toStdString();
}

TEST(PageHost, BrowserModeOfTheParserNeverReadsALocalFileNamedByACell) {
    LoopbackHttpServer server;
    server.route(
        "/page",
        {200, "<html><body><p>страница</p></body></html>", {{"Content-Type", "text/html; charset=utf-8"}}});
    QTemporaryDir dir;
    const QString secretPath = dir.filePath(QStringLiteral("secret.txt"));
    {
        QFile f(secretPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SECRET-KEY-TEXT");
    }
    gridora::app::Workspace workspace;
    ScriptedNotifier notifier;
    const int slot = workspace.createBlankSheet();
    gridora::app::Grid grid(4, 5);
    grid.setCellAtColRow(1, 1, QStringLiteral("url"));
    grid.setCellAtColRow(1, 2, QUrl::fromLocalFile(secretPath).toString());
    grid.setCellAtColRow(1, 3, server.url(QStringLiteral("/page")));
    grid.setCellAtColRow(1, 4, secretPath);
    putTable(workspace, slot, grid);

    WebContentRun run(workspace, notifier);
    useThePageHost(run, dir);
    WebContentParserSettings s;
    s.fetchMode = ParserFetchMode::Browser;
    s.rules = {{QStringLiteral("page"), QStringLiteral("re:^.*$|$0"), QStringLiteral("3")}};
    QSignalSpy finished(&run, &WebContentRun::finished);
    ASSERT_TRUE(run.start(slot, s));
    ASSERT_TRUE(finished.wait(120000));
    const auto cell = [&](int row) { return workspace.sheet(slot).grid().cellAtColRow(3, row); };
    EXPECT_TRUE(cell(3).contains(u"страница")) << cell(3).toStdString();
    for (int row : {2, 4}) {
        EXPECT_FALSE(cell(row).contains(u"SECRET")) << cell(row).toStdString();
        EXPECT_TRUE(cell(row).isEmpty());
    }
    EXPECT_EQ(notifier.texts(), QStringList{refusedRowsMessage({2, 4})});
    EXPECT_TRUE(notifier.texts().value(0).contains(u"http://")) << notifier.texts().value(0).toStdString();
    EXPECT_TRUE(notifier.texts().value(0).endsWith(u": 2, 4"));
}

// A page that answers 200 with nothing in it is a page that did not load, in the browser as by GET: the
// browser makes an empty document of it, which must not blank the row's cells. A page whose data are all in
// its head, its attributes or XML loaded, in the browser as by GET.
TEST(PageHost, APageThatHoldsNothingIsAFailedPageInBothModesOfTheParser) {
    LoopbackHttpServer server;
    QTemporaryDir dir;
    gridora::app::Workspace workspace;
    ScriptedNotifier notifier;
    const int slot = workspace.createBlankSheet();
    for (const ParserFetchMode mode : {ParserFetchMode::Browser, ParserFetchMode::Get}) {
        putParserPageAnswers(server, workspace, slot);
        notifier.messages.clear();
        WebContentRun run(workspace, notifier);
        useThePageHost(run, dir);
        QSignalSpy finished(&run, &WebContentRun::finished);
        ASSERT_TRUE(run.start(slot, parserPageAnswerSettings(mode)));
        ASSERT_TRUE(finished.wait(120000));
        expectParserPageAnswers(workspace, slot, notifier.texts(),
                                mode == ParserFetchMode::Browser ? "browser" : "GET");
    }
}
