#pragma once

#include "app/grid_keys.h"

#include <QPoint>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QMenu;
class QsciScintilla;
class QSplitter;

namespace gridora::app {
class GridViewState;
class Workspace;
} // namespace gridora::app

namespace gridora::app::ui {

class GridView;
class SheetTableModel;

// The page of one tab: the cell editor above the grid view, with a splitter between them so the editor
// can be dragged taller. Selecting a cell loads it into the editor (and grows the grid at its last row
// or column); typing in the editor writes the cell through the workspace's edit frame. While the tab is
// busy with a long operation, the editor takes no typing and the page's edits are refused. The tools that
// follow the current cell or take part in the grid's clicks are reached through the signals.
class SheetPage final : public QWidget {
    Q_OBJECT
public:
    SheetPage(Workspace& workspace, int slot, GridViewState& state, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    GridView* view() const { return view_; }
    QsciScintilla* editor() const { return editor_; }
    QSplitter* splitter() const { return splitter_; }
    SheetTableModel* model() const { return model_; }

    // The editor's text becomes the current cell's (empty without a current cell); enables it.
    void loadeditcelltext();
    // Detach and reattach the editor around bulk edits of the table.
    void disableeditcelltext();
    void enableeditcelltext();

    // Records the grid's current cell as the one the painter marks.
    void ObtainCurrentRowAndColumnValues();
    // F6 in the editor: in column 2, keeps only the caret's line of the cell and of column 1 beside it.
    void MakeSelectSEString();
    // Whole-row and whole-column selections of the filled part, loaded into the editor.
    void SelectSGRow(int row);
    void SelectSGRow2(int row); // also scrolls the row into view
    void SelectSGColumn(int col, bool selectHeaderCell);

    // Asked on a double click with the clicked column: true when a tool window took the column, in
    // which case the editor does not take the focus.
    void setColumnTaker(std::function<bool(int col)> taker) { columnTaker_ = std::move(taker); }

    // The cell editor's context menu: its own editing commands, then what the tools add. The caller owns
    // it.
    QMenu* createEditorMenu();
    // Enter or Backspace in the grid: with several cells selected asks for the set-text window (the
    // editor takes the focus when it closes), otherwise puts the editor's caret at the end of its text
    // and gives it the focus.
    void enterEditor();
    // Selects the next empty (or filled) cell below the current one in its column, scrolled into view
    // and loaded into the editor; nothing when there is none.
    void selectNextCellInColumn(bool filled);
    // A typing key in the grid: the character goes to the end of the current cell's text through the
    // editor, which then takes the focus, so further typing continues there.
    void typeIntoCurrentCell(const QString& character);
    // Runs what a key does in the grid (see grid_keys.h); the clipboard and selection commands are
    // announced through gridCommandKey.
    void runGridKey(GridKeyCommand command, const QString& typed = {});

signals:
    // A cell of this tab was selected (by the mouse, the keyboard or a command), in grid numbers.
    void currentCellChanged(int slot, int col, int row);
    // The first Ctrl-click on a data cell asks for the marked-rows panel.
    void rowMarksPanelRequested();
    // Ctrl+Shift+click: the sort panel opens or moves beside the current cell.
    void sortPanelRequested(int col, int row);
    // Ctrl+1 .. Ctrl+9 in the editor: the quick paste of that number, 0-based.
    void quickPasteRequested(int index);
    // A command of this page was refused because the tab is busy with a long operation.
    void refusedWhileBusy();
    // Enter or Backspace in the grid while several cells are selected: the set-text window is wanted.
    void setTextRequested(int slot);
    // The cell editor's context menu is being built: tools add their items to `menu`.
    void editorMenuRequested(QMenu* menu);
    // Ctrl+C, Ctrl+V, Shift+Ctrl+V, Ctrl+X, Delete or Ctrl+A in the grid, by the physical key.
    void gridCommandKey(gridora::app::GridKeyCommand command);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCurrentCellChanged();
    bool handleGridKey(QKeyEvent* key, bool shortcutOverride);
    void writeEditorTextToCell();
    void refreshEditorText();
    void setEditorText(const QString& text);
    void onDataCellCtrlClicked(int col, int row);
    void onDataCellDoubleClicked(int col, int row);
    void moveRowData(int from, int to);
    void moveColumnData(int from, int to);

    Workspace& workspace_;
    int slot_;
    GridViewState& state_;
    SheetTableModel* model_;
    QsciScintilla* editor_;
    GridView* view_;
    QSplitter* splitter_;
    std::function<bool(int)> columnTaker_;
    bool loadingEditor_ = false;
    bool editSnapshotTaken_ = false;    // the undo snapshot of the cell being typed in
    bool inKeystroke_ = false;          // the editor is handling a key passed on by the page
    bool keystrokeChangedText_ = false; // ... and the key changed the editor's text
    QPoint keptCurrent_;                // column, row of the current cell across a reset
};

} // namespace gridora::app::ui
