#pragma once

#include <QHeaderView>

namespace gridora::app {
class GridViewState;
}

namespace gridora::app::ui {

// The numbering row or column of a tab's grid. Over the numbers it draws the green frame of the
// current row or column, the navigation window's column frame and the fill-count captions. A Ctrl-click
// on a number is reported instead of selecting; dragging a number moves the row or column.
class GridHeaderView final : public QHeaderView {
    Q_OBJECT
public:
    GridHeaderView(Qt::Orientation orientation, const GridViewState& state, QWidget* parent = nullptr);

signals:
    // The grid row or column number (1 for the first) of a Ctrl-clicked section.
    void ctrlClicked(int index);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const GridViewState& state_;
};

} // namespace gridora::app::ui
