#pragma once

#include "tools/rule_set.h"
#include "tools/rule_set_run.h"
#include "tools/ui/search_replace_window.h"

#include <QObject>
#include <QPointer>

class QAction;
class QToolBar;

namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::tools::ui {

class SearchPanel;

// The search-replace tool of the main window: its five rule sets, kept in the project files under the
// F12 items, shown in the search-replace window (created when first opened); and the search strip under
// the toolbars with its Ctrl+F and Ctrl+D commands.
class SearchReplaceTool final : public QObject {
    Q_OBJECT
public:
    explicit SearchReplaceTool(app::ui::MainWindow& window);

    SearchReplaceSettings settings() const;
    void setSettings(const SearchReplaceSettings& settings);

    void showWindow();
    SearchReplaceWindow* window() const { return window_; }
    // What the automator does for "[SR_SET1]" to "[SR_SET5]": selects the set (0 to 4), shows the window,
    // runs the set when no run is going on (otherwise the outcome says busy), and closes the window.
    RuleSetOutcome runSet(int index);

    SearchPanel* searchPanel() const { return searchPanel_; }
    QToolBar* searchBar() const { return searchBar_; }
    QAction* windowAction() const { return windowAction_; }
    QAction* searchToggleAction() const { return searchToggle_; }
    void CtrlFExecute();
    void CtrlDExecute();

private:
    void registerProjectItems();
    void installSearchPanel();

    app::ui::MainWindow& mainWindow_;
    SearchReplaceSettings settings_; // what the window shows once it exists
    QPointer<SearchReplaceWindow> window_;
    QAction* windowAction_ = nullptr;
    SearchPanel* searchPanel_ = nullptr;
    QToolBar* searchBar_ = nullptr;
    QAction* searchToggle_ = nullptr;
};

} // namespace gridora::tools::ui
