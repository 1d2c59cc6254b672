/*
 * Puts two buttons on the main toolbar and opens the windows behind them. The constructor builds
 * the actions and the jump menu, then looks the toolbar up by object name, so the toolbar has to
 * exist by then. A window is made on the first click that needs it, adopted by the main window
 * before it is shown, and reused while it lives. The menu's jumps need no window: they scroll the
 * active grid directly.
 */
#include "app/ui/navigation_commands.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/navigation_window.h"
#include "app/ui/table_info_window.h"
#include "app/ui/tool_windows.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>

namespace gridora::app::ui {

NavigationCommands::NavigationCommands(MainWindow& window) : QObject(&window), window_(window) {
    QStyle* st = window.style();
    navigationAction_ =
        new QAction(st->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Навигация"), this);
    navigationAction_->setObjectName(QStringLiteral("ToolButton55"));
    navigationAction_->setToolTip(
        QStringLiteral("Навигация по вкладкам и таблицам (левый клик для навигации по "
                       "вкладкам, правый - для навигации по таблице)"));
    tableInfoAction_ =
        new QAction(st->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("Информация"), this);
    tableInfoAction_->setObjectName(QStringLiteral("ToolButton34"));
    tableInfoAction_->setToolTip(QStringLiteral("Информация о таблице (открыть/закрыть)"));
    connect(navigationAction_, &QAction::triggered, this, &NavigationCommands::ToolButton55Click);
    connect(tableInfoAction_, &QAction::triggered, this, &NavigationCommands::ToolButton34Click);

    jumpsMenu_ = new QMenu(&window);
    const QList<QPair<QString, NavigateMode>> jumps = {
        {QStringLiteral("Верх-лево"), NavigateMode::TopLeft},
        {QStringLiteral("Верх"), NavigateMode::Top},
        {QStringLiteral("Верх-право"), NavigateMode::TopRight},
        {QStringLiteral("Лево"), NavigateMode::Left},
        {QStringLiteral("Право"), NavigateMode::Right},
        {QStringLiteral("Низ-лево"), NavigateMode::BottomLeft},
        {QStringLiteral("Низ"), NavigateMode::Bottom},
        {QStringLiteral("Низ-право"), NavigateMode::BottomRight},
    };
    for (const auto& [caption, mode] : jumps) {
        // A plain copy for the lambda, since C++17 does not let a lambda capture a structured
        // binding.
        const NavigateMode m = mode;
        jumpsMenu_->addAction(caption, this, [this, m] { navigateActiveGrid(window_, m); });
    }

    // Without a toolbar of this name the actions still exist, but they get no buttons here and no
    // right click opens the menu.
    if (auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("mainToolBar"))) {
        toolbar->addSeparator();
        toolbar->addAction(navigationAction_);
        toolbar->addAction(tableInfoAction_);
        // A right click does not trigger a QAction, so the press is caught on the button itself,
        // which the toolbar creates in addAction.
        if (QWidget* button = toolbar->widgetForAction(navigationAction_))
            onRightPress(*button, [this] { jumpsMenu_->popup(QCursor::pos()); });
    }
}

NavigationWindow* NavigationCommands::navigationWindow() const {
    return navigationWindow_;
}

TableInfoWindow* NavigationCommands::tableInfoWindow() const {
    return tableInfoWindow_;
}

void NavigationCommands::ToolButton55Click() {
    // The QPointer turns null if the window is deleted, and the next click then builds a new one.
    // The help connection is made in this branch too, so repeated clicks do not add a second one
    // that would open the page twice.
    if (!navigationWindow_) {
        navigationWindow_ = new NavigationWindow(window_);
        window_.adoptToolWindow(*navigationWindow_);
        connect(navigationWindow_, &NavigationWindow::helpRequested, this,
                [this] { window_.openHelpPage(help::kNavigation); });
    }
    showToolWindow(*navigationWindow_);
}

void NavigationCommands::ToolButton34Click() {
    // Only a visible window is closed; a hidden one falls through and is shown again.
    if (tableInfoWindow_ && tableInfoWindow_->isVisible()) {
        tableInfoWindow_->close();
        return;
    }
    if (!tableInfoWindow_) {
        tableInfoWindow_ = new TableInfoWindow(window_);
        window_.adoptToolWindow(*tableInfoWindow_);
        connect(tableInfoWindow_, &TableInfoWindow::helpRequested, this,
                [this] { window_.openHelpPage(help::kTableInfo); });
    }
    showToolWindow(*tableInfoWindow_);
}

} // namespace gridora::app::ui
