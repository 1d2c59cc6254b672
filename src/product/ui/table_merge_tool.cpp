/*
 * Connects the merge, manual matching and auto header windows with the active table of the
 * workspace. The windows emit signals; the slots here find the active sheet, do the work and hand
 * the results back. The windows are created on first use and held in QPointers, so later code
 * tests them for null. The added table lives in the merge window, and so do the current settings
 * once that window exists. A merge runs inside its slot and handles events between steps, so
 * runMerge fixes its sheet at the start and checks it again afterwards.
 */
#include "product/ui/table_merge_tool.h"

#include "app/csv_file_load.h"
#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/run_end.h"
#include "app/ui/alt_csv_params_window.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/grid_view.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "product/manual_matching.h"
#include "product/ui/asc_settings_tool.h"
#include "project/program_session.h"
#include "text/exception_text.h"

#include <QApplication>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QScreen>
#include <QTableView>

namespace gridora::product::ui {

Q_LOGGING_CATEGORY(lcTableMergeUi, "gridora.product.ui.tablemerge")

using project::SettingItem;

namespace {

// The merge window's gauge: the window answers between steps, so that "Остановить" reaches the run.
class MergeGauge final : public app::ProgressSink {
public:
    explicit MergeGauge(TableMergeWindow& window) : window_(window) {}
    void setPercent(int percent) override {
        window_.setPercent(percent);
        // The events handled here include clicks, so the user can switch or close a tab between
        // two steps of the run.
        QCoreApplication::processEvents();
    }
    bool stopped() const override { return window_.stopRequested(); }

private:
    // Not owned: the gauge sits on runMerge's stack and borrows the merge window.
    TableMergeWindow& window_;
};

} // namespace

// The main window becomes the QObject parent and destroys the tool with its other children. No
// window is built here; until showWindow runs, the project items work on settings_.
TableMergeTool::TableMergeTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    window.launchers().connectTool(app::ui::ToolWindow::AddDataFromTable, [this] { showWindow(); });
    chooseFileToLoad = [this] {
        return QFileDialog::getOpenFileName(window_, u"Загрузить таблицу"_qs,
                                            mainWindow_.fileCommands().dialogStartFolder(),
                                            u"CSV (*.csv *.txt);;Все файлы (*)"_qs);
    };
    registerProjectItems();
}

// Once the merge window exists its widgets hold the latest edits, so they win over settings_.
// Without it settings_ answers, so a project can be saved or loaded before the window was ever
// shown.
TableMergeSettings TableMergeTool::settings() const {
    return window_ ? window_->settings() : settings_;
}

void TableMergeTool::setSettings(const TableMergeSettings& settings) {
    settings_ = settings;
    if (window_)
        window_->setSettings(settings);
}

// Looks the sheet up on each call, so the answer follows the active tab; null when no sheet is
// active. The pointer leads into the sheet's own grid and is meant for immediate use, not for
// keeping.
const app::Grid* TableMergeTool::activeTable() const {
    const app::Sheet* sheet = mainWindow_.workspace().activeSheet();
    return sheet ? &sheet->grid() : nullptr;
}

// The result is a reference, so the case without a window needs an object that outlives the call:
// the static empty grid.
const app::Grid& TableMergeTool::addedTable() const {
    static const app::Grid empty;
    return window_ ? window_->addedTable() : empty;
}

void TableMergeTool::showWindow() {
    if (!window_) {
        window_ = new TableMergeWindow(&mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        window_->setSettings(settings_);
        // A callback, not a grid, so that each list refresh asks for the table active at that
        // moment. It has to be set before refreshHeaderLists below, which leaves the main list
        // empty without it.
        window_->setMainTableSource([this] { return activeTable(); });
        connect(window_, &TableMergeWindow::loadRequested, this, &TableMergeTool::loadAddedTable);
        connect(window_, &TableMergeWindow::takeRequested, this, &TableMergeTool::takeActiveTable);
        connect(window_, &TableMergeWindow::mergeRequested, this, &TableMergeTool::runMerge);
        connect(window_, &TableMergeWindow::manualMatchingRequested, this,
                &TableMergeTool::showManualMatching);
        connect(window_, &TableMergeWindow::autoRequested, this, &TableMergeTool::showAutoHeaders);
        connect(window_, &TableMergeWindow::mainColumnPointed, this, &TableMergeTool::pointMainColumn);
        connect(window_, &TableMergeWindow::instructionRequested, this, [this] {
            mainWindow_.notifier().show(kTableMergeInstruction, app::MessageKind::Information);
        });
        connect(window_, &TableMergeWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kTableMerge); });
        connect(window_, &TableMergeWindow::ascSettingsRequested, this, [this] {
            // Looked up among the main window's children; if there is no such tool, the link does
            // nothing.
            if (auto* asc = mainWindow_.findChild<AscSettingsTool*>())
                asc->showWindow();
        });
        window_->refreshHeaderLists();
    }
    app::ui::showToolWindow(*window_);
}

