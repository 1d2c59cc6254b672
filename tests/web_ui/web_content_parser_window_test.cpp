#include "web/ui/web_content_parser_tool.h"

#include "app/ui/main_window.h"
#include "app/workspace.h"
#include "loopback_http_server.h"
#include "project/program_session.h"
#include "scripted_notifier.h"
#include "test_time.h"
#include "web/ui/web_content_parser_window.h"
#include "web/web_content_run.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace gridora;
using gridora::app::MessageAnswer;
using gridora::app::ui::MainWindow;
using namespace gridora::web;
using namespace gridora::web::ui;

namespace {

struct ShownParser {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    WebContentParserTool* tool = new WebContentParserTool(window);
    WebContentParserWindow* parser = nullptr;

    ShownParser() {
        window.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.tabs()->count() > 0; }, kEventWaitMs));
        tool->showWindow();
        parser = tool->window();
    }
    QString cell(int col, int row) { return window.workspace().activeSheet()->grid().cellAtColRow(col, row); }
    void setCell(int col, int row, const QString& text) {
        window.workspace().editTable(window.workspace().activeIndex(), app::TableExtent::cell(col, row),
                                     [&](app::Grid& g) { return g.setCellAtColRow(col, row, text); });
    }
};

WebContentParserSettings sampleSettings() {
    WebContentParserSettings s;
    s.rules = {
        {QStringLiteral("цена"), QStringLiteral("re:^.*<b>(.*?)</b>.*$|$1\r\n\"x\"|y"), QStringLiteral("3")},
        {QString(), QString(), QStringLiteral("4")}};
    s.urlColumn = 2;
    s.urlTemplate = QStringLiteral("http://a.test/[CELLTEXT]");
    s.loaderCount = 3;
    s.fetchMode = ParserFetchMode::Browser;
    s.pageHostProject = QStringLiteral("/p/s.js");
    s.cddataColumn = 4;
    s.markCells = true;
    return s;
}

} // namespace

TEST(WebContentParserTool, SettingsTravelThroughTheProjectFileBeforeAndAfterTheWindowExists) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    const QString project = dir.filePath(QStringLiteral("p.gproj"));
    {
        MainWindow window{dir.path(), &notifier};
        WebContentParserTool tool(window);
        tool.setSettings(sampleSettings());
        ASSERT_TRUE(window.session().projectFiles().SavePROjectToAFile(project));
    }
    MainWindow window{dir.path(), &notifier};
    WebContentParserTool tool(window);
    ASSERT_TRUE(window.session().projectFiles().LoadPROjectFromAFile(project));
    EXPECT_EQ(tool.window(), nullptr);
    EXPECT_EQ(tool.settings(), sampleSettings());
    tool.showWindow();
    EXPECT_EQ(tool.window()->settings(), sampleSettings());
    EXPECT_EQ(tool.window()->windowTitle(), QStringLiteral("Парсер WEB контента (в разработке)"));
}

