#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace gridora::app::ui {

class MainWindow;
class NavigationWindow;
class TableInfoWindow;

// The main toolbar's navigation button (a left click shows "Навигация по таблицам", a right click opens
// the menu of jumps) and its table information button (shows "Информация о таблице" or closes it). The
// windows are created when first shown.
class NavigationCommands final : public QObject {
    Q_OBJECT
public:
    explicit NavigationCommands(MainWindow& window);

    QAction* navigationAction() const { return navigationAction_; }
    QAction* tableInfoAction() const { return tableInfoAction_; }
    QMenu* jumpsMenu() const { return jumpsMenu_; }
    NavigationWindow* navigationWindow() const;
    TableInfoWindow* tableInfoWindow() const;

    void ToolButton55Click();
    void ToolButton34Click();

private:
    MainWindow& window_;
    QAction* navigationAction_;
    QAction* tableInfoAction_;
    QMenu* jumpsMenu_;
    QPointer<NavigationWindow> navigationWindow_;
    QPointer<TableInfoWindow> tableInfoWindow_;
};

} // namespace gridora::app::ui
