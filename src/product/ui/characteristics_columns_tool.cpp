#include "product/ui/characteristics_columns_tool.h"

#include "app/ui/main_window.h"
#include "app/ui/menus.h"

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
    if (!window_)
        window_ = new CharacteristicsColumnsWindow(mainWindow_);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace gridora::product::ui
