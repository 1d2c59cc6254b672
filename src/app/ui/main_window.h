#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <memory>

class QAction;
class QTabWidget;

namespace gridora::app {
class Notifier;
class Workspace;
} // namespace gridora::app

namespace gridora::project {
class ProgramSession;
}

namespace gridora::app::ui {

class ProgressWindow;
class SheetPage;

// The main window: one tab per open table, following the workspace's slots. The start-up hand-off runs
// once, right after the window is first shown; closing the window runs the shut-down questions.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // Settings files live in `programFolder`. Without a notifier, messages show in message boxes.
    explicit MainWindow(const QString& programFolder, Notifier* notifier = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    Workspace& workspace() { return *workspace_; }
    project::ProgramSession& session() { return *session_; }
    Notifier& notifier() { return *notifier_; }
    ProgressWindow& progressWindow();
    bool progressWindowShown() const;

    // The command-line arguments after the program's name, for the start-up hand-off.
    void setStartupArguments(const QStringList& arguments) { startupArguments_ = arguments; }
    // Runs the start-up hand-off unless it has run already.
    void runStartup();

    QTabWidget* tabs() const { return tabs_; }
    SheetPage* pageOfSlot(int slot) const { return pages_.value(slot); }
    SheetPage* activePage() const;
    QAction* newTabAction() const { return newTabAction_; }
    QAction* closeTabAction() const { return closeTabAction_; }
    QAction* undoAction() const { return undoAction_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildActions();
    void addSheetTab(int slot);
    void removeSheetTab(int slot);
    void followActiveSlot(int slot);
    void onTabChangedByUser(int position);
    void closeTabAt(int position);
    void refreshTab(int slot);
    void CheckUndoButtonEnability();

    Workspace* workspace_;
    std::unique_ptr<Notifier> ownNotifier_;
    Notifier* notifier_;
    std::unique_ptr<project::ProgramSession> session_;
    QTabWidget* tabs_;
    QHash<int, SheetPage*> pages_;
    QAction* newTabAction_ = nullptr;
    QAction* closeTabAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    ProgressWindow* progressWindow_ = nullptr; // created when first needed
    QStringList startupArguments_;
    bool startupDone_ = false;
};

} // namespace gridora::app::ui
