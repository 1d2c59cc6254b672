/*
 * Connects the row filter window to the main window, the project settings and the grid. Hiding
 * only marks rows in the active tab's view, while deleting goes through the workspace and changes
 * the sheet, with a gauge and messages held back until the end. Until the window is created
 * settings_ holds the values; from then on the window's controls are what settings() returns.
 * Project items read and write through the same settings() and setSettings(), so they work whether
 * or not the window exists.
 */
#include "tools/ui/row_filter_tool.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/progress.h"
#include "app/run_end.h"
#include "app/ui/grid_view.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_windows.h"
#include "product/ui/asc_settings_tool.h"
#include "project/program_session.h"

#include "app/ui/tool_launchers.h"

#include <QAction>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMenu>

namespace gridora::tools::ui {

Q_LOGGING_CATEGORY(lcRowFilterUi, "gridora.tools.ui.rowfilter")

using project::SettingItem;

namespace {

// The window's gauge; the window answers (repaints) between steps, user input waits.
class WindowGauge final : public app::ProgressSink {
public:
    // The window is held by reference, so it has to exist for as long as the gauge is used.
    explicit WindowGauge(RowFilterWindow& window) : window_(window) {}
    void setPercent(int percent) override {
        window_.setPercent(percent);
        // Runs inside the row loop, so paints and timers are handled but clicks and keys wait, and
        // a second run cannot be started by hand. Other events may still change the program's
        // state, which is why deleteRows() checks its window and tab again afterwards.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A run reporting to this gauge is never told to stop.
    bool stopped() const override { return false; }
    void finish() override { setPercent(100); } // the run went through every row

private:
    RowFilterWindow& window_;
};

} // namespace

// The main window is the QObject parent and so owns the tool, which keeps the mainWindow_
// reference valid for the tool's lifetime.
RowFilterTool::RowFilterTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    // Opened from the main window's launcher "Фильтрация строк".
    app::ui::ToolLaunchers& launchers = window.launchers();
    launchers.connectTool(app::ui::ToolWindow::RowFilter, [this] { showWindow(); });
    windowAction_ = launchers.launcher(QStringLiteral("ToolButton25"));
    // Offers a column picked in the grid to the filter. True means it was taken; false, with the
    // window missing or hidden, leaves the column field untouched.
    window.addColumnTaker([this](int col) {
        if (!window_ || !window_->isVisible())
            return false;
        window_->setColumn(col);
        return true;
    });
    registerProjectItems();
}

// Edits made in the window are not copied back to settings_, so the window has to be asked first
// whenever there is one.
RowFilterSettings RowFilterTool::settings() const {
    return window_ ? window_->settings() : settings_;
}

void RowFilterTool::setSettings(const RowFilterSettings& settings) {
    settings_ = settings;
    if (window_)
        window_->setSettings(settings);
}

// The window is built on the first call only. Later calls show the same one, with whatever the
// user left in it.
void RowFilterTool::showWindow() {
    if (!window_) {
        window_ = new RowFilterWindow(&mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        // Carries over values that project items may have set before the window existed.
        window_->setSettings(settings_);
        connect(window_, &RowFilterWindow::hideRequested, this, &RowFilterTool::hideRows);
        connect(window_, &RowFilterWindow::deleteRequested, this, &RowFilterTool::deleteRows);
        connect(window_, &RowFilterWindow::unhideRequested, this, &RowFilterTool::unhideRows);
        connect(window_, &RowFilterWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kRowFilter); });
        connect(window_, &RowFilterWindow::ascSettingsRequested, this, [this] {
            // Looked up at the moment of the click, so the ASC tool may be created after this one;
            // if there is none, nothing happens.
            if (auto* asc = mainWindow_.findChild<product::ui::AscSettingsTool*>())
                asc->showWindow();
        });
    }
    app::ui::showToolWindow(*window_);
}

// Without an ASC tool under the main window the filter runs with default ASC settings.
product::AscSettings RowFilterTool::ascSettings() const {
    if (auto* asc = mainWindow_.findChild<product::ui::AscSettingsTool*>())
        return asc->settings();
    return {};
}

// Adds to the rows already hidden rather than replacing them: nothing is shown again here, so two
// runs with different entries hide both sets. The sheet's data is not touched.
void RowFilterTool::hideRows() {
    app::ui::SheetPage* page = mainWindow_.activePage();
    const app::Sheet* sheet = mainWindow_.workspace().activeSheet();
    if (!page || !sheet)
        return;
    const QList<int> rows =
        findFilteredRows(sheet->grid(), settings(), ascSettings(), mainWindow_.notifier());
    // An empty sheet ends quietly. A sheet with data but no match goes on and reports a count of
    // 0.
    if (rows.isEmpty() && app::GETLastRow(sheet->grid()) == 0)
        return;
    app::ui::GridView* view = page->view();
    for (int row : rows)
        view->setRowHidden(row - 1, true); // model row 0 is grid row 1
    mainWindow_.notifier().show(rowFilterHiddenMessage(int(rows.size())), app::MessageKind::Information);
}

