#pragma once

#include "tools/automator.h"
#include "tools/ui/automator_window.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QAction;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

// The automator of the main window: its script (project item F14_SE1), its window and builder (created
// when first shown), and its runs. A run takes the script's action lines when it starts and performs one
// action per turn of the main event loop, so the window answers between actions; "Выполнить" is disabled
// until the run ends.
class AutomatorTool final : public QObject {
    Q_OBJECT
public:
    explicit AutomatorTool(app::ui::MainWindow& window);

    QString script() const;
    void setScript(const QString& script);
    void showWindow();
    void showBuilder();
    AutomatorWindow* window() const { return window_; }
    AutomatorBuilderWindow* builder() const { return builder_; }
    QAction* windowAction() const { return windowAction_; }

    // "Выполнить": starts a run of the script unless one is going on.
    void run();
    bool running() const { return run_ != nullptr; }

signals:
    void runFinished();

private:
    void step();
    void finish();

    app::ui::MainWindow& mainWindow_;
    QString script_;
    QPointer<AutomatorWindow> window_;
    QPointer<AutomatorBuilderWindow> builder_;
    QAction* windowAction_;
    std::unique_ptr<AutomatorRun> run_;
    std::unique_ptr<WorkspaceAutomatorHost> host_;
};

} // namespace gridora::tools::ui
