#pragma once

#include "app/table_navigation.h"

#include <QWidget>

class QListWidget;

namespace gridora::app::ui {

class MainWindow;

// "Навигация по таблицам": the open tabs (a click switches to one), the active table's column names (a
// click scrolls the column into view and frames it while this window has the focus), and ten jumps to
// the corners, edges and middle of the used table. The lists follow the tabs while the window is shown.
class NavigationWindow final : public QWidget {
    Q_OBJECT
public:
    explicit NavigationWindow(MainWindow& mainWindow);

    QListWidget* tabList() const { return tabList_; }
    QListWidget* columnList() const { return columnList_; }

    void UPDateTablesTabsData();
    void UPDateSGColumnNamesList();
    // Clicks on a list line (0-based).
    void selectTabLine(int line);
    void selectColumnLine(int line);
    // "Расположить окна рядом".
    void placeWindowsSideBySide();

signals:
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void endColumnFrame();

    MainWindow& mainWindow_;
    QListWidget* tabList_;
    QListWidget* columnList_;
    bool t_F40_WindowPosWasSet = false;
};

// Scrolls the active tab's grid for a jump.
void navigateActiveGrid(MainWindow& mainWindow, NavigateMode mode);

} // namespace gridora::app::ui
