/*
 * Presents one workspace slot as a table and translates between Qt's indexes, which start at 0,
 * and grid numbers, which start at 1 because 0 is the numbering row or column. Cells are painted
 * by the delegate and numbers by the two header views, and paintEvent then lays the row and column
 * lines over the cells. Mouse input becomes selection changes or signals, and wheel input passes
 * through decideWheelAction before it scrolls or resizes. A dragged header section is put back and
 * only reported, so visual and model order stay the same, which the index arithmetic here relies
 * on.
 */
#include "app/ui/grid_view.h"

#include "app/grid_primitives.h"
#include "app/grid_view_state.h"
#include "app/ui/grid_cell_delegate.h"
#include "app/ui/grid_colours.h"
#include "app/ui/grid_header_view.h"
#include "app/workspace.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <cstdlib>

namespace gridora::app::ui {

namespace {

// Qt gives wheel angles in eighths of a degree, and a usual notch turns 15 degrees: 15 * 8 = 120.
constexpr int kWheelNotch = 120;
constexpr int kTopLeftRepaintDelayMs = 1000;

} // namespace

GridView::GridView(Workspace& workspace, int slot, const GridViewState& state, QWidget* parent)
    : QTableView(parent), workspace_(workspace), slot_(slot), state_(state),
      rowNumbers_(new GridHeaderView(Qt::Vertical, state, this)),
      columnNumbers_(new GridHeaderView(Qt::Horizontal, state, this)) {
    setVerticalHeader(rowNumbers_);
    setHorizontalHeader(columnNumbers_);
    setItemDelegate(new GridCellDelegate(workspace, slot, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // In this mode a scroll bar's value is a row or column index, not a pixel offset.
    // scrollToGridPosition and applyWheelStep depend on that.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone); // texts are clipped at the cell's edge, as in any string grid
    setTabKeyNavigation(false);

    for (GridHeaderView* header : {rowNumbers_, columnNumbers_}) {
        header->setSectionsClickable(true);
        header->setSectionsMovable(true);
        header->setHighlightSections(false);
        header->setSectionResizeMode(QHeaderView::Interactive);
    }
    columnNumbers_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rowNumbers_->setDefaultAlignment(Qt::AlignCenter);

    connect(rowNumbers_, &GridHeaderView::ctrlClicked, this, &GridView::rowNumberCtrlClicked);
    connect(columnNumbers_, &GridHeaderView::ctrlClicked, this, &GridView::columnNumberCtrlClicked);
    connect(rowNumbers_, &QHeaderView::sectionMoved, this,
            [this](int, int from, int to) { onSectionMoved(Qt::Vertical, from, to); });
    connect(columnNumbers_, &QHeaderView::sectionMoved, this,
            [this](int, int from, int to) { onSectionMoved(Qt::Horizontal, from, to); });

    // Scrolling repaints the grid once more a second after it stopped.
    topLeftTimer_.setSingleShot(true);
    // start() on a running timer begins the wait again, so scroll steps 100 ms apart lead to a
    // single repaint, 1000 ms after the last of them.
    topLeftTimer_.setInterval(kTopLeftRepaintDelayMs);
    connect(&topLeftTimer_, &QTimer::timeout, this, [this] { viewport()->update(); });
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, &topLeftTimer_, qOverload<>(&QTimer::start));

    // The corner button carries the corner's fill-count caption.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    // QTableView has no accessor for this button, so it is looked up among the direct children. If
    // none is found the pointer stays null and the repaint methods leave it out.
    if (corner_)
        corner_->installEventFilter(this);
}

// Returns 0 when there is no current cell, a value no data row can have.
int GridView::currentGridRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int GridView::currentGridColumn() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : 0;
}

void GridView::setCellPictures(const CellPictures* pictures) {
    // The cast is unchecked and holds because the constructor installs a GridCellDelegate; a
    // delegate of another type must not be set on this view.
    static_cast<GridCellDelegate*>(itemDelegate())->setCellPictures(pictures);
}

void GridView::selectGridCell(int col, int row) {
    // The arguments come column first, the model wants the row first. Numbers outside the table
    // give an invalid index, and the selection then stays as it is.
    const QModelIndex at = model()->index(row - 1, col - 1);
    if (at.isValid())
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
}

void GridView::selectGridRange(const GridSelection& s) {
    if (s.isEmpty())
        return;
    const QModelIndex topLeft = model()->index(s.top - 1, s.left - 1);
    const QModelIndex bottomRight = model()->index(s.bottom - 1, s.right - 1);
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // NoUpdate moves the current cell without touching the selection, and the next call replaces
    // the selection with the whole block. The bottom right cell ends up as the current one.
    selectionModel()->setCurrentIndex(bottomRight, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(topLeft, bottomRight), QItemSelectionModel::ClearAndSelect);
}

// Returns the smallest rectangle around all selected ranges: columns 2 to 3 in rows 1 to 4
// together with column 5 in rows 2 to 6 give columns 2 to 5, rows 1 to 6. With nothing selected
// the result is empty; the current cell is not used in its place.
GridSelection GridView::selectedGridRange() const {
    GridSelection s;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (s.isEmpty()) {
            s = {range.left() + 1, range.top() + 1, range.right() + 1, range.bottom() + 1};
            continue;
        }
        s.left = std::min(s.left, range.left() + 1);
        s.top = std::min(s.top, range.top() + 1);
        s.right = std::max(s.right, range.right() + 1);
        s.bottom = std::max(s.bottom, range.bottom() + 1);
    }
    return s;
}

