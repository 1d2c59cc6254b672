#include "app/undo.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"

namespace gridora::app {

void setUndoAvailable(Workspace& workspace, int slot, bool available) {
    if (!workspace.isAlive(slot))
        return;
    Sheet& s = workspace.sheet(slot);
    if (s.undoAvailable == available)
        return;
    s.undoAvailable = available;
    emit workspace.undoAvailabilityChanged(slot, available);
}

void MakeSGSnapShot(Workspace& workspace, int slot) {
    if (!workspace.isAlive(slot))
        return;
    Sheet& s = workspace.sheet(slot);
    // Only a complete copy counts as a snapshot: drop the old one first, so that a copy failing
    // part-way leaves no snapshot rather than half of one.
    setUndoAvailable(workspace, slot, false);
    s.undoGrid = s.grid;
    setUndoAvailable(workspace, slot, true);
}

bool RestoreSGSnapShot(Workspace& workspace, int slot) {
    if (!workspace.isAlive(slot) || !workspace.sheet(slot).undoAvailable)
        return false;
    Sheet& s = workspace.sheet(slot);
    workspace.beginTableChange(slot);
    s.grid = s.undoGrid;
    workspace.endTableChange(slot);
    ResetUndoButtonState(workspace, slot);
    workspace.markModified(slot);
    return true;
}

void ResetUndoButtonState(Workspace& workspace, int slot) {
    setUndoAvailable(workspace, slot, false);
    if (workspace.isAlive(slot))
        workspace.sheet(slot).undoGrid = Grid(1, 1); // a spent snapshot need not hold its rows
}

void ClearCacheGrid(Grid& cache) {
    ClearGrid(cache, -1, -1);
    cache.resize(2, 2);
}

void LoadACACHESGToSG(Grid& cache, Grid& grid) {
    grid.resize(std::max(grid.colCount(), cache.colCount()), std::max(grid.rowCount(), cache.rowCount()));
    const int width = cache.colCount() - 1; // data columns the result covers
    for (int r = 1; r < cache.rowCount(); ++r) {
        const GridRow& from = cache.row(r);
        const GridRow& to = grid.row(r);
        GridRowBuilder b;
        for (int i = 0; i < width; ++i)
            b.appendUtf8(from.utf8(i));
        for (int i = width; i < to.length(); ++i)
            b.appendUtf8(to.utf8(i));
        grid.setRow(r, b.build());
    }
    ClearCacheGrid(cache);
}

} // namespace gridora::app
