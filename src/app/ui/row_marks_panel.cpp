/*
 * Builds the marked-rows bar and turns its buttons, its toggle action and its grid menu item into
 * changes of the active tab's row marks. The panel holds only widgets: the marks live in the
 * window's GridViewState, looked up by tab slot. Marking, deleting and resetting change the marks
 * and then call notifyRowMarksChanged(), while the counter is recounted on the state's
 * rowMarksChanged signal and when another tab becomes active. A tab gets its marks only when it
 * needs them while the panel is open, so a tab may have none.
 */
#include "app/ui/row_marks_panel.h"
#include "app/ui/command_icons.h"

#include "app/grid_view_state.h"
#include "app/row_mark_commands.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/table_commands_ui.h"
#include "app/workspace.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace gridora::app::ui {

RowMarksPanel::RowMarksPanel(MainWindow& window)
    : QToolBar(QStringLiteral("Отмеченные строки"), &window), window_(window) {
    setObjectName(QStringLiteral("rowMarksPanel"));
    setMovable(false);
    close_ = addButton(QStringLiteral("Закрыть"));
    mark_ = addButton(QStringLiteral("Отметить выделенные"));
    unmark_ = addButton(QStringLiteral("Снять отметку с выделенных"));
    delete_ = addButton(QStringLiteral("Удалить отмеченные строки"));
    reset_ = addButton(QStringLiteral("Сброс"));
    previous_ = addButton(QStringLiteral("<"));
    previous_->setToolTip(QStringLiteral("Перейти к предыдущей отмеченной строке"));
    next_ = addButton(QStringLiteral(">"));
    next_->setToolTip(QStringLiteral("Перейти к следующей отмеченной строке"));
    connect(close_, &QPushButton::clicked, this, &RowMarksPanel::closePanel);
    connect(delete_, &QPushButton::clicked, this, &RowMarksPanel::deleteMarked);
    connect(reset_, &QPushButton::clicked, this, &RowMarksPanel::resetMarks);
    // The signal clicked carries a bool of its own (the checked state); the lambda drops it and
    // passes the wanted mark instead.
    connect(mark_, &QPushButton::clicked, this, [this] { markSelection(true); });
    connect(unmark_, &QPushButton::clicked, this, [this] { markSelection(false); });
    connect(previous_, &QPushButton::clicked, this, [this] { goToMarked(false); });
    connect(next_, &QPushButton::clicked, this, [this] { goToMarked(true); });
    counter_ = new QLabel(markedRowsCounterText(0), this);
    addWidget(counter_);

    // Below the grid: opening the panel (on the first Ctrl+click) leaves the rows where they are, so a
    // quick second click still lands on the row it aims at.
    window.addToolBar(Qt::BottomToolBarArea, this);
    hide();

    toggle_ = new QAction(QStringLiteral("отметка/маркировка строк (Ctrl+Click)"), this);
    toggle_->setObjectName(QStringLiteral("rowMarksButton"));
    toggle_->setIcon(gridPictureIcon(GridPicture::MarkRows));
    toggle_->setCheckable(true);
    // Only a user's action emits triggered, setChecked() does not, so openPanel() and closePanel()
    // can set the check mark without toggling the panel again.
    connect(toggle_, &QAction::triggered, this, [this] { N59Click(); });
    window.tableCommands().toolBar()->addAction(toggle_);

    menuItem_ =
        new QAction(QStringLiteral("Выбрать несколько строк для удаления (Ctrl+Click по строкам)"), this);
    connect(menuItem_, &QAction::triggered, this, &RowMarksPanel::N59Click);
    window.addGridMenuAction(menuItem_);

    // The first Ctrl+click on a data cell opens the panel (the page marks the row itself).
    connect(&window, &MainWindow::rowMarksPanelRequested, this, &RowMarksPanel::openPanel);
    GridViewState& state = window.gridViewState();
    connect(&state, &GridViewState::rowMarksChanged, this, [this] { ReCountSelectedRows(); });
    // A tab activated while the panel is open may have no marks yet: they are created before the
    // counter reads them.
    connect(&window.workspace(), &Workspace::activeChanged, this, [this] {
        CreateSelectedRowsArrayRange();
        ReCountSelectedRows();
    });
}

