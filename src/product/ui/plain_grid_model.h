#pragma once

#include "app/grid.h"

#include <QAbstractTableModel>

namespace gridora::product::ui {

// A table view's model of a grid a window holds itself (not a tab's): model (0, 0) is grid cell (1, 1),
// the grid's numbering is the view's headers, and cells are read only when drawn.
class PlainGridModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PlainGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    const app::Grid& grid() const { return grid_; }
    void setGrid(app::Grid grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    app::Grid grid_;
};

} // namespace gridora::product::ui
