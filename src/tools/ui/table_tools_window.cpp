/*
 * Builds the table tools window and runs the tool of its visible page on the active tab. Run takes
 * the column and rows from the spin boxes and hands them with the page to runTableTool, which
 * reports back through Gauge. Gauge lets queued events through during the run, so user actions can
 * re-enter the window; running_, stopRequested_ and the QPointers exist for that. Page switches
 * and closing both tell the page it was left and clear the grid's row highlight.
 */
#include "tools/ui/table_tools_window.h"

#include "app/grid_view_state.h"
#include "app/notifier.h"
#include "app/progress.h"
#include "app/run_end.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/run_controls.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"
#include "tools/ui/table_tool_page.h"
#include "tools/ui/table_tools_tool.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gridora::tools::ui {

// The window's gauge as the frame's progress sink: it pumps the event queue (at most every 30 ms) so that
// Stop, other windows and tab switches answer during a run.
class TableToolsWindow::Gauge final : public app::ProgressSink {
public:
    explicit Gauge(TableToolsWindow& window) : window_(window) {}
    // Clears a stop left over from the previous run, which would otherwise end this one at once.
    // The timer must be started here because setPercent reads it.
    void start() override {
        window_.stopRequested_ = false;
        window_.controls_->begin(); // before the tool's first step, however long it is
        pumped_.start();
    }
    void setPercent(int percent) override {
        window_.controls_->setPercent(percent);
        // The timer restarts after the events are handled, so their own time does not count. With
        // steps 10 ms apart, the third call finds 30 ms elapsed and pumps. Slots run inside this
        // call, so a page switch, a close or a second click on Run can happen in the middle of a
        // tool.
        if (pumped_.elapsed() >= 30) {
            QApplication::processEvents();
            pumped_.restart();
        }
    }
    // The flag is set by the Stop button or by closing the window, and both reach it only while
    // events are pumped.
    bool stopped() const override { return window_.stopRequested_; }
    void finishing() override { window_.controls_->finishing(); }
    void finish() override { window_.gauge_->hide(); }

private:
    TableToolsWindow& window_;
    QElapsedTimer pumped_;
};

namespace {
QSpinBox* frameSpin(int min, int max, int value, const QString& hint, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(min, max);
    spin->setValue(value);
    spin->setToolTip(hint);
    return spin;
}
} // namespace

TableToolsWindow::TableToolsWindow(TableToolsTool& tool, app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), tool_(tool), mainWindow_(mainWindow) {
    setWindowTitle(kTableToolsCaption);
    // A closed window must stay alive: closing is allowed during a run, and runCurrentPage still
    // uses the members when the tool returns. It also keeps the pages and field values for the
    // next showing.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QHBoxLayout;
    columnSpin_ =
        frameSpin(1, kFrameColumnMax, 1, QStringLiteral("Укажите номер столбца для обработки"), this);
    // Starting at 2 leaves the first row out unless the user asks for it.
    startSpin_ = frameSpin(1, kFrameRowMax, 2,
                           QStringLiteral("Укажите номер строки, с которой начинать обработку"), this);
    endSpin_ = frameSpin(0, kFrameRowMax, 0, QStringLiteral("конечная строка (0 - параметр отключен)"), this);
    columnSpin_->setObjectName(QStringLiteral("columnSpin"));
    startSpin_->setObjectName(QStringLiteral("startSpin"));
    endSpin_->setObjectName(QStringLiteral("endSpin"));
    runButton_ = new QPushButton(QStringLiteral("Выполнить"), this);
    stopButton_ = new QPushButton(QStringLiteral("Остановить"), this);
    stopButton_->setEnabled(false);
    menuButton_ = new QPushButton(QStringLiteral("..."), this);
    menuButton_->setToolTip(QStringLiteral("Выбрать функцию"));
    helpButton_ = new QPushButton(QStringLiteral("Справка"), this);
    helpButton_->setObjectName(QStringLiteral("helpButton"));
    gauge_ = new QProgressBar(this);
    gauge_->setRange(0, 100);
    controls_ =
        std::make_unique<app::ui::RunControls>(QList<QAbstractButton*>{runButton_}, stopButton_, gauge_);
    gauge_->hide();
    panel->addWidget(new QLabel(QStringLiteral("Столбец:"), this));
    panel->addWidget(columnSpin_);
    panel->addWidget(new QLabel(QStringLiteral("Строки:"), this));
    panel->addWidget(startSpin_);
    panel->addWidget(new QLabel(QStringLiteral("-"), this));
    panel->addWidget(endSpin_);
    panel->addWidget(runButton_);
    panel->addWidget(stopButton_);
    panel->addWidget(menuButton_);
    panel->addWidget(helpButton_);
    panel->addWidget(gauge_, 1);
    layout->addLayout(panel);
    pages_ = new QTabWidget(this);
    pages_->setUsesScrollButtons(true);
    layout->addWidget(pages_, 1);
    resize(820, 520);

    connect(runButton_, &QPushButton::clicked, this, [this] { runCurrentPage(); });
    // Stop only raises the flag; the tool ends when it next asks the gauge whether it was stopped.
    // Disabling the button shows that the click was taken.
    connect(stopButton_, &QPushButton::clicked, this, [this] {
        stopRequested_ = true;
        stopButton_->setEnabled(false);
    });
    connect(menuButton_, &QPushButton::clicked, this, [this] {
        if (tool_.toolMenu())
            tool_.toolMenu()->popup(QCursor::pos());
    });
    // The help page has a section for each tool, named by the tool's place in the catalog ("tool-5").
    connect(helpButton_, &QPushButton::clicked, this, [this] {
        const int order = currentOrder();
        mainWindow_.openHelpPage(app::ui::help::kTableTools,
                                 order > 0 ? QStringLiteral("tool-%1").arg(order) : QString());
    });
    connect(pages_, &QTabWidget::currentChanged, this, [this] { leavePage(); });
}

