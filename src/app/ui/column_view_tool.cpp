/*
 * Creates the column and highlight commands, places them on the table toolbar and in menus, and
 * carries them out on the active tab. A command looks up the tab when it runs, takes the selection
 * or current column from the page's view where it needs one, and then either sets widths on the
 * view or passes the slot to a function of the app namespace. Changing widths leaves the table
 * itself alone, while removing rows goes through Workspace::editTable. Selections count columns
 * from 1 and the view's setColumnWidth from 0, hence the col - 1 in the calls.
 */
#include "app/ui/column_view_tool.h"
#include "app/ui/command_icons.h"

#include "app/colour_fill.h"
#include "app/column_view_commands.h"
#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/ui/grid_view.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/sheet_page.h"
#include "app/ui/table_commands_ui.h"
#include "app/workspace.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QToolBar>

namespace gridora::app::ui {

ColumnViewTool::ColumnViewTool(MainWindow& window) : QObject(&window), window_(window) {
    setObjectName(QStringLiteral("columnViewTool"));
    QToolBar* toolBar = window.tableCommands().toolBar();
    // Serves commands that are methods without arguments. Those that need an argument or a call
    // elsewhere are built by hand with a lambda. An empty icon, given as {}, leaves the action
    // without one.
    const auto action = [this](const QString& name, const QString& caption, const QIcon& icon,
                               void (ColumnViewTool::*run)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        if (!icon.isNull())
            a->setIcon(icon);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    collapse_ = action(QStringLiteral("ToolButton64"), QStringLiteral("Свернуть выбранные столбцы"),
                       QIcon(gridPictureIcon(GridPicture::CollapseColumns)),
                       &ColumnViewTool::collapseSelectedColumns);
    expand_ =
        action(QStringLiteral("ToolButton65"), QStringLiteral("Развернуть выбранные столбцы"),
               QIcon(gridPictureIcon(GridPicture::ExpandColumns)), &ColumnViewTool::expandSelectedColumns);
    autoSize_ = new QAction(QStringLiteral("Авторазмер выбранных столбцов"), this);
    autoSize_->setObjectName(QStringLiteral("ToolButton66"));
    autoSize_->setIcon(gridPictureIcon(GridPicture::AutoSizeColumns));
    // The lambda fixes the argument. Connected directly, the method would receive the checked flag
    // of triggered as autoSizeAll.
    connect(autoSize_, &QAction::triggered, this, [this] { AutoWidthColumns(false); });
    nextEmpty_ =
        action(QStringLiteral("ToolButton69"), QStringLiteral("Выделить следующую пустую ячейку в столбце"),
               QIcon(gridPictureIcon(GridPicture::NextEmptyCell)), &ColumnViewTool::selectNextEmptyCell);
    nextFilled_ =
        action(QStringLiteral("ToolButton57"),
               QStringLiteral("Выделить следующую не пустую ячейку в столбце (Alt+Стрелка вниз)"),
               QIcon(gridPictureIcon(GridPicture::NextFilledCell)), &ColumnViewTool::selectNextFilledCell);
    auto* documentation = new QAction(QStringLiteral("Справка"), this);
    documentation->setObjectName(QStringLiteral("ToolButton60"));
    documentation->setIcon(themedIcon(QStringLiteral("system-help"), QStyle::SP_DialogHelpButton));
    connect(documentation, &QAction::triggered, this, [this] { window_.openHelpPage(help::kIndex); });
    toolBar->addSeparator();
    for (QAction* a : {collapse_, expand_, autoSize_, nextEmpty_, nextFilled_, documentation})
        toolBar->addAction(a);

    autoSizeAll_ = new QAction(QStringLiteral("Автоширина всех столбцов таблицы"), this);
    autoSizeAll_->setObjectName(QStringLiteral("N107"));
    connect(autoSizeAll_, &QAction::triggered, this, [this] { AutoWidthColumns(true); });
    fitRows_ = action(QStringLiteral("N112"), QStringLiteral("Удалить пустые строки под таблицей"), {},
                      &ColumnViewTool::removeEmptyRowsBelowTable);
    window.addGridMenuAction(autoSizeAll_);
    window.addGridMenuAction(fitRows_);

    QMenu* extras = ensureMenu(window, QStringLiteral("&Доп функции"));
    smallerValues_ =
        action(QStringLiteral("N118"),
               QStringLiteral("Подсветка меньших числовых значений ячеек выделенного столбца относительно "
                              "столбца правее"),
               {}, &ColumnViewTool::highlightSmallerValues);
    equalCells_ = new QAction(QStringLiteral("Подсветка одинаковых ячеек первого и второго столбцов"), this);
    equalCells_->setObjectName(QStringLiteral("N120"));
    // The triggered signal carries no modifier keys, so the state of Ctrl is asked for at the
    // moment the command is chosen.
    connect(equalCells_, &QAction::triggered, this,
            [this] { highlightEqualCells(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier); });
    clearHighlights_ = action(QStringLiteral("N130"), QStringLiteral("Убрать всю подсветку"), {},
                              &ColumnViewTool::clearAllHighlights);
    for (QAction* a : {smallerValues_, equalCells_, clearHighlights_})
        extras->addAction(a);
}

// Shared by collapsing and expanding; does nothing without an active page or with an empty
// selection.
void ColumnViewTool::setSelectedColumnsWidth(int width) {
    SheetPage* page = window_.activePage();
    if (!page)
        return;
    const GridSelection s = page->view()->gridSelection();
    if (s.isEmpty())
        return;
    // Column 0 is left out: a selection from 0 to 3 sets grid columns 1 to 3, which are view
    // columns 0 to 2.
    for (int col = std::max(s.left, 1); col <= s.right; ++col)
        page->view()->setColumnWidth(col - 1, width);
}

void ColumnViewTool::collapseSelectedColumns() {
    setSelectedColumnsWidth(kCollapsedColumnWidth);
}

// The expanded width is scaled to the view's DPI, whereas the collapsed width is passed on as it
// is. The page is checked here as well because its view supplies the DPI.
void ColumnViewTool::expandSelectedColumns() {
    if (SheetPage* page = window_.activePage())
        setSelectedColumnsWidth(scaleToScreen(kExpandedColumnWidth, page->view()->logicalDpiX()));
}

// Measures one sample text per column, chosen by autoWidthSample, and not every cell in the view.
void ColumnViewTool::AutoWidthColumns(bool autoSizeAll) {
    SheetPage* page = window_.activePage();
    if (!page || !window_.workspace().isAlive(page->slot()))
        return;
    GridView* view = page->view();
    const Grid& grid = window_.workspace().sheet(page->slot()).grid();
    int first = 1;
    int last = GETLastColumn(grid);
    if (!autoSizeAll) {
        // The selection replaces the full range. If its left edge is below 1, no width changes.
        const GridSelection s = view->gridSelection();
        if (s.left < 1)
            return;
        first = s.left;
        last = s.right;
    }
    // Taken from the view's own font, so the measured widths match the text as the view draws it.
    // If last is below first, the loop changes nothing.
    const QFontMetrics metrics(view->font());
    for (int col = first; col <= last; ++col)
        view->setColumnWidth(col - 1, autoColumnWidth(metrics.horizontalAdvance(autoWidthSample(grid, col)),
                                                      view->logicalDpiX()));
}

// The flag chooses the kind of cell to look for: false for an empty one, true in
// selectNextFilledCell for a filled one.
void ColumnViewTool::selectNextEmptyCell() {
    if (SheetPage* page = window_.activePage())
        page->selectNextCellInColumn(false);
}

void ColumnViewTool::selectNextFilledCell() {
    if (SheetPage* page = window_.activePage())
        page->selectNextCellInColumn(true);
}

// Runs FitSGRowsCount twice: first on a copy to learn how many rows will remain, then on the real
// table. The trial is needed because editTable must be given the extent of the change before the
// edit itself runs.
void ColumnViewTool::removeEmptyRowsBelowTable() {
    SheetPage* page = window_.activePage();
    if (!page)
        return;
    Workspace& ws = window_.workspace();
    // A busy table is left untouched and the user is told so.
    if (ws.isBusy(page->slot())) {
        window_.notifier().show(kTableBusyMessage, MessageKind::Warning);
        return;
    }
    GridSelection selection = page->view()->gridSelection();
    const int before = ws.sheet(page->slot()).grid().rowCount();
    int after = before;
    {
        // Both the grid and the selection are copied, so the trial leaves the originals as they
        // were for the real run. The block ends the life of the copied grid before the edit
        // starts.
        Grid probe = ws.sheet(page->slot()).grid();
        GridSelection s = selection;
        after = FitSGRowsCount(probe, s);
    }
    // With nothing to remove, the edit is skipped altogether, so no change of shape is announced.
    if (after >= before)
        return;
    // Only empty rows go: no cell text changes, so no snapshot and no modified mark.
    ws.editTable(
        page->slot(), TableExtent::rowsRemoved(after, before - after),
        [&](Grid& grid) {
            FitSGRowsCount(grid, selection);
            return false;
        },
        SnapshotPolicy::Keep);
    // Set only after the edit, when the table has its new row count, and with whatever
    // FitSGRowsCount changed in the selection.
    page->view()->selectGridRange(selection);
}

// Only the current column is passed on, not the whole selection.
void ColumnViewTool::highlightSmallerValues() {
    if (SheetPage* page = window_.activePage())
        app::highlightSmallerValues(window_.workspace(), page->slot(), page->view()->currentGridColumn());
}

void ColumnViewTool::highlightEqualCells(bool clear) {
    SheetPage* page = window_.activePage();
    if (!page)
        return;
    // A negative result means the table was busy and leads to the warning; zero or more passes
    // without a message.
    if (app::highlightEqualCells(window_.workspace(), page->slot(), clear) < 0)
        window_.notifier().show(kTableBusyMessage, MessageKind::Warning);
}

// Calls the same function as the clear button of the fill window, so colours set by hand go
// together with the highlights.
void ColumnViewTool::clearAllHighlights() {
    app::clearAllFill(window_.workspace(), window_.workspace().activeIndex());
}

} // namespace gridora::app::ui
