#pragma once

#include <QStyledItemDelegate>

namespace gridora::app {
class Workspace;
}

namespace gridora::app::ui {

// Paints the cells of one tab's grid: the platform's cell drawing, and over it the cell's colour mark.
// A marked cell is filled with its colour (inside a 3-pixel blue border when selected) and shows the
// start of its text on one line in the normal text colour.
class GridCellDelegate final : public QStyledItemDelegate {
public:
    GridCellDelegate(Workspace& workspace, int slot, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Workspace& workspace_;
    int slot_;
};

} // namespace gridora::app::ui