void GridView::scrollToGridPosition(int topRow, int leftCol) {
    // QScrollBar limits the value to its range, so a position past the end scrolls as far as it
    // can.
    verticalScrollBar()->setValue(topRow - 1);
    horizontalScrollBar()->setValue(leftCol - 1);
}

bool GridView::selectsSeveralCells() const {
    qint64 cells = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // Widened before multiplying, since a large block can exceed 32 bits: 100000 rows by 50000
        // columns are 5000000000 cells.
        cells += qint64(range.width()) * range.height();
        if (cells > 1)
            return true;
    }
    return false;
}

GridSelection GridView::gridSelection() const {
    GridSelection s;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (s.isEmpty()) {
            s = {range.left() + 1, range.top() + 1, range.right() + 1, range.bottom() + 1};
            continue;
        }
        s = {std::min(s.left, range.left() + 1), std::min(s.top, range.top() + 1),
             std::max(s.right, range.right() + 1), std::max(s.bottom, range.bottom() + 1)};
    }
    // Here the current cell stands in for a missing selection, which is the difference from
    // selectedGridRange. The result is empty only when there is no current cell either.
    if (s.isEmpty() && currentIndex().isValid())
        s = {currentGridColumn(), currentGridRow(), currentGridColumn(), currentGridRow()};
    return s;
}

GridViewport GridView::gridViewport() const {
    GridViewport v;
    // The counts include the numbering column and row, so a model of 10 columns gives 11.
    v.colCount = model()->columnCount() + 1;
    v.rowCount = model()->rowCount() + 1;
    const int width = viewport()->width();
    const int height = viewport()->height();
    // columnAt and rowAt return -1 when no section lies at that point, as in an empty table; the
    // first one is then assumed.
    const int leftModel = std::max(columnAt(0), 0);
    const int topModel = std::max(rowAt(0), 0);
    v.leftCol = leftModel + 1;
    v.topRow = topModel + 1;
    // Counts only columns that fit entirely: with columns of 100 pixels and a view of 250, two are
    // counted and the half-shown third is not.
    for (int c = leftModel; c < v.colCount - 1; ++c) {
        if (columnViewportPosition(c) + columnWidth(c) > width)
            break;
        ++v.visibleCols;
    }
    for (int r = topModel; r < v.rowCount - 1; ++r) {
        if (rowViewportPosition(r) + rowHeight(r) > height)
            break;
        ++v.visibleRows;
    }
    return v;
}

void GridView::repaintNow() {
    // repaint() draws before it returns, whereas update() in updateDecorations only queues a paint
    // event and lets several requests merge into one.
    viewport()->repaint();
    rowNumbers_->viewport()->repaint();
    columnNumbers_->viewport()->repaint();
    if (corner_)
        corner_->repaint();
}

void GridView::updateDecorations() {
    viewport()->update();
    rowNumbers_->viewport()->update();
    columnNumbers_->viewport()->update();
    if (corner_)
        corner_->update();
}

void GridView::paintEvent(QPaintEvent* event) {
    // The base class paints the cells first; lines drawn before it would be covered. Its own
    // painter has ended by the time the next one opens on the same viewport.
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    paintLineLayers(painter);
}

