#include "product/ui/title_comparison_tool.h"

#include "app/ui/main_window.h"
#include "app/ui/menus.h"

#include <QAction>
#include <QMenu>

namespace gridora::product::ui {

TitleComparisonTool::TitleComparisonTool(app::ui::MainWindow& window)
    : QObject(&window), mainWindow_(window) {
    menuAction_ =
        app::ui::EnsureMenu(window, QStringLiteral("&Инструменты"))
            ->addAction(QStringLiteral("Сравнение заголовков"), this, &TitleComparisonTool::showWindow);
}

void TitleComparisonTool::showWindow() {
    if (!window_)
        window_ = new TitleComparisonWindow(mainWindow_);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace gridora::product::ui
