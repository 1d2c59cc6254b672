#pragma once

#include "app/grid_sort.h"

#include <QFrame>
#include <QList>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace gridora::app::ui {

class MainWindow;

// The sort panel: floats over the main window beside the current cell, sorts the active table's rows by
// a key column in one of its modes, and says which rows the result's selection took. Its toolbar button
// and Ctrl+Shift+click open it; Esc, its close button and the toolbar button hide it. The row range of
// the last sort is shared by all tabs.
class SortPanel final : public QFrame {
    Q_OBJECT
public:
    explicit SortPanel(MainWindow& window);

    // What the title mode compares with; without it, that mode does nothing.
    void setTitleMatcher(TitleMatcherFactory matcher) { titleMatcher_ = std::move(matcher); }

    QAction* toggleAction() const { return toggle_; }
    QSpinBox* columnField() const { return column_; }
    QSpinBox* startRowField() const { return startRow_; }
    QLineEdit* valueField() const { return value_; }
    QPushButton* sortButton() const { return sort_; }
    QPushButton* rangeSortButton() const { return rangeSort_; }
    QPushButton* helpButton() const { return help_; }
    QLabel* rangeLabel() const { return rangeLabel_; }
    QRadioButton* modeButton(SortMode mode) const { return modes_.at(int(mode) - 1); }
    SortMode mode() const;
    const SortRange& lastRange() const { return range_; }

    // Shows the panel beside cell (col, row) of the active grid with its column and start row filled in.
    void SETPanel7Pos(int col, int row);
    // The toolbar button: opens the panel beside the current cell, or hides it.
    void toggle();
    // Sorts the active table: from the start row, or within the last sort's result.
    void runSort(bool usePrevRange);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    MainWindow& window_;
    TitleMatcherFactory titleMatcher_;
    SortRange range_;
    QSpinBox* column_;
    QSpinBox* startRow_;
    QList<QRadioButton*> modes_;
    QLineEdit* value_;
    QPushButton* sort_;
    QPushButton* rangeSort_;
    QPushButton* help_;
    QLabel* rangeLabel_;
    QAction* toggle_;
};

} // namespace gridora::app::ui
