/*
 * Ties the launcher entry of the title comparison to a dialog that is built on the first request,
 * handed to the main window for adoption and reused by later requests.
 */
#include "product/ui/title_comparison_tool.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"

#include <QAction>
#include <QMenu>

namespace gridora::product::ui {

TitleComparisonTool::TitleComparisonTool(app::ui::MainWindow& window)
    : QObject(&window), mainWindow_(window) {
    // Opened from the main window's launcher "Сравнение заголовков".
    app::ui::ToolLaunchers& launchers = window.launchers();
    launchers.connectTool(app::ui::ToolWindow::TitleComparison, [this] { showWindow(); });
    menuAction_ = launchers.launcher(QStringLiteral("N122"));
}

void TitleComparisonTool::showWindow() {
    // The QPointer turns null once the dialog is destroyed, so the next call builds a new one and
    // connects its help signal again.
    if (!window_) {
        window_ = new TitleComparisonWindow(mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        connect(window_, &TitleComparisonWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kTitleComparison); });
    }
    app::ui::showToolWindow(*window_);
}

} // namespace gridora::product::ui
