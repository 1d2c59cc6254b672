#pragma once

#include "product/ui/title_comparison_window.h"

#include <QObject>
#include <QPointer>

class QAction;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::product::ui {

// The title comparison of the main window: its menu command, and its window created when first shown.
class TitleComparisonTool final : public QObject {
    Q_OBJECT
public:
    explicit TitleComparisonTool(app::ui::MainWindow& window);

    void showWindow();
    TitleComparisonWindow* window() const { return window_; }
    QAction* menuAction() const { return menuAction_; }

private:
    app::ui::MainWindow& mainWindow_;
    QPointer<TitleComparisonWindow> window_;
    QAction* menuAction_;
};

} // namespace gridora::product::ui
