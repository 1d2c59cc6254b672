#pragma once

#include "app/grid_interaction.h"

#include <QTableView>
#include <QTimer>

namespace gridora::app {
class GridViewState;
class Workspace;
} // namespace gridora::app

namespace gridora::app::ui {

class CellPictures;
class GridHeaderView;

// The table grid of one tab. Draws, over the cells, what lies on and along the grid lines: a table
// tool's highlighted rows, the navigation window's column frame, the current-row lines and the marked
// rows. Takes over the mouse and wheel the way the program's grids behave: Ctrl-clicks are reported
// instead of changing the selection, the wheel scrolls by one row or column or zooms the column widths
// and never moves the current cell, and dragging a row or column number is reported as a move of the
// data (the numbering itself never reorders). Model (0, 0) is grid cell (1, 1).
class GridView final : public QTableView {
    Q_OBJECT
public:
    GridView(Workspace& workspace, int slot, const GridViewState& state, QWidget* parent = nullptr);

    GridHeaderView* rowNumbers() const { return rowNumbers_; }
    GridHeaderView* columnNumbers() const { return columnNumbers_; }

    // Pictures drawn in cells instead of their text.
    void setCellPictures(const CellPictures* pictures);

    // The current cell in grid numbers; 0, 0 without one.
    int currentGridRow() const;
    int currentGridColumn() const;
    // Makes a grid cell current, alone in the selection.
    void selectGridCell(int col, int row);
    // Selects a rectangle of grid cells; its bottom-right cell becomes the current cell.
    void selectGridRange(const GridSelection& selection);
    // The rectangle around the selected cells in grid numbers; empty without a selection.
    GridSelection selectedGridRange() const;
    // Whether more than one cell is selected.
    bool selectsSeveralCells() const;
    // Scrolls so that the grid row and column are the first in view (as far as the grid lets it); the
    // current cell and the selection stay.
    void scrollToGridPosition(int topRow, int leftCol);
    // The selected rectangle in grid numbers (the current cell when nothing is selected; empty without
    // either).
    GridSelection gridSelection() const;

    // The part of the grid in view, in grid numbers, for the wheel.
    GridViewport gridViewport() const;

    // Whether a repaint is due a second after the last scroll step.
    bool repaintAfterScrollPending() const { return topLeftTimer_.isActive(); }

    // Repaints the cells and the numbering at once, or soon.
    void repaintNow();
    void updateDecorations();

signals:
    void rowNumberCtrlClicked(int row);
    void columnNumberCtrlClicked(int col);
    void dataCellCtrlClicked(int col, int row);
    // Ctrl+Shift+click anywhere but on the numbering.
    void sortPanelRequested();
    void dataCellDoubleClicked(int col, int row);
    // A row or column number dragged from one grid position to another.
    void rowDragged(int from, int to);
    void columnDragged(int from, int to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // Typing never searches the cells for a matching text.
    void keyboardSearch(const QString&) override {}

private:
    void paintLineLayers(QPainter& painter) const;
    void paintCornerCaption(QWidget* corner) const;
    void applyWheelStep(WheelAction action);
    void onSectionMoved(Qt::Orientation orientation, int oldVisual, int newVisual);

    Workspace& workspace_;
    int slot_;
    const GridViewState& state_;
    GridHeaderView* rowNumbers_;
    GridHeaderView* columnNumbers_;
    QWidget* corner_ = nullptr;
    QTimer topLeftTimer_;
    int wheelRemainder_ = 0;
};

} // namespace gridora::app::ui
