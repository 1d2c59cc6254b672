#pragma once

#include "app/workspace.h"

// Puts a table into a slot as a load does: through the edit frame, without a snapshot and without
// marking the tab modified.
inline void putTable(gridora::app::Workspace& workspace, int slot, gridora::app::Grid table) {
    workspace.editTable(
        slot, gridora::app::TableExtent::wholeTable(),
        [&table](gridora::app::Grid& grid) {
            grid = std::move(table);
            return false;
        },
        gridora::app::SnapshotPolicy::Keep);
}

// A test's own edit of a slot's table through the frame (snapshot taken, tab marked modified).
template <class Edit> bool editCells(gridora::app::Workspace& workspace, int slot, Edit edit) {
    return workspace.editTable(slot, gridora::app::TableExtent::wholeTable(),
                               [&edit](gridora::app::Grid& grid) {
                                   edit(grid);
                                   return true;
                               });
}

// The slot's table counts as saved to the file it is bound to.
inline void markUnmodified(gridora::app::Workspace& workspace, int slot) {
    workspace.markSaved(slot, workspace.sheet(slot).path(), workspace.revision(slot));
}

// A test's setup of a slot's table: through the frame, without a snapshot and without marking the tab
// modified.
template <class Edit> void putCells(gridora::app::Workspace& workspace, int slot, Edit edit) {
    workspace.editTable(
        slot, gridora::app::TableExtent::wholeTable(),
        [&edit](gridora::app::Grid& grid) {
            edit(grid);
            return false;
        },
        gridora::app::SnapshotPolicy::Keep);
}
