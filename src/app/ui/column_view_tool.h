#pragma once

#include <QObject>

class QAction;

namespace gridora::app::ui {

class MainWindow;
class SheetPage;

// View commands of the active grid: collapsing, expanding and sizing the selected columns (or all of
// them), the jumps to the next empty or filled cell down the current column, shrinking the rows below
// the table, and the comparison highlights of the menu "&Доп функции" with "Убрать всю подсветку".
class ColumnViewTool final : public QObject {
    Q_OBJECT
public:
    explicit ColumnViewTool(MainWindow& window);

    void collapseSelectedColumns();
    void expandSelectedColumns();
    // Sizes columns 1 .. last filled column (all) or the selected ones to their sample texts.
    void AutoWidthColumns(bool autoSizeAll);
    void selectNextEmptyCell();
    void selectNextFilledCell();
    void removeEmptyRowsBelowTable();
    void highlightSmallerValues();
    // With `clear` (Ctrl held when chosen from the menu) the equal pairs are also emptied.
    void highlightEqualCells(bool clear);
    void clearAllHighlights();

    QAction* collapseAction() const { return collapse_; }
    QAction* expandAction() const { return expand_; }
    QAction* autoSizeAction() const { return autoSize_; }
    QAction* autoSizeAllAction() const { return autoSizeAll_; }
    QAction* nextEmptyAction() const { return nextEmpty_; }
    QAction* nextFilledAction() const { return nextFilled_; }
    QAction* fitRowsAction() const { return fitRows_; }
    QAction* smallerValuesAction() const { return smallerValues_; }
    QAction* equalCellsAction() const { return equalCells_; }
    QAction* clearHighlightsAction() const { return clearHighlights_; }

private:
    void setSelectedColumnsWidth(int width);

    MainWindow& window_;
    QAction* collapse_;
    QAction* expand_;
    QAction* autoSize_;
    QAction* autoSizeAll_;
    QAction* nextEmpty_;
    QAction* nextFilled_;
    QAction* fitRows_;
    QAction* smallerValues_;
    QAction* equalCells_;
    QAction* clearHighlights_;
};

} // namespace gridora::app::ui
