#pragma once

#include <QPoint>
#include <QWidget>

class QsciScintilla;
class QSplitter;
class QTableView;

namespace gridora::app {
class Workspace;
}

namespace gridora::app::ui {

class SheetTableModel;

// The page of one tab: the cell editor above the grid view, with a splitter between them so the editor
// can be dragged taller. The editor shows the current cell; typing in it writes the cell and marks the
// tab modified.
class SheetPage final : public QWidget {
    Q_OBJECT
public:
    SheetPage(Workspace& workspace, int slot, QWidget* parent = nullptr);

    int slot() const { return slot_; }
    QTableView* view() const { return view_; }
    QsciScintilla* editor() const { return editor_; }
    QSplitter* splitter() const { return splitter_; }
    SheetTableModel* model() const { return model_; }

    // The editor's text becomes the current cell's (empty without a current cell); enables it.
    void loadeditcelltext();
    // Detach and reattach the editor around bulk edits of the table.
    void disableeditcelltext();
    void enableeditcelltext();

private:
    void writeEditorTextToCell();

    Workspace& workspace_;
    int slot_;
    SheetTableModel* model_;
    QsciScintilla* editor_;
    QTableView* view_;
    QSplitter* splitter_;
    bool loadingEditor_ = false;
    QPoint keptCurrent_; // column, row of the current cell across a reset
};

} // namespace gridora::app::ui
