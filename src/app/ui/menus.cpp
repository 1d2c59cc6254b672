/*
 * Looks up a top-level menu by its exact title and creates it on a miss, so callers using one
 * title share one menu.
 */
#include "app/ui/menus.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace gridora::app::ui {

QMenu* ensureMenu(QMainWindow& window, const QString& title) {
    // Stays null while there is no help menu; insertMenu then appends at the end.
    QAction* help = nullptr;
    for (QAction* action : window.menuBar()->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
        if (action->text() == kHelpMenuTitle)
            help = action;
    }
    auto* menu = new QMenu(title, window.menuBar());
    window.menuBar()->insertMenu(help, menu); // the help menu stays last
    return menu;
}

} // namespace gridora::app::ui
