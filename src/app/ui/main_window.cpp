#include "app/ui/main_window.h"

#include "app/ui/progress_window.h"
#include "app/workspace.h"

namespace gridora::app::ui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), workspace_(new Workspace(this)) {
    setWindowTitle(QStringLiteral("GRIDORA 3.008"));
    resize(1200, 800);
    workspace_->createBlankSheet();
}

MainWindow::~MainWindow() = default;

ProgressWindow& MainWindow::progressWindow() {
    if (!progressWindow_)
        progressWindow_ = new ProgressWindow(this);
    return *progressWindow_;
}

} // namespace gridora::app::ui
