/*
 * Runs a script one action at a time on the main event loop and manages the windows in which it is
 * written. The text comes from the editor while that window exists and from a member otherwise.
 * run() creates the run and its host and queues step(), which queues itself again until no action
 * is left and then calls finish(). The run pointer doubles as the busy flag, so a second start is
 * refused until finish() has reset it.
 */
#include "tools/ui/automator_tool.h"

#include "app/notifier.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/progress_window.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"
#include "tools/ui/search_replace_tool.h"

#include "app/ui/tool_launchers.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace gridora::tools::ui {

AutomatorTool::AutomatorTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    // Opened from the main window's launcher "Автоматор".
    app::ui::ToolLaunchers& launchers = window.launchers();
    launchers.connectTool(app::ui::ToolWindow::Automator, [this] { showWindow(); });
    windowAction_ = launchers.launcher(QStringLiteral("N42"));
    // The project item goes through script() and setScript(), so reading it picks up what has been
    // typed in the editor, and loading it updates an open window.
    mainWindow_.session().projectItems().add(project::SettingItem::text(
        QStringLiteral("F14_SE1"), [this] { return script(); }, [this](const QString& v) { setScript(v); }));
}

QString AutomatorTool::script() const {
    return window_ ? window_->script() : script_;
}

void AutomatorTool::setScript(const QString& script) {
    script_ = script;
    if (window_)
        window_->setScript(script);
}

void AutomatorTool::showWindow() {
    if (!window_) {
        window_ = new AutomatorWindow(&mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        window_->setScript(script_);
        // A run can be started through run() before the window exists, so a new window takes the
        // button state from running().
        window_->runButton()->setEnabled(!running());
        connect(window_, &AutomatorWindow::runRequested, this, &AutomatorTool::run);
        connect(window_, &AutomatorWindow::builderRequested, this, &AutomatorTool::showBuilder);
        connect(window_, &AutomatorWindow::infoRequested, this, [this] {
            mainWindow_.notifier().show(kAutomatorInfoMessage, app::MessageKind::Information);
        });
        connect(window_, &AutomatorWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kAutomator); });
    }
    app::ui::showToolWindow(*window_);
}

void AutomatorTool::showBuilder() {
    if (!builder_) {
        // Owned by the automator it opens from, so that it stays above it.
        if (!window_)
            showWindow();
        builder_ = new AutomatorBuilderWindow(window_);
        app::ui::adoptToolWindow(*window_, *builder_);
        // showWindow() comes first so that the automator is on screen when the new line lands in
        // its editor.
        connect(builder_, &AutomatorBuilderWindow::actionAdded, this, [this](const QString& line) {
            showWindow();
            window_->appendLine(line);
        });
        connect(builder_, &AutomatorBuilderWindow::editSetsRequested, this, [this] {
            if (auto* search = mainWindow_.findChild<SearchReplaceTool*>())
                search->showWindow();
        });
    }
    app::ui::showToolWindow(*builder_);
}

void AutomatorTool::run() {
    if (running())
        return;
    if (window_)
        window_->runButton()->setEnabled(false);
    run_ = std::make_unique<AutomatorRun>(script());
    host_ = std::make_unique<WorkspaceAutomatorHost>(
        mainWindow_.workspace(), [this] { return mainWindow_.fileCommands().options(); },
        [this](int index) {
            // The search tool is looked up at each use; without one, the action does nothing.
            if (auto* search = mainWindow_.findChild<SearchReplaceTool*>())
                search->runSet(index);
        },
        mainWindow_.progressWindow(), mainWindow_.notifier());
    // The zero timer returns control to the event loop before the first action, so run() ends
    // before any work of the script begins.
    QTimer::singleShot(0, this, &AutomatorTool::step);
}

void AutomatorTool::step() {
    if (!run_)
        return;
    // The run's messages belong to its window, wherever the user works between its steps.
    std::optional<app::ui::AskingWindow> asking;
    if (window_)
        asking.emplace(*window_);
    // The next step is queued only after runNext() has returned, so two actions cannot overlap
    // even if one opens a dialog with its own event loop.
    if (run_->runNext(*host_))
        QTimer::singleShot(0, this, &AutomatorTool::step);
    else
        finish();
}

// The closing message is shown before the resets because its text comes from the host, and because
// running() stays true while the dialog is open, which keeps another run from replacing the host.
// The signal goes out last, so its receivers see running() as false and may start a new run.
void AutomatorTool::finish() {
    // A script asks nothing on its way; what its saves had to replace is said once it has ended.
    if (host_ && !host_->closingNotes().isEmpty()) {
        std::optional<app::ui::AskingWindow> asking;
        if (window_)
            asking.emplace(*window_);
        mainWindow_.notifier().show(QStringLiteral("Автоматор завершил работу.\r\n") +
                                        host_->closingNotes().join(QStringLiteral("\r\n")),
                                    app::MessageKind::Warning);
    }
    run_.reset();
    host_.reset();
    if (window_)
        window_->runButton()->setEnabled(true);
    emit runFinished();
}

} // namespace gridora::tools::ui
