/*
 * Forwards a tab's undo calls to the workspace, which keeps the snapshots, and lays a tool's
 * result grid over a tab's grid before emptying the result.
 */
#include "app/undo.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"

namespace gridora::app {

void MakeSGSnapShot(Workspace& workspace, int slot) {
    workspace.takeSnapshot(slot);
}

bool RestoreSGSnapShot(Workspace& workspace, int slot) {
    return workspace.restoreSnapshot(slot);
}

void ResetUndoButtonState(Workspace& workspace, int slot) {
    workspace.forgetSnapshot(slot);
}

void ClearCacheGrid(Grid& cache) {
    ClearGrid(cache, -1, -1);
    cache.resize(2, 2);
}

void LoadACACHESGToSG(Grid& cache, Grid& grid) {
    grid.resize(std::max(grid.colCount(), cache.colCount()), std::max(grid.rowCount(), cache.rowCount()));
    // With 3 columns in the cache, width is 2: texts 0 and 1 come from the cache's row, and texts
    // from 2 on from the tab's own.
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