// Shows every hidden row of the view, whatever hid it. Without a model the count is 0 and the loop
// does nothing.
void RowFilterTool::unhideRows() {
    app::ui::SheetPage* page = mainWindow_.activePage();
    if (!page)
        return;
    app::ui::GridView* view = page->view();
    const int rows = view->model() ? view->model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
        if (view->isRowHidden(row))
            view->setRowHidden(row, false);
}

// The slot is fixed at the start, so the run and its closing report concern the same tab. The
// window is required because the gauge lives in it.
void RowFilterTool::deleteRows() {
    const int slot = mainWindow_.workspace().activeIndex();
    if (!mainWindow_.workspace().isAlive(slot) || !window_)
        return;
    WindowGauge gauge(*window_);
    window_->setRunning(true);
    // The count comes once the run is over: the gauge gone and the status bar saying what changed.
    app::HeldMessages closingMessages(mainWindow_.notifier());
    RowFilterOutcome outcome;
    try {
        // Settings are read once, as arguments, so changes to the controls during the run do not
        // reach it.
        outcome = runRowFilterDelete(mainWindow_.workspace(), slot, settings(), ascSettings(), gauge,
                                     closingMessages);
    } catch (const std::exception& e) {
        // After an exception outcome keeps its default value, as the assignment never took place.
        // The error text joins the held messages and appears with them.
        qCWarning(lcRowFilterUi) << "row filter failed:" << e.what();
        closingMessages.show(QStringLiteral("Ошибка фильтрации строк: ") + QString::fromUtf8(e.what()),
                             app::MessageKind::Error);
    }
    // The QPointer is checked again because events were processed during the run and the window
    // may be gone; the tab is checked below for the same reason.
    if (window_)
        window_->setRunning(false);
    if (outcome.ran && mainWindow_.workspace().isAlive(slot))
        mainWindow_.showRunEnd(slot, app::runEndText({.changes = outcome.changes}));
    // Has to stay last, after the gauge is hidden and the run end is shown, or the messages would
    // come up too early.
    closingMessages.release();
}

void RowFilterTool::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    // Reads all settings, changes one field and writes them all back, so fields without an item
    // here, such as allColumns, keep their value. The setters below copy this lambda, since the
    // local one ends with this method.
    auto update = [this](auto change) {
        RowFilterSettings s = settings();
        change(s);
        setSettings(s);
    };
    items.add(SettingItem::integer(
        QStringLiteral("F26_SPIN19"), [this] { return settings().column; },
        [update](int v) { update([&](RowFilterSettings& s) { s.column = v; }); }, 1, kRowFilterColumnMax));
    items.add(SettingItem::integer(
        QStringLiteral("F26_SPIN20"), [this] { return settings().firstRow; },
        [update](int v) { update([&](RowFilterSettings& s) { s.firstRow = v; }); }, 1,
        kRowFilterFirstRowMax));
    // The number is cast straight to the enum, whose values the window counts from 1: a 3 given to
    // the setter checks the third button, conditions_[2], for empty cells.
    items.add(SettingItem::choice(
        QStringLiteral("F26_RB7"), 4, [this] { return int(settings().condition); },
        [update](int v) { update([&](RowFilterSettings& s) { s.condition = RowFilterCondition(v); }); }));
    items.add(SettingItem::choice(
        QStringLiteral("F26_RB21"), 2, [this] { return int(settings().action); },
        [update](int v) { update([&](RowFilterSettings& s) { s.action = RowFilterAction(v); }); }));
    items.add(SettingItem::text(
        QStringLiteral("F26_MEMO3"), [this] { return settings().entries; },
        [update](const QString& v) { update([&](RowFilterSettings& s) { s.entries = v; }); }));
    items.add(SettingItem::flag(
        QStringLiteral("F26_CHCK1"), [this] { return settings().skipEmpty; },
        [update](bool v) { update([&](RowFilterSettings& s) { s.skipEmpty = v; }); }));
    items.add(SettingItem::flag(
        QStringLiteral("F26_CHCK2"), [this] { return settings().asc; },
        [update](bool v) { update([&](RowFilterSettings& s) { s.asc = v; }); }));
    items.add(SettingItem::flag(
        QStringLiteral("F26_CHCK22"), [this] { return settings().full; },
        [update](bool v) { update([&](RowFilterSettings& s) { s.full = v; }); }));
    items.add(SettingItem::flag(
        QStringLiteral("F26_CHCK29"), [this] { return settings().matchCase; },
        [update](bool v) { update([&](RowFilterSettings& s) { s.matchCase = v; }); }));
}

} // namespace gridora::tools::ui