void TableMergeTool::showManualMatching() {
    if (!manualWindow_) {
        manualWindow_ = new ManualMatchingWindow(&mainWindow_);
        mainWindow_.adoptToolWindow(*manualWindow_);
        // Callbacks again, so the window gets the current tables whenever it asks. The added one
        // is the empty grid until the merge window exists, and the main one can be null.
        manualWindow_->setTableSources([this] { return &addedTable(); }, [this] { return activeTable(); });
        connect(manualWindow_, &ManualMatchingWindow::addRequested, this, &TableMergeTool::addMatchedData);
        connect(manualWindow_, &ManualMatchingWindow::selectionMissing, this, [this] {
            mainWindow_.notifier().show(kManualMatchingNoSelection, app::MessageKind::Information);
        });
        connect(manualWindow_, &ManualMatchingWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kManualMatching); });
    }
    app::ui::showToolWindow(*manualWindow_);
}

// Needs an active table but no merge window, as addedTable then gives an empty grid. With 1920
// available pixels, a window 800 wide is resized to max(800, 1820) = 1820 and keeps its height.
void TableMergeTool::showAutoHeaders() {
    const app::Grid* main = activeTable();
    if (!main)
        return;
    if (!autoWindow_) {
        autoWindow_ = new AutoHeadersWindow(&mainWindow_);
        mainWindow_.adoptToolWindow(*autoWindow_);
        connect(autoWindow_, &AutoHeadersWindow::replaceRequested, this, &TableMergeTool::replaceHeaders);
        connect(autoWindow_, &AutoHeadersWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kTableMerge, u"auto"_qs); });
    }
    // Filled on every opening and not just on creation, since either table may have changed in
    // between.
    autoWindow_->fill(*main, addedTable());
    // As wide as the screen allows, so that many columns of both headers are seen at once.
    if (const QScreen* screen = mainWindow_.screen())
        autoWindow_->resize(std::max(autoWindow_->width(), screen->availableGeometry().width() - 100),
                            autoWindow_->height());
    app::ui::showToolWindow(*autoWindow_);
}

void TableMergeTool::loadAddedTable(bool withParameters) {
    if (!window_)
        return;
    // An empty name stands for a cancelled dialog or an unset chooser; the added table then stays
    // as it is.
    const QString fileName = chooseFileToLoad ? chooseFileToLoad() : QString();
    if (fileName.isEmpty())
        return;
    // A copy, so assigning the parameters asked for below does not alter the general load options.
    app::CsvLoadParams params = mainWindow_.fileCommands().options().load;
    if (withParameters) {
        app::ui::AltCsvParamsWindow ask(window_);
        params = ask.ask().loadParams();
    }
    // The file is read into a local grid and then moved into the window. The lists are refreshed
    // last because they are built from the window's added table.
    app::Grid grid;
    app::LoadCSVFileToaStringGrid(fileName, params.encoding, params.separator, params.container, grid,
                                  mainWindow_.progressWindow(), mainWindow_.notifier());
    window_->setAddedTable(std::move(grid));
    window_->refreshHeaderLists();
}

void TableMergeTool::takeActiveTable() {
    if (!window_)
        return;
    if (const app::Grid* main = activeTable())
        window_->setAddedTable(*main);
}

