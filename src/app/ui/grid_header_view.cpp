/*
 * Adds frames and captions to the numbers that QHeaderView draws, and turns Ctrl-clicks into a
 * signal. What to draw comes from the shared GridViewState at each paint, so the header keeps no
 * copy and has to be repainted after the state changes.
 */
#include "app/ui/grid_header_view.h"

#include "app/grid_view_state.h"
#include "app/ui/grid_colours.h"

#include <QMouseEvent>
#include <QPainter>

namespace gridora::app::ui {

GridHeaderView::GridHeaderView(Qt::Orientation orientation, const GridViewState& state, QWidget* parent)
    : QHeaderView(orientation, parent), state_(state) {}

void GridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    const int index = logicalIndex + 1;
    // A one-pixel outline covers one pixel more than its rectangle's size, so a section 80 wide
    // needs a rectangle of 79 to keep its right edge visible.
    const QRect frame = rect.adjusted(0, 0, -1, -1);
    painter->save();
    painter->setBrush(Qt::NoBrush);
    if (orientation() == Qt::Horizontal) {
        if (state_.highlightedColumn() >= 1 && index == state_.highlightedColumn()) {
            painter->setPen(kColumnHighlightFrame);
            painter->drawRect(frame);
        }
        // Drawn after the blue frame, so green wins where both fall on one column.
        if (state_.hasActiveCell() && index == state_.activeColumn()) {
            painter->setPen(kCurrentHeaderFrame);
            painter->drawRect(frame);
        }
        if (const std::optional<QString> caption = state_.headerCaption(index)) {
            painter->setClipRect(rect);
            painter->setBackgroundMode(Qt::OpaqueMode);
            painter->setBackground(kCaptionBackground);
            painter->setPen(kColumnCaptionText);
            const QRect textRect = rect.adjusted(30, 2, 0, 0);
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, *caption);
        }
    } else if (state_.hasActiveCell() && index == state_.activeRow()) {
        painter->setPen(kCurrentHeaderFrame);
        painter->drawRect(frame);
    }
    painter->restore();
}

void GridHeaderView::mousePressEvent(QMouseEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int section = logicalIndexAt(event->position().toPoint());
        // The index is -1 beyond the last section. The press is still consumed, so QHeaderView
        // starts neither a selection nor a drag.
        if (section >= 0)
            emit ctrlClicked(section + 1);
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

} // namespace gridora::app::ui
