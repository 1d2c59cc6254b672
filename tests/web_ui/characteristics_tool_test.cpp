// The properties assistant and the characteristics autofill beside the web page preview, offscreen, on a
// product page served on loopback.
#include "../web/characteristics_fixtures.h"
#include "app/ui/cell_hooks.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"
#include "loopback_http_server.h"
#include "project/program_session.h"
#include "project/settings_registry.h"
#include "scripted_notifier.h"
#include "settings_item_text.h"
#include "test_time.h"
#include "web/characteristics_assistant.h"
#include "web/page_preview.h"
#include "web/ui/characteristics_assistant_window.h"
#include "web/ui/characteristics_autofill_window.h"
#include "web/ui/characteristics_tool.h"
#include "web/ui/page_preview_tool.h"
#include "web/ui/page_preview_window.h"
#include "web/ui/preview_browser.h"
#include "web/url_functions.h"
#include "workspace_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::web;
using namespace gridora::web::ui;

namespace {

QByteArray productPage() {
    QByteArray page = characteristicsFixture(QStringLiteral("rule5.html")).toUtf8();
    // A block over the top left corner of the page, for the pick at the mouse position.
    page.replace("<body>", "<body><div id=\"warranty\" style=\"position:absolute;left:0;top:0;width:300px;"
                           "height:200px;background:#eee\">12 мес.</div>");
    return page;
}

LoopbackHttpServer::Reply pageReply(const QByteArray& body) {
    LoopbackHttpServer::Reply reply;
    reply.body = body;
    reply.headers = {qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8"))};
    return reply;
}

// Key column 1; characteristics from column 3: "Цвет корпуса", "Ёмкость", "Гарантия".
app::Grid productTable() {
    app::Grid grid(6, 6);
    grid.setRowTexts(1, {"Артикул", "", "Цвет корпуса", "Ёмкость", "Гарантия"});
    grid.setRowTexts(2, {"P-1", "", "", "", ""});
    grid.setRowTexts(3, {"P-2", "", "чёрный", "", ""});
    grid.setRowTexts(4, {"P-3", "", "белый", "1 л", "1 год"});
    return grid;
}

} // namespace

TEST(CharacteristicsToolTest, AssistantFillsARowFromTheProductPage) {
    LoopbackHttpServer server;
    server.routePrefix("/product/", pageReply(productPage()));
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    app::ui::MainWindow mainWindow(dir.path(), &notifier);
    auto* previewTool = new PagePreviewTool(mainWindow);
    CharacteristicsTool& tool = previewTool->characteristics();
    // The loopback site is bound to the fifth rule through the options file, as the settings window keeps it.
    const QString host = ExtractDomainName(server.url(QStringLiteral("/")));
    ASSERT_TRUE(
        mainWindow.session().optionItems().readText(settingsItemText(QStringLiteral("F63_HOSTS5"), host)));
    EXPECT_EQ(tool.siteRuleHosts().hosts[4], QStringList{host});

    // The autofill settings are project items.
    auto& items = mainWindow.session().projectItems();
    ASSERT_TRUE(
        items.readText(settingsItemText(QStringLiteral("F63_SYNEDIT1"), QStringLiteral("гарантия|срок"))));
    EXPECT_EQ(tool.settings().synonyms, QStringLiteral("гарантия|срок"));
    EXPECT_TRUE(items.writeText().contains(
        settingsItemText(QStringLiteral("F63_SYNEDIT2"), AutofillSettings{}.stopWords)));

    PagePreviewSettings settings;
    settings.mode = PreviewMode::Template1;
    settings.templates[0] = server.url(QStringLiteral("/product/[CELL]"));
    previewTool->setSettings(settings);
    previewTool->showWindow();
    PagePreviewWindow& preview = *previewTool->window();
    preview.preview().throttle().setEnabled(false);
    PreviewBrowser& browser = PreviewBrowser::of(preview.browser());

    app::Workspace& tables = mainWindow.workspace();
    const int tab = tables.createBlankSheet();
    putTable(tables, tab, productTable());
    app::ui::SheetPage* page = mainWindow.pageOfSlot(tab);
    ASSERT_TRUE(page);

    // The preview's button opens the assistant; F7 is the assistant's while it shows.
    QAction* f7 = mainWindow.cellHooks().keyAction(app::ui::CellHooks::Key::F7);
    EXPECT_FALSE(f7->isEnabled());
    emit preview.assistantRequested();
    CharacteristicsAssistantWindow* window = tool.assistantWindow();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_TRUE(f7->isEnabled());
    window->firstColumnSpin()->setValue(3);

    // Key column from the grid's current cell; the rows and the first row's empty characteristics.
    page->view()->selectGridCell(1, 2);
    tool.takeKeyColumn();
    EXPECT_EQ(window->rowsView()->model()->rowCount(), 3);
    EXPECT_EQ(window->characteristicsView()->model()->rowCount(), 3);
    EXPECT_EQ(window->keyLabel()->text(), QStringLiteral("Key: 1"));

    // A double click opens the product's page; the caption is the key.
    QSignalSpy finished(&browser, &QWebEngineView::loadFinished);
    const QModelIndex first = window->rowsView()->model()->index(0, 0);
    window->rowsView()->setCurrentIndex(first);
    emit window->rowsView()->doubleClicked(first);
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("P-1"));

