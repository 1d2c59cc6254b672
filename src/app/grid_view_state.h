#pragma once

#include "app/highlights.h"
#include "app/row_marks.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <optional>

namespace gridora::app {

// What the grid painter shows besides the cells, shared by every tab's grid: the recorded current cell,
// a table tool's highlighted rows, the navigation window's column, the fill-count captions of the
// header row, and the row marks of each tab. Tools change it through these calls; every change emits
// changed(), on which the visible grid repaints (a deferred repaint, so bulk changes cost one).
class GridViewState : public QObject {
    Q_OBJECT
public:
    explicit GridViewState(QObject* parent = nullptr) : QObject(parent) {}

    // The current cell of the active tab as last recorded; 0 when none.
    int activeRow() const { return activeRow_; }
    int activeColumn() const { return activeColumn_; }
    // Records the current cell; returns whether it differed from the recorded one.
    bool setActiveCell(int col, int row);
    // The painter draws the current-cell lines and frames only for a data cell.
    bool hasActiveCell() const { return activeRow_ >= 1 && activeColumn_ >= 1; }

    // Cleared by a tool that moves the current cell itself and wants no cell-selection handling.
    bool selectCellHandlerEnabled() const { return selectCellHandlerEnabled_; }
    void setSelectCellHandlerEnabled(bool enabled) { selectCellHandlerEnabled_ = enabled; }

    // A table tool's highlighted rows.
    const RowHighlight& highlightedRows() const { return rowHighlight_; }
    void highlightRows(const QList<int>& rows);
    void ResetHighLightedRows();

    // The navigation window's column frame; -1 is none.
    int highlightedColumn() const { return highlightedColumn_; }
    void setHighlightedColumn(int col);

    // The fill-count captions of the header row: [0] for the corner, [c] after the number of column c.
    bool headerCaptionsShown() const { return headerCaptionsShown_; }
    void showHeaderCaptions(const QStringList& captions);
    void hideHeaderCaptions();
    // The caption of a header cell (0 is the corner), when captions are shown and it has one.
    std::optional<QString> headerCaption(int col) const;

    // Ends the row highlight and the header captions (before a tab switch). Returns whether either
    // was on.
    bool ResetSGHighLight();

    // Row marks. They are drawn only while the marked-rows panel is open.
    bool drawSelectedRows() const { return drawSelectedRows_; }
    void setDrawSelectedRows(bool draw);
    const RowMarks* rowMarksOf(int slot) const;
    bool rowIsMarked(int slot, int row) const;
    RowMarks& rowMarks(int slot); // makes the tab's array when it has none
    // Inverts a row's mark; returns the new state.
    bool toggleRowMark(int slot, int row);
    // Forgets the marks of every tab.
    void DisableALLSGOnDrawCell();
    // Announces a change made through rowMarks().
    void notifyRowMarksChanged(int slot);

signals:
    void changed();
    void rowMarksChanged(int slot);

private:
    int activeRow_ = 0;
    int activeColumn_ = 0;
    bool selectCellHandlerEnabled_ = true;
    RowHighlight rowHighlight_;
    int highlightedColumn_ = -1;
    bool headerCaptionsShown_ = false;
    QStringList headerCaptions_;
    bool drawSelectedRows_ = false;
    QHash<int, RowMarks> rowMarks_;
};

} // namespace gridora::app
