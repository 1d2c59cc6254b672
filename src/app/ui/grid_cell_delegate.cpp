#include "app/ui/grid_cell_delegate.h"

#include "app/ui/grid_colours.h"

#include "app/highlights.h"
#include "app/workspace.h"

#include <QPainter>

namespace gridora::app::ui {

namespace {

// A cell shows one line; no column is wide enough for more characters than this.
constexpr int kShownCharacters = 400;

} // namespace

GridCellDelegate::GridCellDelegate(Workspace& workspace, int slot, QObject* parent)
    : QStyledItemDelegate(parent), workspace_(workspace), slot_(slot) {}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = CellDisplayLine(option->text, kShownCharacters);
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (!workspace_.isAlive(slot_))
        return;
    const Sheet& sheet = workspace_.sheet(slot_);
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const std::optional<Rgb> mark = CellMarkColour(sheet, col, row);
    if (!mark) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QColor colour(mark->r, mark->g, mark->b);
    const QRect& r = option.rect;
    painter->save();
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(r, kMarkedSelectedBorder);
        painter->fillRect(r.adjusted(3, 3, -3, -3), colour);
    } else {
        painter->fillRect(r, colour);
    }
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->setFont(option.font);
    const QString text = CellDisplayLine(sheet.grid.cellAtColRow(col, row), kMarkedCellTextLimit);
    painter->drawText(r.adjusted(5, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

} // namespace gridora::app::ui
