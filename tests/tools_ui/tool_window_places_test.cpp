// Tool windows open again where the user left them: one closed with its close button and opened again has
// its close button where it was, so a second click there does not land on the grid under it.
#include "app/ui/tool_launchers.h"
#include "shown_main_window.h"
#include "test_time.h"
#include "tools/ui/row_filter_tool.h"
#include "tools/ui/row_filter_window.h"
#include "tools/ui/table_rewrite_tools.h"
#include "web/curl_client.h"

#include <QAction>
#include <QTest>
#include <QWindow>

#include <functional>

using namespace gridora;
using namespace gridora::tools::ui;

namespace {

// Moves the window as the window system does when the user drags it (not through the program's own move()),
// closes it, opens it again with `open` and returns where it opened.
QPoint reopenedAfterADrag(QWidget& window, const std::function<void()>& open, const QPoint& dragTo) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    window.windowHandle()->setFramePosition(dragTo);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.pos() == dragTo; }, kEventWaitMs));
    window.close();
    EXPECT_FALSE(window.isVisible());
    open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    return window.pos();
}

} // namespace

TEST(ToolWindowPlaces, PriceRecalculationAndTheOtherRewriteWindowsReopenWhereTheyWereLeft) {
    ShownMainWindow w;
    w.window.move(0, 0);
    auto* tools = new TableRewriteTools(w.window, web::curlFormPoster());
    const auto launch = [&](app::ui::ToolWindow which) {
        return [&w, which] { w.window.launchers().launchersOf(which).first()->trigger(); };
    };
    const std::pair<app::ui::ToolWindow, std::function<QWidget*()>> windows[] = {
        {app::ui::ToolWindow::PriceRecalculation, [tools] { return tools->priceWindow(); }},
        {app::ui::ToolWindow::TableRestructuring, [tools] { return tools->restructuringWindow(); }},
    };
    int shift = 0;
    for (const auto& [which, windowOf] : windows) {
        launch(which)();
        QWidget* window = windowOf();
        ASSERT_NE(window, nullptr);
        const QPoint dragTo(23 + shift, 31 + shift);
        shift += 40;
        EXPECT_EQ(reopenedAfterADrag(*window, launch(which), dragTo), dragTo)
            << window->windowTitle().toStdString();
        // And again, after a second drag.
        EXPECT_EQ(reopenedAfterADrag(*window, launch(which), dragTo + QPoint(50, 20)),
                  dragTo + QPoint(50, 20));
    }
}

TEST(ToolWindowPlaces, TheRowFilterReopensWhereItWasLeft) {
    ShownMainWindow w;
    w.window.move(0, 0);
    auto* tool = new RowFilterTool(w.window);
    tool->showWindow();
    ASSERT_NE(tool->window(), nullptr);
    const QPoint dragTo(41, 27);
    EXPECT_EQ(reopenedAfterADrag(
                  *tool->window(), [tool] { tool->showWindow(); }, dragTo),
              dragTo);
}