// Runs the merge to its end inside the slot, then restores the buttons, repaints, sets the status
// text and releases the messages. An exception takes the same way out, so the window does not stay
// in its running state.
void TableMergeTool::runMerge() {
    app::Workspace& workspace = mainWindow_.workspace();
    const int slot = workspace.activeIndex();
    if (!window_ || !workspace.isAlive(slot))
        return;
    AscSettings asc;
    // Without an ASC tool the merge gets default-constructed AscSettings.
    if (auto* tool = mainWindow_.findChild<AscSettingsTool*>())
        asc = tool->settings();
    // The added table is copied (rows are shared), so the window may change its own while the run goes.
    const app::Grid added = window_->addedTable();
    MergeGauge gauge(*window_);
    window_->setRunning(true);
    // The counts come once the run is over and the status bar says what it changed, as for every tool.
    app::HeldMessages closingMessages(mainWindow_.notifier());
    // Has to be taken before the merge, as tableChanges compares it with the table afterwards.
    const app::Grid before = workspace.sheet(slot).grid(); // shares its rows with the table
    TableMergeOutcome outcome;
    bool failed = false;
    try {
        outcome = mergeTableData(workspace, slot, added, window_->settings(), asc, gauge, closingMessages);
    } catch (...) {
        // Caught here because Qt does not support exceptions that leave a slot. outcome keeps its
        // initial values in this case, which is why failed is tested beside outcome.ran below.
        qCWarning(lcTableMergeUi) << "merge failed:" << text::currentExceptionText();
        failed = true;
        closingMessages.show(u"Ошибка слияния таблиц: "_qs + text::currentExceptionText(),
                             app::MessageKind::Error);
    }
    if (window_)
        window_->setRunning(false);
    mainWindow_.RePaintCurrentSG();
    // The tab may have been closed during the run, so the slot is checked again before its sheet
    // is read. A failed run is reported too, with the changes made up to the failure.
    if ((outcome.ran || failed) && workspace.isAlive(slot)) {
        app::RunEnd end;
        end.stopped = outcome.stopped;
        end.failed = failed;
        end.changes = app::tableChanges(before, workspace.sheet(slot).grid());
        mainWindow_.showRunEnd(slot, app::runEndText(end));
    }
    // Last, so that the messages come after the repaint and the status text.
    closingMessages.release();
}

// Both columns must be 3 or higher: a call with 5 and 2 returns without a word. The
// correspondences that come out go to the merge and the manual window, and the auto window is
// filled again from the changed table.
void TableMergeTool::replaceHeaders(int mainColumn, int addedColumn) {
    app::Workspace& workspace = mainWindow_.workspace();
    const int slot = workspace.activeIndex();
    if (!workspace.isAlive(slot) || mainColumn < 3 || addedColumn < 3)
        return;
    if (workspace.isBusy(slot)) {
        mainWindow_.notifier().show(app::kTableBusyMessage, app::MessageKind::Warning);
        return;
    }
    const app::Grid added = addedTable();
    HeaderReplacement result;
    // The callback fills result by reference for the steps after the call, and its return value
    // says whether any correspondence came out.
    workspace.editTable(slot, app::TableExtent::wholeTable(), [&](app::Grid& grid) {
        result = replaceMainHeaders(grid, added, mainColumn, addedColumn);
        return !result.correspondences.isEmpty();
    });
    workspace.markModified(slot);
    if (window_) {
        // The text goes in before the refresh, because refreshHeaderLists ends by colouring the
        // new items from the memo.
        window_->setCorrespondences(result.correspondences);
        window_->refreshHeaderLists();
    }
    if (manualWindow_)
        manualWindow_->setCorrespondences(result.correspondences);
    if (autoWindow_)
        autoWindow_->fill(workspace.sheet(slot).grid(), added);
    mainWindow_.notifier().show(u"Готово"_qs, app::MessageKind::Information);
}

void TableMergeTool::addMatchedData(const QString& mainValue, const QString& addedValue) {
    app::Workspace& workspace = mainWindow_.workspace();
    const int slot = workspace.activeIndex();
    if (!manualWindow_ || !workspace.isAlive(slot))
        return;
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    const ManualMatchResult result =
        product::addMatchedData(workspace, slot, addedTable(), manualWindow_->settings(), mainValue,
                                addedValue, mainWindow_.notifier());
    // A busy sheet gives no rows to show, so the manual window keeps what it displays.
    if (result.busy)
        return;
    manualWindow_->showResult(result.rows);
    mainWindow_.RePaintCurrentSG();
}

