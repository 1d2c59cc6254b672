/*
 * Owns the table tool units and joins them to the main window's launchers, the project items and
 * the tools window. addUnit() keeps the units sorted by catalog order; showWindow() builds the
 * window and its pages on first use, and frame() reads the frame settings from the window once
 * there is one, from frame_ before that. Split and merge requests take another path:
 * openDataRequest() reads the grid selection and opens the request window, and runRequest() finds
 * the page that accepts a request and runs it. lastPage_ remembers the page to return to, with 0
 * for none yet.
 */
#include "tools/ui/table_tools_tool.h"

#include "app/notifier.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "project/program_session.h"
#include "tools/tools_log.h"
#include "tools/ui/data_request_window.h"
#include "tools/ui/row_tool_pages.h"
#include "tools/ui/table_tool_catalog.h"
#include "tools/ui/table_tools_window.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <tuple>

namespace gridora::tools::ui {

using project::SettingItem;

namespace {

// The left and right grid columns of a view's selection (-1 when nothing is selected).
std::pair<int, int> selectedColumns(const app::ui::GridView& view) {
    int left = -1;
    int right = -1;
    // A view without a selection model is reported like an empty selection.
    if (!view.selectionModel())
        return {left, right};
    for (const QItemSelectionRange& range : view.selectionModel()->selection()) {
        // Model columns count from 0 and grid columns from 1, hence the + 1. The first range has
        // to set left directly, as the minimum with -1 would stay -1. Model columns 2 to 4 and 6
        // give the pair 3 and 7; the gap between them is not reported.
        left = left < 0 ? range.left() + 1 : std::min(left, range.left() + 1);
        right = std::max(right, range.right() + 1);
    }
    return {left, right};
}
// The window's page that an item of the launchers' table tools menu opens, found by the page's title.
int orderOfLauncherPage(int page) {
    const QString title = app::ui::ToolLaunchers::tableToolsPages().value(page).pageTitle;
    // Walks the ids as numbers, which needs the enum to stay without gaps from AddText to CutText.
    // The launcher's title must equal the page caption exactly.
    for (int order = int(TableToolId::AddText); order <= int(TableToolId::CutText); ++order)
        if (tableToolKindOf(TableToolId(order)).caption == title)
            return order;
    // No tool has order 0, so callers can use it as "none": unit(0) finds nothing and showPage(0)
    // opens the window without choosing a page.
    return 0;
}

} // namespace

TableToolsTool::TableToolsTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    // Created first because addUnit(), reached through installRowToolUnits() at the end of this
    // constructor, rebuilds this menu.
    toolMenu_ = new QMenu(&window);
    // The main window's launchers open the window: its toolbar button (the page shown last), the items of
    // the button's drop-down (a page each) and the two column buttons of the second toolbar.
    app::ui::ToolLaunchers& launchers = window.launchers();
    windowAction_ = launchers.launcher(QStringLiteral("ToolButton6"));
    windowAction_->setIcon(window.style()->standardIcon(QStyle::SP_FileDialogListView));
    // The first callback opens a page, a negative index standing for the button itself; the second
    // tells whether the item's tool has been registered.
    launchers.connectTableTools(
        [this](int page) { showPage(page < 0 ? lastPage_ : orderOfLauncherPage(page)); },
        [this](int page) { return unit(orderOfLauncherPage(page)) != nullptr; });
    splitAction_ = launchers.splitColumnAction();
    joinAction_ = launchers.mergeColumnsAction();
    launchers.connectDataRequest([this](const QString& action) {
        if (action == app::ui::ToolLaunchers::kSplitColumnAction)
            requestSplit();
        else
            requestJoin();
    });

    // While the window is shown, a double click on a data cell gives it the column.
    window.addColumnTaker([this](int col) {
        // Returning false leaves the double click untaken, so a hidden window does not swallow it.
        if (!window_ || !window_->isVisible())
            return false;
        TableToolFrame f = window_->frame();
        f.column = col;
        window_->setFrame(f);
        return true;
    });
    registerProjectItems();
    // Comes last, since each unit added uses the menu and the launchers set up above.
    installRowToolUnits(*this);
}

TableToolsTool::~TableToolsTool() = default;

TableToolUnit& TableToolsTool::addUnit(std::unique_ptr<TableToolUnit> unit) {
    // Must come before the insert below, which moves the unit out of this pointer.
    unit->registerItems(mainWindow_.session().projectItems());
    const int order = unit->kind().order;
    auto at = units_.begin();
    // Stops at the first unit whose order is not lower: with 1, 5 and 10 present, 7 goes in before
    // 10. Pages and menu items are later made in this order, whatever the order of registration.
    while (at != units_.end() && (*at)->kind().order < order)
        ++at;
    // The reference is to the unit itself, not to its slot in the list, so later inserts do not
    // invalidate it.
    TableToolUnit& added = **units_.insert(at, std::move(unit));
    // With the window already built, the page has to be added now, because showWindow() creates
    // pages only once.
    if (window_) {
        TableToolPage* page = added.createPage(*window_);
        window_->addPage(page, order, added.kind().caption);
    }
    rebuildMenu();
    mainWindow_.launchers().refreshTablePages();
    return added;
}

