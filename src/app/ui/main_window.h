#pragma once

#include "app/ui/help_pages.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;

namespace gridora::app {
class GridViewState;
class LocalReferences;
class Notifier;
class Workspace;
} // namespace gridora::app

namespace gridora::project {
class ProgramSession;
}

namespace gridora::app::ui {

class CellHooks;
class CountingCommands;
class DesktopOpener;
class FileCommandsUi;
class MainWindowKeys;
class NavigationCommands;
class ToolLaunchers;
class XlsxCommands;
class ProgressWindow;
class CellPictures;
class SheetPage;
class TableCommandsUi;
class TextPaneZoom;

// The main window: one tab per open table, following the workspace's slots. The start-up hand-off runs
// once, right after the window is first shown; closing the window runs the shut-down questions, after
// asking to stop whatever long operation runs (the window closes once it has stopped). Undo and closing
// a tab are refused for a tab busy with a long operation.
inline const QString kStopBeforeCloseQuestion =
    QStringLiteral("Выполняется операция с таблицей. Остановить её и закрыть программу?");

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // Settings files live in `programFolder`. Without a notifier, messages show in message boxes.
    explicit MainWindow(const QString& programFolder, Notifier* notifier = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    Workspace& workspace() { return *workspace_; }
    // What the grids draw besides the cells: the current cell, highlights, captions, row marks.
    GridViewState& gridViewState() { return *gridViewState_; }
    // Pictures the grids draw in cells instead of their text (the product image thumbnails).
    CellPictures& cellPictures() { return *cellPictures_; }
    project::ProgramSession& session() { return *session_; }
    Notifier& notifier() { return *notifier_; }
    ProgressWindow& progressWindow();
    FileCommandsUi& fileCommands() { return *fileCommands_; }
    // The launchers of the tool windows, where a tool registers how its window is shown.
    ToolLaunchers& launchers() { return *launchers_; }
    // The keys that hand the current cell to the image and web tools.
    CellHooks& cellHooks() { return *cellHooks_; }
    NavigationCommands& navigationCommands() { return *navigationCommands_; }
    CountingCommands& countingCommands() { return *countingCommands_; }
    XlsxCommands& xlsxCommands() { return *xlsxCommands_; }
    TableCommandsUi& tableCommands() { return *tableCommands_; }
    bool progressWindowShown() const;
    // The zoom shared by every text pane of the program; tool windows attach their panes to it.
    TextPaneZoom& textPaneZoom() { return *textPaneZoom_; }

    // Makes a window of a tool this window's tool window (see adoptToolWindow); before it is first shown.
    void adoptToolWindow(QWidget& window);

    // Opens a help page (see help_pages.h), at a section when given, through openInDesktop; says so when it
    // cannot, in a message owned by the window that asked (the active one). The desktop's answer may come
    // later: true then means only that the page was handed on.
    bool openHelpPage(const QString& helpId, const QString& section = {});
    // The one way to the desktop for every window (help pages, workbooks, links, cell contents, image
    // files, folders): web pages, folders, documents and images are handed over, a program or a desktop
    // entry never (the user is told), any other file only when the user agrees (app::desktopHandOverOf).
    // The file is judged again when it is handed over, after any question, and what goes is the file found
    // then (a link's target), so a file swapped meanwhile is refused.
    // The system's opener runs and is watched (DesktopOpener); its failure, now or later, is said in a
    // message owned by the window that asked, built by `message` from the file's path and the reason (a
    // plain one naming the file without it). False when refused, declined or failed at once.
    using OpenFailureMessage = std::function<QString(const QString& shown, const QString& why)>;
    bool openInDesktop(const QUrl& url, const OpenFailureMessage& message = {});
    // A test puts its own opener in place of the system's (what may be handed over is still decided here).
    void setUrlOpener(UrlOpener opener) { testOpener_ = std::move(opener); }
    // openInDesktop, for code that takes an opener.
    const UrlOpener& urlOpener() const { return throughDesktop_; }
    // An address (any, when none is given) is being opened by the system's opener (see DesktopOpener).
    bool openingInDesktop(const QUrl& url = {}) const;
    // A test shortens the time in which the system's opener is watched (DesktopOpener::kOpeningShownMs).
    void setDesktopOpeningTime(int ms);
    // Where relative references of cells are looked for (the cell opening and the galleries ask it; the
    // image download tool registers its folder).
    LocalReferences& localReferences() { return *localReferences_; }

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
    // What the toolbar's Undo and Ctrl+Z in the grid and in the tool windows do: bring back the active tab's
    // table as it was before its last change; refused with a message while the tab is busy.
    void undoActiveTab();

    // The message of how the last run ended and what it changed (app::runEndText builds it), shown in the
    // status bar until that change is undone, another tab becomes active or the next run starts (any tab
    // turning busy). Every window that runs work on a table shows its ending here.
    void showRunEnd(int slot, const QString& text);
    void clearRunEnd();
    QString runEndMessage() const;

    // Repaints the active tab's grid at once.
    void RePaintCurrentSG();
    // Ends the row highlight and the header captions, repainting when either was on.
    void ResetSGHighLight();
    // A tool window that takes the column of a double-clicked cell while it is shown: the taker
    // returns true when it took it. Without any taking it, a double click moves into the cell editor.
    void addColumnTaker(std::function<bool(int col)> taker);
    // A command of the grids' pop-up menu (right click on any tab's grid), in the order added.
    void addGridMenuAction(QAction* action);

signals:
    // The active tab's current cell changed (grid numbers): the tool windows that follow it listen.
    void currentCellChanged(int slot, int col, int row);
    // Hooks of the grid's clicks and the editor's keys for tools that live elsewhere.
    void rowMarksPanelRequested();
    void sortPanelRequested(int col, int row);
    void quickPasteRequested(int index);
    // Enter or Backspace on a block of cells of this tab: the set-text window is wanted.
    void setTextRequested(int slot);
    // A cell editor's context menu is being built: tools add their items.
    void cellEditorMenuRequested(QMenu* menu);
    // The end-of-run message went (see showRunEnd): windows that repeat it clear their copy.
    void runEndCleared();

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
    GridViewState* gridViewState_;
    CellPictures* cellPictures_;
    QList<std::function<bool(int)>> columnTakers_;
    QList<QAction*> gridMenuActions_;
    std::unique_ptr<Notifier> ownNotifier_;
    std::unique_ptr<Notifier> busyRefusals_; // refusals on a busy tab to the status bar, the rest on
    Notifier* notifier_;
    std::unique_ptr<project::ProgramSession> session_;
    QTabWidget* tabs_;
    QHash<int, SheetPage*> pages_;
    QAction* newTabAction_ = nullptr;
    QAction* closeTabAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QLabel* runEndLabel_ = nullptr;
    int runEndSlot_ = -1; // the tab the shown end-of-run message is about, -1 when none is shown
    FileCommandsUi* fileCommands_ = nullptr;
    ToolLaunchers* launchers_ = nullptr;
    CellHooks* cellHooks_ = nullptr;
    NavigationCommands* navigationCommands_ = nullptr;
    CountingCommands* countingCommands_ = nullptr;
    XlsxCommands* xlsxCommands_ = nullptr;
    TableCommandsUi* tableCommands_ = nullptr;
    ProgressWindow* progressWindow_ = nullptr; // created when first needed
    TextPaneZoom* textPaneZoom_ = nullptr;
    MainWindowKeys* keys_ = nullptr;
    UrlOpener testOpener_;     // a test's opener in place of the system's
    UrlOpener throughDesktop_; // openInDesktop
    DesktopOpener* desktopOpener_ = nullptr;
    std::unique_ptr<LocalReferences> localReferences_;
    QStringList startupArguments_;
    bool startupDone_ = false;
    bool closeWhenIdle_ = false; // the user chose to stop the runs and close
};

} // namespace gridora::app::ui
