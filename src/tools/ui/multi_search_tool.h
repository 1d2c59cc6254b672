#pragma once

#include "tools/ui/multi_search_window.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

// Multi search in the main window: a menu command and the right click on the search button open its
// window (created when first shown; it keeps its last search for the whole run).
class MultiSearchTool final : public QObject {
    Q_OBJECT
public:
    explicit MultiSearchTool(app::ui::MainWindow& window);

    void showWindow();
    MultiSearchWindow* window() const { return window_; }
    QAction* windowAction() const { return windowAction_; }

private:
    app::ui::MainWindow& mainWindow_;
    QPointer<MultiSearchWindow> window_;
    QAction* windowAction_;
};

} // namespace gridora::tools::ui
