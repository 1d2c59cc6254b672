/*
 * Connects the search-replace window and the search strip to the main window. The constructor adds
 * the window command to the toolbar and the menu, registers the rule sets as project items and
 * builds the strip. The settings live in the tool's own copy until the window is created and in
 * the window's fields after that; settings() and setSettings() hide the difference from the
 * project items. Running a set by its index goes through the window, as a click on its run button
 * does.
 */
#include "tools/ui/search_replace_tool.h"

#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"
#include "tools/ui/search_panel.h"
#include "tools/ui/search_replace_window.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace gridora::tools::ui {

using project::SettingItem;

namespace {

// The project items of the five sets, in the sets' order.
struct SetTags {
    const char* list;
    const char* start;
    const char* axis;
    const char* rules;
    const char* matchCase;
};
// The row is the set's index and the columns follow the field order of SetTags. All are plain
// strings, so two swapped entries would still compile and put one setting under another's item.
constexpr SetTags kSetTags[kRuleSetCount] = {
    {"F12_SPIN1", "F12_SPIN2", "F12_RB35", "F12_MEMO2", "F12_CHCK3"},
    {"F12_SPIN3", "F12_SPIN4", "F12_RB37", "F12_MEMO9", "F12_CHCK40"},
    {"F12_SPIN5", "F12_SPIN6", "F12_RB1", "F12_MEMO1", "F12_CHCK1"},
    {"F12_SPIN7", "F12_SPIN8", "F12_RB3", "F12_MEMO3", "F12_CHCK2"},
    {"F12_SPIN9", "F12_SPIN10", "F12_RB5", "F12_MEMO4", "F12_CHCK4"},
};

const QString kSearchButtonHint = QStringLiteral(
    "Поиск по таблице (Ctrl+F)\r\nПоиск в выбранном столбце (Ctrl+D)\r\n\r\nМульти поиск - правый клик!");

} // namespace

SearchReplaceTool::SearchReplaceTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    windowAction_ = new QAction(window.style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                QStringLiteral("Функции поиск-замены"), this);
    connect(windowAction_, &QAction::triggered, this, &SearchReplaceTool::showWindow);
    if (auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("mainToolBar"))) {
        toolbar->addSeparator();
        toolbar->addAction(windowAction_);
    }
    app::ui::ensureMenu(window, QStringLiteral("&Инструменты"))->addAction(windowAction_);
    registerProjectItems();
    installSearchPanel();
}

SearchReplaceSettings SearchReplaceTool::settings() const {
    // Once the window exists the user edits its fields, and settings_ is not updated by that, so
    // the window has to be asked.
    return window_ ? window_->settings() : settings_;
}

void SearchReplaceTool::setSettings(const SearchReplaceSettings& settings) {
    // The copy is kept in either case, so that a window created later starts from it.
    settings_ = settings;
    if (window_)
        window_->setSettings(settings);
}

void SearchReplaceTool::showWindow() {
    // window_ is a QPointer, so a destroyed window reads as null and is built again here. The help
    // connection sits inside this branch to be made once per window.
    if (!window_) {
        window_ = new SearchReplaceWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        window_->setSettings(settings_);
        connect(window_, &SearchReplaceWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kSearchReplace); });
    }
    app::ui::showToolWindow(*window_);
}

RuleSetOutcome SearchReplaceTool::runSet(int index) {
    showWindow();
    window_->setCurrentSet(index);
    RuleSetOutcome outcome;
    // runCurrentSet() answers a disabled run button with a default outcome, which would not tell
    // the caller that nothing ran, so the button is asked first.
    if (window_->runButton()->isEnabled())
        outcome = window_->runCurrentSet();
    else
        outcome.busy = true; // the window is running a set already: this one did not run
    window_->close();
    return outcome;
}

