#pragma once

#include "tools/table_tool_frame.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace gridora::app::ui {
class MainWindow;
class RunControls;
} // namespace gridora::app::ui

namespace gridora::tools::ui {

class TableToolPage;
class TableToolsTool;

inline const QString kTableToolsCaption = QStringLiteral(
    " Дополнительные функции обработки таблицы (делайте двойной клик по ячейкам таблицы для выбора номера "
    "столбца)");

// The table tools window: the shared fields and buttons above, one page per tool below. "Выполнить" runs
// the tool of the visible page on the active tab in the common frame (tools/table_tool_frame.h) with the
// window's own gauge; the run keeps working on that tab when the user switches tabs, and the tab cannot be
// closed until it ends. How the run ended and what it changed shows in the main window's status bar
// (MainWindow::showRunEnd).
class TableToolsWindow final : public QWidget {
    Q_OBJECT
public:
    TableToolsWindow(TableToolsTool& tool, app::ui::MainWindow& mainWindow, QWidget* parent = nullptr);
    ~TableToolsWindow() override;

    app::ui::MainWindow& mainWindow() { return mainWindow_; }
    TableToolsTool& tool() { return tool_; }

    TableToolFrame frame() const;
    void setFrame(const TableToolFrame& frame);

    // Adds a tool's page at its place in the catalog order.
    void addPage(TableToolPage* page, int order, const QString& caption);
    void showPageOfOrder(int order);
    int currentOrder() const;
    TableToolPage* currentPage() const;

    // "Выполнить": runs the visible page's tool on the active tab.
    TableToolOutcome runCurrentPage();
    bool running() const { return running_; }
    // Closes the window when the next run ends (the data request's runs).
    void setCloseAfterRun(bool close) { closeAfterRun_ = close; }
    bool closeAfterRun() const { return closeAfterRun_; }

    QSpinBox* columnSpin() const { return columnSpin_; }
    QSpinBox* startSpin() const { return startSpin_; }
    QSpinBox* endSpin() const { return endSpin_; }
    QPushButton* runButton() const { return runButton_; }
    QPushButton* stopButton() const { return stopButton_; }
    QPushButton* menuButton() const { return menuButton_; }
    QPushButton* helpButton() const { return helpButton_; }
    QProgressBar* gauge() const { return gauge_; }
    QTabWidget* pages() const { return pages_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Gauge;
    void leavePage();

    TableToolsTool& tool_;
    app::ui::MainWindow& mainWindow_;
    QSpinBox* columnSpin_;
    QSpinBox* startSpin_;
    QSpinBox* endSpin_;
    QPushButton* runButton_;
    QPushButton* stopButton_;
    QPushButton* menuButton_;
    QPushButton* helpButton_;
    QProgressBar* gauge_;
    QTabWidget* pages_;
    std::unique_ptr<app::ui::RunControls> controls_;
    QList<int> pageOrders_; // the catalog place of each page, in page order
    QPointer<TableToolPage> shownPage_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool closeAfterRun_ = false;
};

} // namespace gridora::tools::ui