TableToolUnit* TableToolsTool::unit(int order) const {
    for (const auto& u : units_)
        if (u->kind().order == order)
            return u.get();
    return nullptr;
}

TableToolFrame TableToolsTool::frame() const {
    return window_ ? window_->frame() : frame_;
}

void TableToolsTool::setFrame(const TableToolFrame& frame) {
    // Kept even when the window exists, but edits made in the window do not come back here; read
    // the frame through frame().
    frame_ = frame;
    if (window_)
        window_->setFrame(frame);
}

void TableToolsTool::showWindow() {
    if (!window_) {
        window_ = new TableToolsWindow(*this, mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        // Pages first, then the frame and the remembered page, as a page can be selected only once
        // it has been added.
        for (const auto& u : units_)
            window_->addPage(u->createPage(*window_), u->kind().order, u->kind().caption);
        window_->setFrame(frame_);
        if (lastPage_ > 0)
            window_->showPageOfOrder(lastPage_);
    }
    app::ui::showToolWindow(*window_);
}

void TableToolsTool::showPage(int order) {
    showWindow();
    if (order > 0)
        window_->showPageOfOrder(order);
    // Read back from the window instead of taken from the argument, so that order 0 also records
    // the page actually shown.
    lastPage_ = window_->currentOrder();
}

void TableToolsTool::rebuildMenu() {
    toolMenu_->clear();
    for (const auto& u : units_) {
        const int order = u->kind().order;
        // The action captures the order, not the unit, and showPage() looks the page up when the
        // item is chosen.
        toolMenu_->addAction(u->kind().menuCaption, this, [this, order] { showPage(order); });
    }
}

void TableToolsTool::registerProjectItems() {
    auto& items = mainWindow_.session().projectItems();
    // The column and the start row are separate items of one frame, so each setter rereads the
    // frame and changes only its own field.
    items.add(SettingItem::integer(
        QStringLiteral("F11_SPIN1"), [this] { return frame().column; },
        [this](int v) {
            TableToolFrame f = frame();
            f.column = v;
            setFrame(f);
        },
        1, kFrameColumnMax));
    items.add(SettingItem::integer(
        QStringLiteral("F11_SPIN2"), [this] { return frame().startRow; },
        [this](int v) {
            TableToolFrame f = frame();
            f.startRow = v;
            setFrame(f);
        },
        1, kFrameRowMax));
    items.add(SettingItem::text(
        QStringLiteral("ITEXTVARIABLES_1"), [this] { return rememberedSeparator_; },
        [this](const QString& v) { rememberedSeparator_ = v; }));
}

bool TableToolsTool::runRequest(const ColumnToolRequest& request) {
    // The pages have to exist before they can be asked, and the window is what creates them.
    showWindow();
    for (const auto& u : units_) {
        TableToolPage* page = u->page();
        // Units are asked in catalog order and the first page to accept gets the request;
        // accepting also fills that page's settings.
        if (!page || !page->acceptRequest(request))
            continue;
        window_->showPageOfOrder(u->kind().order);
        lastPage_ = u->kind().order;
        TableToolFrame f = window_->frame();
        // Only a split names the column to work on; for other requests the frame keeps the column
        // it had.
        if (request.action == DataRequestAction::splitColumn && !request.columns.isEmpty())
            f.column = request.columns.first();
        // Both rows are set for each request, so limits left from an earlier run do not narrow
        // this one.
        f.startRow = 2;
        f.endRow = 0;
        window_->setFrame(f);
        // Set before the run starts, since the run is what acts on it.
        window_->setCloseAfterRun(true);
        window_->runCurrentPage();
        // Means that a page took the request, not that its run succeeded.
        return true;
    }
    qCWarning(toolsLog) << "no table tool takes the column request";
    return false;
}

void TableToolsTool::openDataRequest(DataRequestAction action) {
    int currentColumn = 0;
    int left = -1;
    int right = -1;
    // Without an open tab the column stays 0 and the selection -1 and -1, the same as nothing
    // selected.
    if (app::ui::SheetPage* page = mainWindow_.activePage()) {
        currentColumn = page->view()->currentGridColumn();
        std::tie(left, right) = selectedColumns(*page->view());
    }
    // One test covers two cases: a single column, such as 3 and 3, and no selection, -1 and -1. A
    // merge needs at least two columns, while a split may go on without a selection.
    if (action == DataRequestAction::MergeColumns && left == right) {
        mainWindow_.notifier().show(kSelectColumnsFirstMessage, app::MessageKind::Information);
        return;
    }
    if (!dataRequest_) {
        dataRequest_ = new DataRequestWindow(*this, &mainWindow_);
        mainWindow_.adoptToolWindow(*dataRequest_);
    }
    // The selection is read afresh on each call, so a request window that is reused gets the
    // current columns, not those of its first opening.
    dataRequest_->ask(prepareDataRequest(action, currentColumn, left, right), rememberedSeparator_);
}

void TableToolsTool::requestSplit() {
    openDataRequest(DataRequestAction::splitColumn);
}

void TableToolsTool::requestJoin() {
    openDataRequest(DataRequestAction::MergeColumns);
}

} // namespace gridora::tools::ui