// Selects a column of the active table from fromRow down. Model positions are one lower than grid
// positions: column 4 from row 2, with last row 50 in a model of 60 rows, selects model rows 1 to
// 49 in column 3. A column out of range, such as the 0 sent for a memo line without a dash, clears
// the selection.
void TableMergeTool::pointMainColumn(int column, int fromRow) {
    app::ui::SheetPage* page = mainWindow_.activePage();
    const app::Grid* grid = activeTable();
    if (!page || !grid)
        return;
    app::ui::GridView* view = page->view();
    QAbstractItemModel* model = view->model();
    if (!model || !view->selectionModel())
        return;
    if (column < 1 || column >= grid->colCount() || column > model->columnCount()) {
        view->clearSelection();
        return;
    }
    // std::clamp needs an upper bound not below the lower one, and max(1, ...) ensures that for a
    // model without rows. If fromRow lies beyond the last row of data, last is raised to first and
    // a single cell is selected.
    const int first = std::clamp(fromRow, 1, std::max(1, model->rowCount()));
    const int last = std::clamp(app::GETLastRow(*grid), first, std::max(1, model->rowCount()));
    view->selectionModel()->select(
        QItemSelection(model->index(first - 1, column - 1), model->index(last - 1, column - 1)),
        QItemSelectionModel::ClearAndSelect);
    view->scrollTo(model->index(first - 1, column - 1));
}

void TableMergeTool::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    // Changes one field and passes the whole set back, so loading one item keeps the others. The
    // setters below hold copies of this lambda, as they run after the method has returned.
    auto update = [this](auto change) {
        TableMergeSettings s = settings();
        change(s);
        setSettings(s);
    };
    items.add(SettingItem::text(
        u"F41_M1"_qs, [this] { return settings().correspondences; },
        [update](const QString& v) { update([&](TableMergeSettings& s) { s.correspondences = v; }); }));
    items.add(SettingItem::text(
        u"F41_E1"_qs, [this] { return settings().separator; },
        [update](const QString& v) { update([&](TableMergeSettings& s) { s.separator = v; }); }));
    // Kept as 1 for the exact method and 2 for ASC; any other number read back selects the exact
    // one.
    items.add(SettingItem::choice(
        u"F41_RB1"_qs, 2, [this] { return settings().method == TableMergeMethod::Asc ? 2 : 1; },
        [update](int v) {
            update([&](TableMergeSettings& s) {
                s.method = v == 2 ? TableMergeMethod::Asc : TableMergeMethod::Exact;
            });
        }));
    // Ties each tag to a member pointer, so that one loop builds all getters and setters:
    // F41_SPIN3 reads and writes addedHeaderRows. Projects keep a value under its tag, so a tag
    // has to stay with its field.
    const struct {
        const char16_t* tag;
        int TableMergeSettings::*field;
    } spins[] = {{u"F41_SPIN1", &TableMergeSettings::addedKeyColumn},
                 {u"F41_SPIN2", &TableMergeSettings::mainKeyColumn},
                 {u"F41_SPIN3", &TableMergeSettings::addedHeaderRows},
                 {u"F41_SPIN4", &TableMergeSettings::mainHeaderRows}};
    for (const auto& spin : spins) {
        // Copied out of the array, because the lambdas outlive it.
        const auto field = spin.field;
        items.add(SettingItem::integer(
            QString::fromUtf16(spin.tag), [this, field] { return settings().*field; },
            [update, field](int v) { update([&](TableMergeSettings& s) { s.*field = v; }); }, 0,
            kTableMergeSpinMax));
    }
    const struct {
        const char16_t* tag;
        bool TableMergeSettings::*field;
    } checks[] = {{u"F41_CB1", &TableMergeSettings::joinCells},
                  {u"F41_CB2", &TableMergeSettings::joinAtStart},
                  {u"F41_CB3", &TableMergeSettings::appendUnmatched}};
    for (const auto& check : checks) {
        const auto field = check.field;
        items.add(SettingItem::flag(
            QString::fromUtf16(check.tag), [this, field] { return settings().*field; },
            [update, field](bool v) { update([&](TableMergeSettings& s) { s.*field = v; }); }));
    }
}

} // namespace gridora::product::ui
