#pragma once

#include "app/clipboard.h"
#include "app/grid_selection.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPair>
#include <functional>
#include <memory>

class QAction;
class QIcon;
class QToolBar;
class QToolButton;

namespace gridora::app::ui {

class MainWindow;

// Folds a toolbar's overflow (the buttons that did not fit, shown over the window) after a command ran.
void collapseOverflow(QToolBar& toolBar);
class SheetPage;
class SortPanel;

// The commands of the active table that the grid's keys, its context menu and the table toolbar run:
// clipboard and cell-text commands, whole-part selections, inserting and deleting rows and columns,
// column copies, sorting the columns by name and transposing. Ctrl+C, Ctrl+X, Ctrl+V, Shift+Ctrl+V,
// Del and Ctrl+A work while the grid has the focus (the page reads them; the cell editor keeps its own). A
// command that would change a table busy with a long operation is refused with a message.
class TableCommandsUi final : public QObject {
    Q_OBJECT
public:
    explicit TableCommandsUi(MainWindow& window);
    ~TableCommandsUi() override;

    // The commands of the grid's context menu (those not reached only by keys and buttons), in order.
    const QList<QAction*>& gridMenuActions() const { return gridMenuActions_; }
    QToolBar* toolBar() const { return toolBar_; }
    SortPanel* sortPanel() const { return sortPanel_; }
    Clipboard& clipboard() { return *clipboard_; }
    // Tests put a clipboard of their own here.
    void setClipboard(std::unique_ptr<Clipboard> clipboard) { clipboard_ = std::move(clipboard); }

    QAction* copyCellsAction() const { return copyCells_; }
    QAction* cutCellsAction() const { return cutCells_; }
    QAction* pasteCellsAction() const { return pasteCells_; }
    QAction* clearCellsAction() const { return clearCells_; }
    QAction* copyCellsTextAction() const { return copyCellsText_; }
    QAction* copyColumnTextAction() const { return copyColumnText_; }
    QAction* pasteLinesAction() const { return pasteLines_; }
    QAction* pasteValueAction() const { return pasteValue_; }
    QAction* copyForSpreadsheetAction() const { return copyForSpreadsheet_; }
    QAction* pasteFromSpreadsheetAction() const { return pasteFromSpreadsheet_; }
    QAction* selectTableAction() const { return selectTable_; }
    QAction* selectTableWithoutHeaderAction() const { return selectTableWithoutHeader_; }
    QAction* selectRowAction() const { return selectRow_; }
    QAction* selectColumnAction() const { return selectColumn_; }
    QAction* selectColumnWithoutHeaderAction() const { return selectColumnWithoutHeader_; }
    QAction* insertColumnLeftAction() const { return insertColumnLeft_; }
    QAction* insertColumnRightAction() const { return insertColumnRight_; }
    QAction* insertRowAboveAction() const { return insertRowAbove_; }
    QAction* insertRowBelowAction() const { return insertRowBelow_; }
    QAction* deleteColumnAction() const { return deleteColumn_; }
    QAction* deleteRowAction() const { return deleteRow_; }
    QAction* duplicateColumnAction() const { return duplicateColumn_; }
    QAction* copyColumnRightAction() const { return copyColumnRight_; }
    QAction* copyColumnRightSkipEmptyAction() const { return copyColumnRightSkipEmpty_; }
    QAction* copyColumnRightKeepFilledAction() const { return copyColumnRightKeepFilled_; }
    QAction* emptyRightWhereEmptyAction() const { return emptyRightWhereEmpty_; }
    QAction* sortColumnsAction() const { return sortColumns_; }
    QAction* transposeAction() const { return transpose_; }

    // Widens the selection to whole rows of the filled columns (right button on the select-table button).
    void SelectEntireRows();

private:
    QAction* command(const QString& caption, const QIcon& icon, std::function<void()> run, bool changesTable);
    // A toolbar button that runs `main` and offers `menuActions` in its drop-down.
    QToolButton* addGroupButton(QAction* main, const QList<QAction*>& menuActions, const QString& name);
    void buildActions();
    void attachToPage(int slot);
    void updateEnabled();
    // The active page when a changing command may run on it; says why not otherwise.
    SheetPage* editablePage();
    GridSelection selection() const;
    void afterSelection(SheetPage* page, const GridSelection& selection);

    MainWindow& window_;
    std::unique_ptr<Clipboard> clipboard_;
    QList<QAction*> gridMenuActions_;
    QToolBar* toolBar_ = nullptr;
    QList<QAction*> changingActions_;
    SortPanel* sortPanel_ = nullptr;
    QAction* copyCells_ = nullptr;
    QAction* cutCells_ = nullptr;
    QAction* pasteCells_ = nullptr;
    QAction* clearCells_ = nullptr;
    QAction* copyCellsText_ = nullptr;
    QAction* copyColumnText_ = nullptr;
    QAction* pasteLines_ = nullptr;
    QAction* pasteValue_ = nullptr;
    QAction* copyForSpreadsheet_ = nullptr;
    QAction* pasteFromSpreadsheet_ = nullptr;
    QAction* selectTable_ = nullptr;
    QAction* selectTableWithoutHeader_ = nullptr;
    QAction* selectRow_ = nullptr;
    QAction* selectColumn_ = nullptr;
    QAction* selectColumnWithoutHeader_ = nullptr;
    QAction* insertColumnLeft_ = nullptr;
    QAction* insertColumnRight_ = nullptr;
    QAction* insertRowAbove_ = nullptr;
    QAction* insertRowBelow_ = nullptr;
    QAction* deleteColumn_ = nullptr;
    QAction* deleteRow_ = nullptr;
    QAction* duplicateColumn_ = nullptr;
    QAction* copyColumnRight_ = nullptr;
    QAction* copyColumnRightSkipEmpty_ = nullptr;
    QAction* copyColumnRightKeepFilled_ = nullptr;
    QAction* emptyRightWhereEmpty_ = nullptr;
    QAction* sortColumns_ = nullptr;
    QAction* transpose_ = nullptr;
};

} // namespace gridora::app::ui
