#include "app/ui/menus.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace gridora::app::ui {

QMenu* EnsureMenu(QMainWindow& window, const QString& title) {
    for (QAction* action : window.menuBar()->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return window.menuBar()->addMenu(title);
}

} // namespace gridora::app::ui
