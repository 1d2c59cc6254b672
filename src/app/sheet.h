#pragma once

#include "app/colour_marks.h"
#include "app/grid.h"

#include <QString>

namespace gridora::app {

// What one tab slot holds: the table, its one-level undo snapshot, its colour marks, and the data
// record (path, modified, blank, undo available, alive, has colours).
struct Sheet {
    Grid grid;
    Grid undoGrid;
    ColourMarks colours;

    QString path;          // empty for a tab shown as "Unnamed.csv"
    bool modified = false; // unsaved changes
    bool blank = true;     // never loaded and never changed
    bool undoAvailable = false;
    bool alive = true;       // false once the tab is closed; the slot is never reused
    bool hasColours = false; // set once any cell got a colour mark; never reset
    // The file whose first rows a stopped or broken load left in the tab; empty once the tab is bound
    // to a file again.
    QString partOfFile;
};

} // namespace gridora::app