TEST(WebContentParserWindow, ModuleProjectFilesReplaceTheRulesAndReportFailures) {
    ShownParser p;
    WebContentParserSettings five;
    for (int i = 0; i < 5; ++i)
        five.rules.append({QStringLiteral("old%1").arg(i), QStringLiteral("r"), QStringLiteral("1")});
    WebContentParserSettings two = sampleSettings();
    const QString file = p.dir.filePath(QStringLiteral("two.gcdp"));
    p.parser->setSettings(two);
    ASSERT_TRUE(p.parser->saveProjectFile(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[WDE_SG1]"));
    EXPECT_TRUE(bytes.endsWith("[/WDE_CHECK2]\r\n"));

    p.parser->setSettings(five);
    ASSERT_TRUE(p.parser->loadProjectFile(file));
    EXPECT_EQ(p.parser->settings(), two);
    EXPECT_EQ(p.parser->rulesGrid()->item(2, 0), nullptr);

    EXPECT_FALSE(p.parser->loadProjectFile(p.dir.filePath(QStringLiteral("none.gcdp"))));
    ASSERT_EQ(p.notifier.texts().size(), 1);
    EXPECT_TRUE(p.notifier.texts().at(0).startsWith(QStringLiteral("Ошибка загрузки проекта (")));
    EXPECT_FALSE(p.parser->saveProjectFile(p.dir.filePath(QStringLiteral("no/such/folder/x.gcdp"))));
    EXPECT_TRUE(p.notifier.texts().last().startsWith(QStringLiteral("Ошибка сохранения проекта (")));
    EXPECT_EQ(p.parser->settings(), two);

    p.notifier.answerNext(MessageAnswer::No);
    p.parser->CreateNewF72PROject(false);
    EXPECT_EQ(p.parser->settings(), two);
    p.notifier.answerNext(MessageAnswer::Yes);
    p.parser->CreateNewF72PROject(false);
    EXPECT_EQ(p.notifier.texts().last(),
              QStringLiteral("Подтверждаете сброс всех настроек модуля парсинга?"));
    EXPECT_EQ(p.parser->settings(), WebContentParserSettings());
    EXPECT_FALSE(p.parser->ruleEditor()->isEnabled());
}

TEST(WebContentParserWindow, RuleEditorFollowsTheSelectedCellBothWays) {
    ShownParser p;
    QTableWidget* grid = p.parser->rulesGrid();
    grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("a|b")));
    EXPECT_FALSE(p.parser->ruleEditor()->isEnabled());
    grid->setCurrentCell(0, 1);
    EXPECT_TRUE(p.parser->ruleEditor()->isEnabled());
    EXPECT_EQ(p.parser->ruleEditor()->toPlainText(), QStringLiteral("a|b"));
    p.parser->ruleEditor()->setPlainText(QStringLiteral("x|y\nz|w"));
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("x|y\r\nz|w"));
    grid->item(0, 1)->setText(QStringLiteral("typed"));
    EXPECT_EQ(p.parser->ruleEditor()->toPlainText(), QStringLiteral("typed"));
    EXPECT_EQ(p.parser->settings().rules.value(0).value(1), QStringLiteral("typed"));
}

TEST(WebContentParserWindow, StartChecksItsSettingsFirst) {
    ShownParser p;
    WebContentParserSettings s;
    s.fetchMode = ParserFetchMode::Browser;
    s.allCells = true;
    p.parser->setSettings(s);
    EXPECT_FALSE(p.parser->startRun()); // all-cells mode without its column: the column becomes 1
    EXPECT_EQ(p.parser->cddataColumnBox()->value(), 1);
    EXPECT_TRUE(p.notifier.texts().isEmpty());

    p.parser->pageHostProgram = p.dir.filePath(QStringLiteral("missing-pagehost"));
    QSignalSpy help(p.parser, &WebContentParserWindow::helpRequested);
    p.notifier.answerNext(MessageAnswer::Yes);
    EXPECT_FALSE(p.parser->startRun());
    // The help page opens (the test's system has no browser for it, which is said after the question).
    EXPECT_EQ(
        p.notifier.texts().value(0),
        QStringLiteral("Требуется установить модуль PageHostCEF. Открыть инструкцию по его установке?"));
    EXPECT_EQ(help.count(), 1);
    EXPECT_FALSE(p.parser->run().running());
}

TEST(WebContentParserWindow, GetRunFillsTheActiveTabAndEnablesStartAgain) {
    LoopbackHttpServer server;
    server.routePrefix("/p/", {200, "<html><b>42</b></html>", {}});
    ShownParser p;
    p.setCell(1, 1, QStringLiteral("url"));
    for (int r = 2; r <= 6; ++r)
        p.setCell(1, r, QStringLiteral("/p/%1").arg(r));
    WebContentParserSettings s;
    s.urlTemplate = server.url(QStringLiteral("[CELLTEXT]"));
    s.loaderCount = 2;
    s.rules = {{QString(), QStringLiteral("re:^.*<b>(.*?)</b>.*$|$1"), QStringLiteral("2")}};
    p.parser->setSettings(s);
    QSignalSpy finished(&p.parser->run(), &WebContentRun::finished);
    ASSERT_TRUE(p.parser->startRun());
    EXPECT_FALSE(p.parser->startButton()->isEnabled());
    EXPECT_TRUE(p.parser->stopButton()->isEnabled());
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    for (int r = 2; r <= 6; ++r)
        EXPECT_EQ(p.cell(2, r), QStringLiteral("42")) << r;
    EXPECT_EQ(p.parser->gauge()->value(), 100);
    EXPECT_TRUE(p.parser->startButton()->isEnabled());
    EXPECT_FALSE(p.parser->stopButton()->isEnabled());
}
