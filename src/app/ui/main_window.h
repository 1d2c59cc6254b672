#pragma once

#include <QMainWindow>

namespace gridora::app {
class Workspace;
}

namespace gridora::app::ui {

class ProgressWindow;

// The main window: one tab per open table.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Workspace& workspace() { return *workspace_; }
    ProgressWindow& progressWindow();

private:
    Workspace* workspace_;
    ProgressWindow* progressWindow_ = nullptr; // created when first needed
};

} // namespace gridora::app::ui