QPushButton* RowMarksPanel::addButton(const QString& caption) {
    auto* button = new QPushButton(caption, this);
    addWidget(button);
    return button;
}

void RowMarksPanel::N59Click() {
    // isHidden() speaks of the panel itself; isVisible() would also be false while the main window
    // is not on screen.
    if (!isHidden())
        closePanel();
    else
        openPanel();
}

void RowMarksPanel::openPanel() {
    // The panel must be shown first: CreateSelectedRowsArrayRange() does nothing while it is
    // hidden.
    show();
    toggle_->setChecked(true);
    window_.gridViewState().setDrawSelectedRows(true);
    CreateSelectedRowsArrayRange();
    ReCountSelectedRows();
}

void RowMarksPanel::closePanel() {
    GridViewState& state = window_.gridViewState();
    state.setDrawSelectedRows(false);
    state.DisableALLSGOnDrawCell();
    hide();
    toggle_->setChecked(false);
    ReCountSelectedRows();
}

void RowMarksPanel::CreateSelectedRowsArrayRange() {
    const Workspace& ws = window_.workspace();
    const int slot = ws.activeIndex();
    if (isHidden() || !ws.isAlive(slot))
        return;
    RowMarks& marks = window_.gridViewState().rowMarks(slot);
    // Marks that exist already are kept; only an empty set is stretched to the grid's row count.
    if (marks.isEmpty())
        marks.extendTo(ws.sheet(slot).grid().rowCount());
}

void RowMarksPanel::ReCountSelectedRows() {
    const Workspace& ws = window_.workspace();
    // A tab without marks, or no active tab, gives a null pointer here and the counter shows zero.
    const RowMarks* marks = window_.gridViewState().rowMarksOf(ws.activeIndex());
    counter_->setText(markedRowsCounterText(marks ? marks->count() : 0));
}

void RowMarksPanel::markSelection(bool marked) {
    SheetPage* page = window_.activePage();
    if (!page)
        return;
    const GridSelection selection = page->view()->selectedGridRange();
    if (selection.isEmpty())
        return;
    const int slot = window_.workspace().activeIndex();
    CreateSelectedRowsArrayRange();
    GridViewState& state = window_.gridViewState();
    state.rowMarks(slot).setRange(selection.top, selection.bottom, marked);
    state.notifyRowMarksChanged(slot);
}

void RowMarksPanel::deleteMarked() {
    Workspace& ws = window_.workspace();
    const int slot = ws.activeIndex();
    if (!ws.isAlive(slot))
        return;
    // A busy tab is refused with a warning before its marks or rows are touched.
    if (ws.isBusy(slot)) {
        window_.notifier().show(kTableBusyMessage, MessageKind::Warning);
        return;
    }
    CreateSelectedRowsArrayRange();
    GridViewState& state = window_.gridViewState();
    // The button is off while the rows are being deleted, so a press handled during that time
    // cannot start a second deletion.
    delete_->setEnabled(false);
    deleteMarkedRows(ws, slot, state.rowMarks(slot), window_.notifier());
    delete_->setEnabled(true);
    state.notifyRowMarksChanged(slot);
}

void RowMarksPanel::resetMarks() {
    const int slot = window_.workspace().activeIndex();
    GridViewState& state = window_.gridViewState();
    // Without marks there is nothing to clear, and no change is announced.
    if (!state.rowMarksOf(slot))
        return;
    state.rowMarks(slot).unmarkAll();
    state.notifyRowMarksChanged(slot);
}

void RowMarksPanel::goToMarked(bool forward) {
    SheetPage* page = window_.activePage();
    const RowMarks* marks = window_.gridViewState().rowMarksOf(window_.workspace().activeIndex());
    if (!page || !marks)
        return;
    const int current = page->view()->currentGridRow();
    const int row = forward ? marks->nextMarked(current) : marks->previousMarked(current);
    // Row 0 is the grid's own heading row, so in a grid of 10 rows only 1 to 9 are accepted. A
    // result outside that range leaves the selection where it is.
    if (row >= 1 && row < window_.workspace().sheet(window_.workspace().activeIndex()).grid().rowCount())
        page->SelectSGRow2(row);
}

} // namespace gridora::app::ui
