#pragma once

#include "app/grid.h"

namespace gridora::app {

class Workspace;

// The one-level undo of a tab, kept by the workspace (Workspace::takeSnapshot and its neighbours); the
// snapshot holds cell texts only (not colour marks nor the record).
// Copies the slot's table into its snapshot and makes Undo available; the copy shares rows, so it
// costs almost nothing even for a million rows.
void MakeSGSnapShot(Workspace& workspace, int slot);
// Puts the snapshot back, spends it (Undo becomes unavailable) and marks the tab modified.
// Returns false when there was no snapshot to restore.
bool RestoreSGSnapShot(Workspace& workspace, int slot);
// Forgets that a snapshot is available, so an old snapshot never returns over a freshly loaded file.
void ResetUndoButtonState(Workspace& workspace, int slot);

// Temporary result grids of the table tools.
void ClearCacheGrid(Grid& cache); // 2 x 2, emptied
// Loads a tool's result grid into a tab's grid: the grid grows to the result's size but never shrinks;
// rows 1.. of the result replace the same rows in columns up to the result's width; cells right of
// and below the result keep their text. The result grid is cleared afterwards.
void LoadACACHESGToSG(Grid& cache, Grid& grid);

} // namespace gridora::app
