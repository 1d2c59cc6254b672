#pragma once

#include <QToolBar>

class QAction;
class QLabel;
class QPushButton;

namespace gridora::app::ui {

class MainWindow;

// The marked-rows panel: a bar below the grid that marks and unmarks the selected rows, walks from one
// marked row to the next, deletes the marked rows in one step and counts the marks of the active tab.
// Its toolbar button, its grid menu item and the first Ctrl+click on a data cell open it; closing it
// forgets the marks of every tab. The marks are drawn only while it is open.
class RowMarksPanel final : public QToolBar {
    Q_OBJECT
public:
    explicit RowMarksPanel(MainWindow& window);

    QAction* toggleAction() const { return toggle_; }
    QAction* menuAction() const { return menuItem_; }
    QLabel* counterLabel() const { return counter_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* markButton() const { return mark_; }
    QPushButton* unmarkButton() const { return unmark_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }

    // Opens the panel, or closes it when it is open.
    void N59Click();
    void openPanel();
    void closePanel();
    // Sets the rows of the active grid's selection marked or unmarked.
    void markSelection(bool marked);
    void deleteMarked();
    void resetMarks();
    // Selects the next (previous) marked row after (before) the current row.
    void goToMarked(bool forward);

private:
    // Gives the active tab its marks (one entry per grid row) when it has none, while the panel is open.
    void CreateSelectedRowsArrayRange();
    void ReCountSelectedRows();
    QPushButton* addButton(const QString& caption);

    MainWindow& window_;
    QAction* toggle_;
    QAction* menuItem_;
    QLabel* counter_;
    QPushButton* close_;
    QPushButton* mark_;
    QPushButton* unmark_;
    QPushButton* delete_;
    QPushButton* reset_;
    QPushButton* previous_;
    QPushButton* next_;
};

} // namespace gridora::app::ui
