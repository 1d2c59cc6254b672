/*
 * Adds multi search to the main window through a menu action and a right click on the toolbar's
 * search button, both leading to showWindow(). The search window is created there on the first
 * request and reused afterwards, with its help signal wired to the help page.
 */
#include "tools/ui/multi_search_tool.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/tool_windows.h"
#include "tools/ui/search_replace_tool.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace gridora::tools::ui {

MultiSearchTool::MultiSearchTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    windowAction_ = new QAction(QStringLiteral("Мульти поиск"), this);
    connect(windowAction_, &QAction::triggered, this, &MultiSearchTool::showWindow);
    app::ui::ensureMenu(window, QStringLiteral("&Инструменты"))->addAction(windowAction_);
    // The right click on the search button of the toolbar.
    auto* search = window.findChild<SearchReplaceTool*>();
    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("mainToolBar"));
    // The search tool and its toolbar button must exist before this constructor runs. If either is
    // missing, the right click is left out and the menu action still works.
    if (search && toolbar) {
        if (QWidget* button = toolbar->widgetForAction(search->searchToggleAction())) {
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(button, &QWidget::customContextMenuRequested, this, &MultiSearchTool::showWindow);
        }
    }
}

void MultiSearchTool::showWindow() {
    // The QPointer turns null when the window is destroyed, so a later request builds a new one
    // and connects its help signal again.
    if (!window_) {
        window_ = new MultiSearchWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        connect(window_, &MultiSearchWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kMultiSearch); });
    }
    app::ui::showToolWindow(*window_);
}

} // namespace gridora::tools::ui
