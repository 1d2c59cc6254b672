// Ctrl+Z typed into a field of a web page shown in a tool window is the page's own undo: the table's last
// change stays. The whole program with the real page preview window on Qt WebEngine, offscreen.
#include "program_fixture.h"

#include "app/grid.h"
#include "app/table_extent.h"
#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/workspace.h"
#include "test_time.h"
#include "web/page_preview.h"
#include "web/ui/browser_view.h"
#include "web/ui/page_preview_window.h"

#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using gridora::app::Grid;
using gridora::app::TableExtent;

TEST(WebPageUndoKey, CtrlZInAFieldOfAPageInThePreviewUndoesTheFieldNotTheTable) {
    QTemporaryDir dir;
    WholeProgram program(dir.path());
    gridora::app::ui::MainWindow& window = program.window;
    window.show();
    window.runStartup();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    gridora::app::Workspace& ws = program.ws();
    const int slot = ws.activeIndex();
    // A page with a field that writes what it holds into the page, in brackets, and says when it has the
    // keyboard (the focus a script gives it arrives later than the call that asks for it).
    const QString page = QStringLiteral(
        "<p>page ready</p><input id=\"field\"><p id=\"echo\">[]</p><p id=\"state\"></p><script>"
        "var field = document.getElementById('field');"
        "field.onfocus = function() { document.getElementById('state').textContent = 'field focused'; };"
        "field.oninput = function() { document.getElementById('echo').textContent = '[' + "
        "field.value + ']'; };"
        "</script>");
    ws.editTable(slot, TableExtent::wholeTable(), [&](Grid& grid) {
        grid.setCellAtColRow(1, 2, QStringLiteral("R2C1 before"));
        grid.setCellAtColRow(1, 3, page);
        return true;
    });
    // The user's last change of the table: R2C1.
    ws.editTable(slot, TableExtent::cell(1, 2),
                 [](Grid& grid) { return grid.setCellAtColRow(1, 2, QStringLiteral("R2C1 after")); });
    ASSERT_TRUE(ws.sheet(slot).undoAvailable());

    // The preview shows the cell's HTML.
    window.launchers().launcher(QStringLiteral("ToolButton31"))->trigger();
    auto* preview = window.findChild<gridora::web::ui::PagePreviewWindow*>();
    ASSERT_NE(preview, nullptr);
    preview->modeButton(gridora::web::PreviewMode::Html)->click();
    gridora::web::ui::BrowserView& browser = preview->browser();
    window.activePage()->view()->selectGridCell(1, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.pageText().contains(QStringLiteral("page ready")); },
                                kEventWaitMs));

    // The keyboard in the page's field.
    preview->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == preview->windowHandle(); },
                                kEventWaitMs));
    QWidget* surface = browser.widget()->focusProxy() ? browser.widget()->focusProxy() : browser.widget();
    surface->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == surface; }, kEventWaitMs));
    browser.runScript(QStringLiteral("document.getElementById('field').focus();"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.pageText().contains(QStringLiteral("field focused")); },
                                kEventWaitMs))
        << browser.pageText().toStdString();
    QTest::keyClicks(surface, QStringLiteral("xyz"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return browser.pageText().contains(QStringLiteral("[xyz]")); }, kEventWaitMs))
        << browser.pageText().toStdString();

    QTest::keyClick(surface, Qt::Key_Z, Qt::ControlModifier);
    // The page takes back the typing; the table keeps its last change, and its undo.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !browser.pageText().contains(QStringLiteral("[xyz]")); }, kEventWaitMs))
        << browser.pageText().toStdString();
    EXPECT_EQ(ws.sheet(slot).grid().cellAtColRow(1, 2), QStringLiteral("R2C1 after"));
    EXPECT_TRUE(ws.sheet(slot).undoAvailable());
    EXPECT_TRUE(window.undoAction()->isEnabled());
}