void SearchReplaceTool::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    for (int i = 0; i < kRuleSetCount; ++i) {
        const SetTags& tags = kSetTags[i];
        auto get = [this, i] { return settings().sets[size_t(i)]; };
        // Changes one field by copying the settings, editing set i and writing them all back, so
        // the other sets keep their values. i is captured by value because the callbacks outlive
        // the loop.
        auto update = [this, i](auto change) {
            SearchReplaceSettings s = settings();
            change(s.sets[size_t(i)]);
            setSettings(s);
        };
        items.add(SettingItem::text(
            QString::fromLatin1(tags.list), [get] { return get().listText; },
            [update](const QString& v) { update([&](RuleSet& s) { s.listText = v; }); }));
        items.add(SettingItem::integer(
            QString::fromLatin1(tags.start), [get] { return get().startValue; },
            [update](int v) { update([&](RuleSet& s) { s.startValue = v; }); }, kRuleSetStartMin,
            kRuleSetStartMax));
        // Stored as 1 for columns and 2 for rows; when read back, any number but 1 gives rows.
        items.add(SettingItem::choice(
            QString::fromLatin1(tags.axis), 2, [get] { return get().axis == RuleSetAxis::Columns ? 1 : 2; },
            [update](int v) {
                update([&](RuleSet& s) { s.axis = v == 1 ? RuleSetAxis::Columns : RuleSetAxis::Rows; });
            }));
        items.add(SettingItem::text(
            QString::fromLatin1(tags.rules), [get] { return get().rules; },
            [update](const QString& v) { update([&](RuleSet& s) { s.rules = v; }); }));
        items.add(SettingItem::flag(
            QString::fromLatin1(tags.matchCase), [get] { return get().matchCase; },
            [update](bool v) { update([&](RuleSet& s) { s.matchCase = v; }); }));
    }
}

void SearchReplaceTool::installSearchPanel() {
    searchPanel_ = new SearchPanel(mainWindow_);
    // The break starts a new toolbar row, so it has to come before the strip's toolbar is added.
    mainWindow_.addToolBarBreak();
    searchBar_ = new QToolBar(QStringLiteral("Поиск"), &mainWindow_);
    searchBar_->setObjectName(QStringLiteral("searchPanel"));
    searchBar_->setMovable(false);
    searchBar_->addWidget(searchPanel_);
    mainWindow_.addToolBar(Qt::TopToolBarArea, searchBar_);
    searchBar_->hide();
    connect(searchPanel_, &SearchPanel::closeRequested, searchBar_, &QWidget::hide);

    searchToggle_ = new QAction(mainWindow_.style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                QStringLiteral("Поиск"), this);
    searchToggle_->setToolTip(kSearchButtonHint);
    connect(searchToggle_, &QAction::triggered, this,
            [this] { searchBar_->setVisible(!searchBar_->isVisible()); });
    if (auto* toolbar = mainWindow_.findChild<QToolBar*>(QStringLiteral("mainToolBar")))
        toolbar->addAction(searchToggle_);

    auto* ctrlF = new QAction(this);
    ctrlF->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(ctrlF, &QAction::triggered, this, &SearchReplaceTool::CtrlFExecute);
    auto* ctrlD = new QAction(this);
    ctrlD->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(ctrlD, &QAction::triggered, this, &SearchReplaceTool::CtrlDExecute);
    // A shortcut works when its action belongs to a widget. These two sit in no menu or toolbar,
    // so the main window holds them.
    mainWindow_.addAction(ctrlF);
    mainWindow_.addAction(ctrlD);
}

void SearchReplaceTool::CtrlFExecute() {
    mainWindow_.activateWindow(); // also when the key came from a tool window
    if (!searchBar_->isVisible())
        searchBar_->show();
    searchPanel_->focusSearchText();
}

void SearchReplaceTool::CtrlDExecute() {
    // The column is set first; without a current cell it keeps its number and the strip opens all
    // the same.
    searchPanel_->takeCurrentColumn();
    CtrlFExecute();
}

} // namespace gridora::tools::ui
