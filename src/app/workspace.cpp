#include "app/workspace.h"

#include <algorithm>

namespace gridora::app {

BusyGuard::BusyGuard(Workspace& workspace, int slot)
    : workspace_(&workspace), slot_(slot), revision_(workspace.revision(slot)) {}

BusyGuard::BusyGuard(BusyGuard&& other) noexcept
    : workspace_(std::exchange(other.workspace_, nullptr)), slot_(std::exchange(other.slot_, -1)),
      revision_(other.revision_) {}

BusyGuard& BusyGuard::operator=(BusyGuard&& other) noexcept {
    if (this != &other) {
        release();
        workspace_ = std::exchange(other.workspace_, nullptr);
        slot_ = std::exchange(other.slot_, -1);
        revision_ = other.revision_;
    }
    return *this;
}

BusyGuard::~BusyGuard() {
    release();
}

void BusyGuard::release() {
    if (Workspace* workspace = std::exchange(workspace_, nullptr))
        workspace->releaseBusy(slot_);
    slot_ = -1;
}

bool BusyGuard::interrupted() const {
    return workspace_ && (workspace_->stopRequested(slot_) || tableChangedElsewhere());
}

bool BusyGuard::tableChangedElsewhere() const {
    return workspace_ && (!workspace_->isAlive(slot_) || workspace_->revision(slot_) != revision_);
}

bool BusyGuard::editTable(const TableExtent& extent, const TableEdit& edit, SnapshotPolicy snapshot) {
    if (!workspace_)
        return false;
    const bool changed = workspace_->editTable(slot_, extent, edit, snapshot);
    acceptRevision();
    return changed;
}

void BusyGuard::releaseEarlierUndo() {
    if (workspace_)
        workspace_->releaseHeldUndo(slot_);
}

void BusyGuard::acceptRevision() {
    if (workspace_ && workspace_->isAlive(slot_))
        revision_ = workspace_->revision(slot_);
}

Workspace::Workspace(QObject* parent) : QObject(parent) {}
Workspace::~Workspace() = default;

void Workspace::setActiveIndex(int slot) {
    if (slot == activeIndex_ || !isAlive(slot))
        return;
    activeIndex_ = slot;
    emit activeChanged(slot);
}

int Workspace::createBlankSheet() {
    sheets_.push_back(std::make_unique<Sheet>());
    busy_.push_back(0);
    stopRequests_.push_back(0);
    const int slot = slotCount() - 1;
    emit sheetCreated(slot);
    activeIndex_ = slot;
    emit activeChanged(slot);
    return slot;
}

bool Workspace::closeSheet(int slot) {
    if (!isAlive(slot) || isBusy(slot))
        return false;
    Sheet& s = mutableSheet(slot);
    s.alive_ = false;
    s.grid_ = Grid(1, 1);
    s.undoGrid_ = Grid(1, 1);
    s.undoAvailable_ = false;
    s.undoHeld_ = false;
    s.heldUndoKept_ = false;
    s.heldUndoShown_ = false;
    s.runStartGrid_ = Grid(1, 1);
    s.heldUndoGrid_ = Grid(1, 1);
    ++s.revision_;
    emit sheetClosed(slot);
    return true;
}

bool Workspace::editTable(int slot, const TableExtent& extent, const TableEdit& edit,
                          SnapshotPolicy snapshot) {
    if (!isAlive(slot))
        return false;
    if (snapshot == SnapshotPolicy::Take)
        takeSnapshot(slot);
    Sheet& s = mutableSheet(slot);
    // An edit outside a run that goes on from an earlier snapshot: the table before it, in case it says it
    // changed nothing and so is no part of that step (the grid growing under a click, a setup without undo).
    const bool followsOpenEdit = snapshot == SnapshotPolicy::Keep && s.undoHeld_ && !isBusy(slot);
    const Grid beforeEdit = followsOpenEdit ? s.grid_ : Grid(1, 1);
    emit tableAboutToChange(slot, extent);
    bool changed = false;
    try {
        changed = edit(s.grid_);
    } catch (...) {
        // Whatever the edit did before it broke off stays, and is treated as a change.
        ++s.revision_;
        emit tableChanged(slot, extent);
        if (s.undoHeld_ && !isBusy(slot))
            showEditOutcome(slot, true);
        else
            markModified(slot);
        throw;
    }
    ++s.revision_;
    emit tableChanged(slot, extent);
    if (!s.undoHeld_) {
        if (changed)
            markModified(slot);
    } else if (isBusy(slot)) {
        // A run: whether it changed the table is told when it ends; the earlier undo step can no longer
        // come back once a cell differs, so it is let go at the first change rather than held through the
        // rest of the run beside the run's own snapshot.
        if (changed && s.heldUndoKept_ && differsFromEditStart(s, extent))
            releaseHeldUndo(slot);
    } else if (followsOpenEdit && !changed) {
        settleUndo(slot, &beforeEdit); // the step ended before this edit
    } else {
        // Outside a run the edits after a snapshot (the keystrokes typed into one cell) are one step: while
        // the table is as it was, Undo is the step before and the tab is as modified as it was.
        showEditOutcome(slot, !s.grid_.sameCells(s.runStartGrid_));
    }
    return changed;
}

bool Workspace::differsFromEditStart(const Sheet& s, const TableExtent& extent) {
    if (extent.kind != TableExtent::Kind::Cell && extent.kind != TableExtent::Kind::Block)
        return !s.grid_.sameCells(s.runStartGrid_);
    // A run writes in batches: only the rows of this one are compared, so a run that rewrites rows with
    // their own texts does not compare the whole table again and again.
    const int end = std::min(extent.lastRow, std::max(s.grid_.rowCount(), s.runStartGrid_.rowCount()) - 1);
    const GridRow none;
    for (int row = std::max(extent.firstRow, 1); row <= end; ++row) {
        const GridRow& now = row < s.grid_.rowCount() ? s.grid_.row(row) : none;
        const GridRow& before = row < s.runStartGrid_.rowCount() ? s.runStartGrid_.row(row) : none;
        if (!now.sameCells(before))
            return true;
    }
    return false;
}

void Workspace::releaseHeldUndo(int slot) {
    if (!isAlive(slot) || !sheet(slot).undoHeld_ || !sheet(slot).heldUndoKept_)
        return;
    Sheet& s = mutableSheet(slot);
    s.heldUndoKept_ = false;
    s.heldUndoGrid_ = Grid(1, 1);
}

void Workspace::showEditOutcome(int slot, bool changed) {
    Sheet& s = mutableSheet(slot);
    if (changed) {
        if (s.heldUndoShown_) {
            s.heldUndoShown_ = false;
            setUndoAvailable(slot, false);
            s.undoGrid_ = s.runStartGrid_;
            setUndoAvailable(slot, true);
        }
        if (!s.modified_) {
            markModified(slot);
            s.editMarkedModified_ = true;
        }
        return;
    }
    if (s.heldUndoKept_ && !s.heldUndoShown_) {
        s.heldUndoShown_ = true;
        s.undoGrid_ = s.heldUndoGrid_;
        setUndoAvailable(slot, s.heldUndoAvailable_);
    }
    if (s.editMarkedModified_) {
        s.editMarkedModified_ = false;
        s.modified_ = false;
        s.blank_ = s.blankBeforeEdit_;
        emit modifiedChanged(slot, false);
    }
}

bool Workspace::editColours(int slot, const std::function<bool(ColourMarks&)>& edit, bool markTabModified) {
    if (!isAlive(slot))
        return false;
    Sheet& s = mutableSheet(slot);
    if (!edit(s.colours_))
        return false;
    s.hasColours_ = true;
    if (markTabModified)
        markModified(slot);
    emit coloursChanged(slot);
    return true;
}

void Workspace::setUndoAvailable(int slot, bool available) {
    Sheet& s = mutableSheet(slot);
    if (s.undoAvailable_ == available)
        return;
    s.undoAvailable_ = available;
    emit undoAvailabilityChanged(slot, available);
}

void Workspace::takeSnapshot(int slot) {
    if (!isAlive(slot))
        return;
    Sheet& s = mutableSheet(slot);
    // The edits after a snapshot taken outside a run end with the next one; a second snapshot within one
    // run keeps what the first one held.
    endOpenEdit(slot);
    if (!s.undoHeld_) {
        s.heldUndoGrid_ = s.undoAvailable_ ? s.undoGrid_ : Grid(1, 1);
        s.heldUndoAvailable_ = s.undoAvailable_;
        s.heldUndoKept_ = true;
        s.heldUndoShown_ = false;
        s.editMarkedModified_ = false;
        s.blankBeforeEdit_ = s.blank_;
        s.runStartGrid_ = s.grid_;
        s.undoHeld_ = true;
    }
    // Only a complete copy counts as a snapshot: drop the old one first, so that a copy failing
    // part-way leaves no snapshot rather than half of one.
    setUndoAvailable(slot, false);
    s.undoGrid_ = s.grid_;
    setUndoAvailable(slot, true);
}

bool Workspace::settleUndo(int slot, const Grid* tableAtEnd) {
    if (!isAlive(slot) || !sheet(slot).undoHeld_)
        return false;
    Sheet& s = mutableSheet(slot);
    // Unchanged, the edit's snapshot is the table itself, and Undo takes back what it took back before the
    // edit (unless a run let that step go when it changed a cell it later changed back).
    const bool changed = !(tableAtEnd ? *tableAtEnd : s.grid_).sameCells(s.runStartGrid_);
    showEditOutcome(slot, changed);
    s.undoHeld_ = false;
    s.heldUndoKept_ = false;
    s.heldUndoShown_ = false;
    s.editMarkedModified_ = false;
    s.runStartGrid_ = Grid(1, 1);
    s.heldUndoGrid_ = Grid(1, 1);
    return changed;
}

void Workspace::endOpenEdit(int slot) {
    if (isAlive(slot) && !isBusy(slot))
        settleUndo(slot);
}

bool Workspace::restoreSnapshot(int slot) {
    endOpenEdit(slot);
    if (!isAlive(slot) || !sheet(slot).undoAvailable())
        return false;
    Sheet& s = mutableSheet(slot);
    // The views keep their selection: the cells of both tables' reach changed, and rows or columns
    // beyond the smaller one come or go at the end.
    const TableExtent extent =
        TableExtent::block(1, 1, std::max(s.grid_.colCount(), s.undoGrid_.colCount()) - 1,
                           std::max(s.grid_.rowCount(), s.undoGrid_.rowCount()) - 1);
    editTable(
        slot, extent,
        [&s](Grid& grid) {
            grid = s.undoGrid_;
            return true;
        },
        SnapshotPolicy::Keep);
    forgetSnapshot(slot);
    return true;
}

void Workspace::forgetSnapshot(int slot) {
    if (!isAlive(slot))
        return;
    settleUndo(slot);
    setUndoAvailable(slot, false);
    mutableSheet(slot).undoGrid_ = Grid(1, 1); // a spent snapshot need not hold its rows
}

void Workspace::markModified(int slot) {
    if (!isAlive(slot))
        return;
    Sheet& s = mutableSheet(slot);
    s.blank_ = false;
    s.editMarkedModified_ = false;
    if (!s.modified_) {
        s.modified_ = true;
        emit modifiedChanged(slot, true);
    }
}

void Workspace::markLoaded(int slot, const QString& path, const ColourMarks* colours) {
    if (!isAlive(slot))
        return;
    endOpenEdit(slot);
    Sheet& s = mutableSheet(slot);
    if (colours) {
        s.colours_ = *colours;
        s.hasColours_ = true;
    }
    const bool wasModified = s.modified_;
    s.path_ = path;
    s.partOfFile_.clear();
    s.modified_ = false;
    s.blank_ = false;
    if (wasModified)
        emit modifiedChanged(slot, false);
    emit recordChanged(slot);
}

void Workspace::markPartlyLoaded(int slot, const QString& fileName) {
    markLoaded(slot, QString());
    if (!isAlive(slot))
        return;
    mutableSheet(slot).partOfFile_ = fileName;
    emit recordChanged(slot);
}

void Workspace::markSaved(int slot, const QString& path, quint64 writtenRevision) {
    if (!isAlive(slot))
        return;
    endOpenEdit(slot);
    Sheet& s = mutableSheet(slot);
    s.path_ = path;
    s.partOfFile_.clear();
    if (s.modified_ && s.revision_ == writtenRevision) {
        s.modified_ = false;
        emit modifiedChanged(slot, false);
    }
    emit recordChanged(slot);
}

void Workspace::setPath(int slot, const QString& path) {
    if (!isAlive(slot))
        return;
    Sheet& s = mutableSheet(slot);
    s.path_ = path;
    if (!path.isEmpty())
        s.partOfFile_.clear();
    emit recordChanged(slot);
}

BusyGuard Workspace::tryMarkBusy(int slot) {
    if (!isAlive(slot) || isBusy(slot))
        return {};
    endOpenEdit(slot); // a run is a step of its own
    busy_[size_t(slot)] = 1;
    stopRequests_[size_t(slot)] = 0;
    emit busyChanged(slot, true);
    return BusyGuard(*this, slot);
}

void Workspace::releaseBusy(int slot) {
    if (slot < 0 || slot >= slotCount() || !busy_[size_t(slot)])
        return;
    settleUndo(slot); // the run is over: did it change the table?
    busy_[size_t(slot)] = 0;
    stopRequests_[size_t(slot)] = 0;
    emit busyChanged(slot, false);
}

bool Workspace::isBusy(int slot) const {
    return slot >= 0 && slot < slotCount() && busy_[size_t(slot)];
}

bool Workspace::anyBusy() const {
    return std::any_of(busy_.begin(), busy_.end(), [](char b) { return b != 0; });
}

void Workspace::requestStop(int slot) {
    if (isBusy(slot))
        stopRequests_[size_t(slot)] = 1;
}

void Workspace::requestStopAll() {
    for (int slot = 0; slot < slotCount(); ++slot)
        requestStop(slot);
}

bool Workspace::stopRequested(int slot) const {
    return slot >= 0 && slot < slotCount() && stopRequests_[size_t(slot)];
}

} // namespace gridora::app
