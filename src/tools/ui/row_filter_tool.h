#pragma once

#include "tools/row_filter.h"
#include "tools/ui/row_filter_window.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

// The row filter of the main window: its settings (project items F26), its window (created when first
// shown), and the runs: hiding rows in the active tab's view, deleting rows or clearing cells through the
// workspace, showing the hidden rows again.
class RowFilterTool final : public QObject {
    Q_OBJECT
public:
    explicit RowFilterTool(app::ui::MainWindow& window);

    RowFilterSettings settings() const;
    void setSettings(const RowFilterSettings& settings);
    void showWindow();
    RowFilterWindow* window() const { return window_; }
    QAction* windowAction() const { return windowAction_; }

    // "Скрыть строки", "Удалить строки", "Раскрыть все строки" on the active tab.
    void hideRows();
    void deleteRows();
    void unhideRows();

private:
    void registerProjectItems();
    product::AscSettings ascSettings() const;

    app::ui::MainWindow& mainWindow_;
    RowFilterSettings settings_;
    QPointer<RowFilterWindow> window_;
    QAction* windowAction_;
};

} // namespace gridora::tools::ui