    // A characteristic click searches its name on the page.
    emit window->characteristicsView()->clicked(window->characteristicsView()->model()->index(0, 0));
    EXPECT_EQ(window->searchEdit()->text(), QStringLiteral("цвет корпуса"));

    // The selection button takes the page's selected text into the selected characteristic. (The offscreen
    // browser keeps no selection of its own, so the page stands in for it.)
    // The button is pressed once the page has taken the script (an answer after a failed wait lands in the
    // shared flag, not on this stack).
    auto replaced = std::make_shared<bool>(false);
    browser.page()->runJavaScript(QStringLiteral("window.getSelection = function() { return 'Белый'; };"),
                                  [replaced](const QVariant&) { *replaced = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return *replaced; }, kEventWaitMs));
    window->findChild<QToolButton*>(QStringLiteral("ToolButton7"))->click();
    auto cell = [&](int col, int row) { return tables.sheet(tab).grid().cellAtColRow(col, row); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(3, 2) == QStringLiteral("Белый"); }, kEventWaitMs))
        << cell(3, 2).toStdString();
    EXPECT_TRUE(tables.sheet(tab).modified());
    EXPECT_EQ(window->characteristicsView()->model()->rowCount(), 2);
    EXPECT_TRUE(window->undoButton()->isEnabled());
    QTest::qWait(300);
    EXPECT_EQ(browser.url().path(), QStringLiteral("/product/P-1")); // the product's page stays

    // A right click in the page takes the element under the mouse.
    const QPoint at(40, 40);
    QCursor::setPos(browser.mapToGlobal(at));
    tool.assistant().setSelectedCharacteristic(1); // "5 | Гарантия"
    QWidget* surface = browser.focusProxy() ? browser.focusProxy() : &browser;
    // Ctrl is not held (earlier tests of this process may have left it as the last known key state).
    QTest::keyRelease(preview.windowHandle(), Qt::Key_Control);
    QTest::mouseClick(surface, Qt::RightButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(5, 2) == QStringLiteral("12 мес."); }, kEventWaitMs))
        << cell(5, 2).toStdString();

    // The assistant's undo empties the last cell and lists its characteristic again.
    window->undoButton()->click();
    EXPECT_EQ(cell(5, 2), QString());
    EXPECT_EQ(window->characteristicsView()->model()->rowCount(), 2);

    // Ctrl + right click takes the selected text instead. Ctrl is held until the cell is written: the browser
    // hands the click back once its page process has seen it, which on a busy machine can come after a
    // release made at once.
    QTest::keyPress(preview.windowHandle(), Qt::Key_Control);
    QTest::mouseClick(surface, Qt::RightButton, Qt::ControlModifier, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(5, 2) == QStringLiteral("Белый"); }, kEventWaitMs))
        << cell(5, 2).toStdString();
    QTest::keyRelease(preview.windowHandle(), Qt::Key_Control);
    window->undoButton()->click();
    EXPECT_EQ(cell(5, 2), QString());

    // The autofill writes the page's matches into the empty cells in one undoable edit.
    window->autofillButton()->click();
    EXPECT_EQ(cell(3, 2), QStringLiteral("Белый"));
    EXPECT_EQ(cell(4, 2), QStringLiteral("2 л"));
    EXPECT_TRUE(window->memo()->toPlainText().startsWith(QStringLiteral("Заполнено ячеек: 1")))
        << window->memo()->toPlainText().toStdString() << notifier.texts().join("/").toStdString();
    ASSERT_TRUE(tables.restoreSnapshot(tab));
    EXPECT_EQ(cell(4, 2), QString());

    // Its right click shows the settings window with every characteristic of the row matched.
    emit window->autofillButton()->customContextMenuRequested(QPoint());
    CharacteristicsAutofillWindow* settingsWindow = tool.autofillWindow();
    ASSERT_TRUE(settingsWindow && settingsWindow->isVisible());
    EXPECT_EQ(settingsWindow->tableList()->count(), 3);
    EXPECT_EQ(settingsWindow->pageList()->count(), 2);
    settingsWindow->tableSearch()->setText(QStringLiteral("ЁМК"));
    ASSERT_EQ(settingsWindow->tableList()->selectedItems().size(), 1);
    // Linking by hand: "гарантия" (table) with "цвет корпуса" (page) joins the group of "гарантия".
    settingsWindow->tableList()->setCurrentRow(2);
    settingsWindow->pageList()->setCurrentRow(0);
    settingsWindow->linkSelected();
    EXPECT_EQ(tool.settings().synonyms, QStringLiteral("гарантия|срок|цвет корпуса"));

    // The window lists the six rules with their hosts; a site no rule serves is named in the message.
    ASSERT_TRUE(settingsWindow->hostsEdit(5) && settingsWindow->hostsEdit(6));
    EXPECT_EQ(settingsWindow->hostsEdit(5)->text(), host);
    EXPECT_EQ(settingsWindow->hostsEdit(1)->text(), QString());
    settingsWindow->hostsEdit(5)->clear();
    settingsWindow->hostsEdit(2)->setText(QStringLiteral("www.Other.test"));
    window->autofillButton()->click();
    EXPECT_EQ(notifier.texts().last(), unboundHostMessage(host));
    EXPECT_TRUE(mainWindow.session().optionItems().writeText().contains(
        settingsItemText(QStringLiteral("F63_HOSTS2"), QStringLiteral("other.test"))));
    settingsWindow->hostsEdit(5)->setText(host);

    // Ctrl+V on a row line pastes into its empty cells, undoably.
    markUnmodified(tables, tab);
    QGuiApplication::clipboard()->setText(QStringLiteral("серый[CSVCS]3 л[CSVCS]2 года"));
    window->rowsView()->setCurrentIndex(window->rowsView()->model()->index(1, 0));
    QTest::keyClick(window->rowsView(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(tables.sheet(tab).grid().rowTexts(3), QStringList({"P-2", "", "чёрный", "3 л", "2 года"}));
    EXPECT_TRUE(tables.sheet(tab).modified());
    ASSERT_TRUE(tables.restoreSnapshot(tab));
    EXPECT_EQ(cell(4, 3), QString());

    // F7 goes to the row with most empty characteristics (after the counts are read again).
    window->findChild<QToolButton*>(QStringLiteral("ToolButton2"))->click();
    f7->trigger();
    EXPECT_EQ(tool.assistant().currentRow(), 3);

    // Another tab active: a pick writes nothing and says which table to go back to.
    const int other = tables.createBlankSheet();
    tool.pickSelection();
    EXPECT_EQ(notifier.texts().last(), kKeyTableNotActiveMessage);
    tables.setActiveIndex(tab);
    Q_UNUSED(other);

    // Closing the preview closes the assistant and frees F7.
    preview.close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(f7->isEnabled());
}