// Everything here is drawn per visible row or column, never per row of the table.
void GridView::paintLineLayers(QPainter& painter) const {
    if (!workspace_.isAlive(slot_) || !model())
        return;
    const int rows = model()->rowCount();
    const int cols = model()->columnCount();
    if (rows == 0 || cols == 0)
        return;
    const int top = std::max(rowAt(0), 0);
    int bottom = rowAt(viewport()->height() - 1);
    // rowAt gives -1 when the rows end above the bottom edge, so the last row is the lowest in
    // view. The columns are treated the same way below.
    if (bottom < 0)
        bottom = rows - 1;
    const int left = std::max(columnAt(0), 0);
    int right = columnAt(viewport()->width() - 1);
    if (right < 0)
        right = cols - 1;
    // Lines run from the first data column's left edge over the grid line right of the last one.
    const int x0 = columnViewportPosition(left);
    const int x1 = columnViewportPosition(right) + columnWidth(right) - 1;

    const RowHighlight& highlighted = state_.highlightedRows();
    const bool drawMarks = state_.drawSelectedRows() && state_.rowMarksOf(slot_);
    // Grid rows start at 1, so -1 matches none of them and no active line is drawn.
    const int activeRow = state_.hasActiveCell() ? state_.activeRow() : -1;
    const int frameColumn = state_.highlightedColumn();
    // frameColumn counts from 1 while left and right are model indexes, hence the - 1 in the
    // comparisons.
    const bool frameInView = frameColumn >= 1 && frameColumn - 1 >= left && frameColumn - 1 <= right;
    const int frameX = frameInView ? columnViewportPosition(frameColumn - 1) : 0;
    const int frameW = frameInView ? columnWidth(frameColumn - 1) - 1 : 0;

    auto line = [&painter](const QColor& colour, int xa, int xb, int y) {
        painter.setPen(colour);
        painter.drawLine(xa, y, xb, y);
    };
    for (int r = top; r <= bottom; ++r) {
        const int gridRow = r + 1;
        // Each kind of line has its own offset, so that one row can show several. For a row at y =
        // 40 with height 20, yEnd is 59: the highlight takes 40, 41, 57 and 58, the mark 42 and
        // 56, and the active row 39 and 59, which are the grid lines above and below it.
        const int y = rowViewportPosition(r);
        const int yEnd = y + rowHeight(r) - 1; // the grid line below the row
        if (highlighted.isOn() && highlighted.contains(gridRow)) {
            line(kRowHighlightOuter, x0, x1, y);
            line(kRowHighlightOuter, x0, x1, yEnd - 1);
            line(kRowHighlightInner, x0, x1, y + 1);
            line(kRowHighlightInner, x0, x1, yEnd - 2);
        }
        if (frameInView) {
            painter.setPen(kColumnHighlightFrame);
            painter.setBrush(Qt::NoBrush);
            // The outline stops short of the grid lines: in a column of 80 pixels frameW is 79,
            // and a rectangle of width 78 covers pixels 0 to 78.
            painter.drawRect(frameX, y, frameW - 1, yEnd - y - 1);
        }
        if (gridRow == activeRow) {
            line(kCurrentRowLine, x0, x1, y - 1);
            line(kCurrentRowLine, x0, x1, yEnd);
        }
        if (drawMarks && state_.rowIsMarked(slot_, gridRow)) {
            line(kMarkedRowLine, x0, x1, y + 2);
            line(kMarkedRowLine, x0, x1, yEnd - 3);
        }
    }
}