// Defined here, where RunControls is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TableToolsWindow::~TableToolsWindow() = default;

TableToolFrame TableToolsWindow::frame() const {
    return {columnSpin_->value(), startSpin_->value(), endSpin_->value()};
}

// The spin boxes clamp to their ranges, so frame() may return other values than were set: a column
// of 0 becomes 1.
void TableToolsWindow::setFrame(const TableToolFrame& frame) {
    columnSpin_->setValue(frame.column);
    startSpin_->setValue(frame.startRow);
    endSpin_->setValue(frame.endRow);
}

void TableToolsWindow::addPage(TableToolPage* page, int order, const QString& caption) {
    int at = 0;
    // Finds the first page whose order is not lower. With orders 1, 3, 7 a new 5 stops at index 2
    // and gives 1, 3, 5, 7. The same index must be used for pageOrders_ and the tabs, since both
    // are later read by tab index.
    while (at < pageOrders_.size() && pageOrders_[at] < order)
        ++at;
    pageOrders_.insert(at, order);
    // Inserting a tab can change the current index, which would run leavePage although the user
    // left nothing. With the signal blocked, the first shown page has to be recorded by hand
    // below.
    const QSignalBlocker block(pages_);
    pages_->insertTab(at, page, caption);
    if (!shownPage_)
        shownPage_ = currentPage();
}

// An order without a page leaves the current page as it is.
void TableToolsWindow::showPageOfOrder(int order) {
    const int at = int(pageOrders_.indexOf(order));
    if (at >= 0)
        pages_->setCurrentIndex(at);
}

// Returns 0 when there is no page, which the help button takes as "no section".
int TableToolsWindow::currentOrder() const {
    const int at = pages_->currentIndex();
    return at >= 0 && at < pageOrders_.size() ? pageOrders_[at] : 0;
}

TableToolPage* TableToolsWindow::currentPage() const {
    return qobject_cast<TableToolPage*>(pages_->currentWidget());
}

// Leaving a page (or closing) ends the row highlight a duplicate search switched on.
void TableToolsWindow::leavePage() {
    // The tab widget has already switched when its signal arrives, so the page being left is known
    // only from shownPage_.
    if (shownPage_ && shownPage_ != currentPage())
        shownPage_->pageLeft();
    shownPage_ = currentPage();
    app::GridViewState& state = mainWindow_.gridViewState();
    if (state.highlightedRows().isOn()) {
        state.ResetHighLightedRows();
        mainWindow_.RePaintCurrentSG();
    }
}

TableToolOutcome TableToolsWindow::runCurrentPage() {
    TableToolOutcome outcome;
    TableToolPage* page = currentPage();
    // A click handled by the gauge's event pump can land here during a run; it gets an untouched
    // outcome instead of starting a nested run.
    if (running_ || !page)
        return outcome;
    app::Workspace& workspace = mainWindow_.workspace();
    // The slot is fixed before the run, so switching tabs meanwhile does not redirect the tool.
    const int slot = workspace.activeIndex();
    if (!workspace.isAlive(slot))
        return outcome;
    if (workspace.isBusy(slot)) {
        mainWindow_.notifier().show(app::kTableBusyMessage, app::MessageKind::Warning);
        outcome.busy = true;
        return outcome;
    }
    running_ = true;
    // The cell editor leaves the processed tab while the tool writes, and comes back to it afterwards.
    QPointer<app::ui::SheetPage> sheetPage = mainWindow_.pageOfSlot(slot);
    if (sheetPage)
        sheetPage->disableeditcelltext();
    Gauge gauge(*this);
    // The page could be destroyed while events are pumped, so it is checked before each use. For
    // the same reason takesSnapshot is read now, as the status text needs it after the run.
    QPointer<TableToolPage> runPage = page;
    const bool takesSnapshot = page->takesSnapshot();
    app::HeldMessages closingMessages(mainWindow_.notifier());
    outcome = runTableTool(
        workspace, slot, frame(), takesSnapshot,
        [runPage](TableToolRun& run) {
            if (runPage)
                runPage->run(run);
        },
        gauge, closingMessages);
    if (sheetPage)
        sheetPage->enableeditcelltext();
    // The run must be marked as over before the closing steps, or close() below would be taken for
    // a request to stop it.
    controls_->end();
    running_ = false;
    if (outcome.ran)
        mainWindow_.showRunEnd(slot, app::runEndText(outcome.runEnd(takesSnapshot)));
    // The tool's own closing words come once the run is over, not over a gauge still finishing.
    closingMessages.release();
    if (runPage)
        runPage->runFinished(outcome);
    if (closeAfterRun_) {
        // Reset before closing, so that one request closes the window after one run only.
        closeAfterRun_ = false;
        close();
    }
    return outcome;
}

// No tab change happens on closing, so the work of leavePage is repeated here for the current
// page. The close is accepted even during a run: the window hides, and the tool ends when it next
// checks for a stop.
void TableToolsWindow::closeEvent(QCloseEvent* event) {
    if (running_)
        stopRequested_ = true; // closing the window stops its run
    if (currentPage())
        currentPage()->pageLeft();
    app::GridViewState& state = mainWindow_.gridViewState();
    if (state.highlightedRows().isOn()) {
        state.ResetHighLightedRows();
        mainWindow_.RePaintCurrentSG();
    }
    event->accept();
}

void TableToolsWindow::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget does not close on Escape by itself. Going through close() also stops a run
    // and clears the highlight.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace gridora::tools::ui
