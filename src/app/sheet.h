#pragma once

#include "app/colour_marks.h"
#include "app/grid.h"

#include <QString>

namespace gridora::app {

class Workspace;

// What one tab slot holds: the table, its one-level undo snapshot, its colour marks, and the data
// record (path, modified, blank, undo available, alive, has colours). Everyone reads it; only
// `Workspace` writes it, so that every change of a table goes through the workspace's edit frame and
// the views hear of it.
class Sheet {
public:
    const Grid& grid() const { return grid_; }
    const Grid& undoGrid() const { return undoGrid_; }
    const ColourMarks& colours() const { return colours_; }

    const QString& path() const { return path_; } // empty for a tab shown as "Unnamed.csv"
    bool modified() const { return modified_; }   // unsaved changes
    bool blank() const { return blank_; }         // never loaded and never changed
    bool undoAvailable() const { return undoAvailable_; }
    bool alive() const { return alive_; }           // false once the tab is closed; the slot is never reused
    bool hasColours() const { return hasColours_; } // set once any cell got a colour mark; never reset
    // The file whose first rows a stopped or broken load left in the tab; empty once the tab is bound to
    // a file again.
    const QString& partOfFile() const { return partOfFile_; }

    // The table's revision: raised by every edit of its cells or shape, so that a long run can tell
    // that the table changed under it.
    quint64 revision() const { return revision_; }

    // True while an edit under way still holds the undo step from before it (see Workspace::takeSnapshot):
    // it could yet come back as Undo.
    bool holdsEarlierUndo() const { return undoHeld_ && heldUndoKept_; }

private:
    friend class Workspace;

    Grid grid_;
    Grid undoGrid_;
    // While an edit that took a snapshot is under way (a run, or the edits that follow a snapshot taken
    // outside a run): the table as the edit found it, and the undo step before the edit's, which is Undo
    // again whenever the table is back as it was (Workspace::settleUndo). A run lets the earlier step go
    // at its first change (heldUndoKept_ false), so that it never holds two old tables through its work.
    bool undoHeld_ = false;
    Grid runStartGrid_;
    Grid heldUndoGrid_;
    bool heldUndoAvailable_ = false;
    bool heldUndoKept_ = false;
    bool heldUndoShown_ = false;      // undoGrid_ is the earlier step, not the edit's snapshot
    bool editMarkedModified_ = false; // the modified mark is the held edit's own (off again when undone)
    bool blankBeforeEdit_ = false;
    ColourMarks colours_;
    QString path_;
    bool modified_ = false;
    bool blank_ = true;
    bool undoAvailable_ = false;
    bool alive_ = true;
    bool hasColours_ = false;
    QString partOfFile_;
    quint64 revision_ = 0;
};

} // namespace gridora::app
