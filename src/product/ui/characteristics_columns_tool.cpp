/*
 * Connects a launcher of the main window to the characteristics window, which showWindow() creates
 * on first use and reuses afterwards.
 */
#include "product/ui/characteristics_columns_tool.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"

#include <QAction>
#include <QMenu>

namespace gridora::product::ui {

CharacteristicsColumnsTool::CharacteristicsColumnsTool(app::ui::MainWindow& window)
    : QObject(&window), mainWindow_(window) {
    // Opened from the main window's launcher "Извлечение характеристик товаров из ячеек в столбцы".
    app::ui::ToolLaunchers& launchers = window.launchers();
    launchers.connectTool(app::ui::ToolWindow::CharacteristicsToColumns, [this] { showWindow(); });
    menuAction_ = launchers.launcher(QStringLiteral("N131"));
}

void CharacteristicsColumnsTool::showWindow() {
    // window_ is a QPointer and turns null if the window is destroyed, in which case the next call
    // builds a new one. The help signal is connected inside this branch so that each window is
    // connected once; connecting on every show would open the page several times.
    if (!window_) {
        window_ = new CharacteristicsColumnsWindow(mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        connect(window_, &CharacteristicsColumnsWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kCharacteristicsColumns); });
    }
    app::ui::showToolWindow(*window_);
}

} // namespace gridora::product::ui