void GridView::paintCornerCaption(QWidget* corner) const {
    // Number 0 stands for the corner, as data columns start at 1.
    const std::optional<QString> caption = state_.headerCaption(0);
    if (!caption)
        return;
    QPainter painter(corner);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(kCaptionBackground);
    painter.setPen(kCornerCaptionText);
    painter.drawText(corner->rect().adjusted(3, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     *caption);
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == corner_ && event->type() == QEvent::Paint) {
        // Let the button paint itself first, then write the caption over it.
        static_cast<QObject*>(corner_)->event(event);
        // The call above went straight to the button's event(), which does not run event filters,
        // so it cannot come back here. Returning true keeps the button from being painted a second
        // time over the caption.
        paintCornerCaption(corner_);
        return true;
    }
    if (watched == corner_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // Ctrl+Shift+click on the corner asks for the sort panel; a Ctrl-click there does nothing.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A consumed press never pushes the button down, so the click by which QTableView selects
        // the whole table does not follow.
        if (mouse->modifiers() & Qt::ControlModifier) {
            if (mouse->modifiers() & Qt::ShiftModifier && event->type() == QEvent::MouseButtonPress)
                emit sortPanelRequested();
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void GridView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl is tested before the button, so a Ctrl press with the right button also takes this
    // path.
    if (mods & Qt::ControlModifier) {
        if (mods & Qt::ShiftModifier) {
            emit sortPanelRequested();
        } else if (at.isValid()) {
            // The cell becomes current before the signal goes out, so receivers that ask the view
            // for its current cell get the clicked one.
            selectGridCell(at.column() + 1, at.row() + 1);
            emit dataCellCtrlClicked(at.column() + 1, at.row() + 1);
        }
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        // A block of cells stays selected for the context menu; a single cell moves to the click.
        if (at.isValid() && !selectsSeveralCells())
            selectGridCell(at.column() + 1, at.row() + 1);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // The position is tested as well as the current cell, because a double click on the empty area
    // beyond the table can leave an earlier cell current.
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid() &&
        currentGridRow() >= 1 && currentGridColumn() >= 1)
        emit dataCellDoubleClicked(currentGridColumn(), currentGridRow());
}

void GridView::wheelEvent(QWheelEvent* event) {
    event->accept();
    const QPoint delta = event->angleDelta();
    // Fine-grained wheels and touchpads send parts of a notch, which add up across events: three
    // deltas of 50 make 150, giving one step and leaving 30. The horizontal delta is used when the
    // vertical one is 0.
    wheelRemainder_ += delta.y() != 0 ? delta.y() : delta.x();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // One event can hold several notches: -240 gives two downward steps. The viewport is read
    // again for each step because the step before may have scrolled or resized it.
    while (std::abs(wheelRemainder_) >= kWheelNotch) {
        const bool down = wheelRemainder_ < 0;
        wheelRemainder_ += down ? kWheelNotch : -kWheelNotch;
        applyWheelStep(
            decideWheelAction(down, mods & Qt::ShiftModifier, mods & Qt::ControlModifier, gridViewport()));
    }
}

void GridView::applyWheelStep(WheelAction action) {
    switch (action) {
    case WheelAction::None:
        return;
    case WheelAction::ScrollRowDown:
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
        return;
    case WheelAction::ScrollRowUp:
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
        return;
    case WheelAction::ScrollColumnRight:
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
        return;
    case WheelAction::ScrollColumnLeft:
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 1);
        return;
    case WheelAction::NarrowColumns:
    case WheelAction::WidenColumns: {
        const int cols = model()->columnCount();
        QList<int> widths(cols + 1, 0); // index 0 is the numbering column, which keeps its width
        for (int c = 0; c < cols; ++c)
            widths[c + 1] = columnWidth(c);
        const int step = action == WheelAction::NarrowColumns ? -kWheelWidthStep : kWheelWidthStep;
        // The new widths are worked out in the list, and only columns whose width really changed
        // are set, which spares the header needless resizing.
        ResizeSGColWidths(widths, 1, step, gridViewport().leftCol);
        for (int c = 0; c < cols; ++c)
            if (widths[c + 1] != columnWidth(c))
                setColumnWidth(c, widths[c + 1]);
        return;
    }
    }
}

void GridView::onSectionMoved(Qt::Orientation orientation, int oldVisual, int newVisual) {
    // The numbering stays in order: the header's own move is taken back and the data move instead.
    GridHeaderView* header = orientation == Qt::Vertical ? rowNumbers_ : columnNumbers_;
    {
        // moveSection emits sectionMoved itself, and unblocked it would call this method again.
        // For row 5 dropped at place 2 the arguments are 4 and 1: moving 1 back to 4 restores the
        // order, and rowDragged(5, 2) is sent.
        const QSignalBlocker block(header);
        header->moveSection(newVisual, oldVisual);
    }
    if (orientation == Qt::Vertical)
        emit rowDragged(oldVisual + 1, newVisual + 1);
    else
        emit columnDragged(oldVisual + 1, newVisual + 1);
}

} // namespace gridora::app::ui
