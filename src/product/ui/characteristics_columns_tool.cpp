#include "product/ui/characteristics_columns_tool.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/tool_windows.h"

#include <QAction>
#include <QMenu>

namespace gridora::product::ui {

CharacteristicsColumnsTool::CharacteristicsColumnsTool(app::ui::MainWindow& window)
    : QObject(&window), mainWindow_(window) {
    menuAction_ = app::ui::EnsureMenu(window, QStringLiteral("&Инструменты"))
                      ->addAction(QStringLiteral("Извлечение характеристик товаров из ячеек в столбцы"), this,
                                  &CharacteristicsColumnsTool::showWindow);
}

void CharacteristicsColumnsTool::showWindow() {
    if (!window_) {
        window_ = new CharacteristicsColumnsWindow(mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        connect(window_, &CharacteristicsColumnsWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kCharacteristicsColumns); });
    }
    app::ui::showToolWindow(*window_);
}

} // namespace gridora::product::ui
