#pragma once

#include "app/progress.h"
#include "app/sheet.h"
#include "app/table_extent.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace gridora::app {

// Said by a command refused because its tab (or the progress window) is busy with a long operation.
inline const QString kTableBusyMessage =
    QStringLiteral("Дождитесь окончания выполняемой операции или остановите её.");

// An edit of a table: changes the grid it is given and returns whether it changed anything.
using TableEdit = std::function<bool(Grid&)>;

// Whether an edit takes the undo snapshot first (most edits) or leaves the snapshot as it is (the later
// batches of a run that took it at its start, and the few changes made without undo).
enum class SnapshotPolicy { Take, Keep };

class Workspace;

// A long operation's hold on one tab slot (load, save, rule run, every table tool and worker run): while
// any guard of a slot lives the slot is busy, and no other command may change or replace its table.
// Taken with Workspace::tryMarkBusy; released when it goes. It also tells the run when to stop: the user
// closing the program asked for it, or the table changed under the run. A run writes through the guard's
// editTable, so that its own edits do not count as changes under it.
class BusyGuard {
public:
    BusyGuard() = default; // holds no slot
    BusyGuard(BusyGuard&& other) noexcept;
    BusyGuard& operator=(BusyGuard&& other) noexcept;
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    ~BusyGuard();

    explicit operator bool() const { return workspace_ != nullptr; }
    int slot() const { return slot_; }

    // True when the run should stop at this checkpoint: a stop was asked for the slot, or the table's
    // revision moved since the run last wrote or looked.
    bool interrupted() const;
    // True when the table was changed or closed by someone else since the run last wrote or looked: what
    // the run worked out from the old texts must not be written.
    bool tableChangedElsewhere() const;
    // Workspace::editTable on the held slot; the revision it raises is the run's own.
    bool editTable(const TableExtent& extent, const TableEdit& edit, SnapshotPolicy snapshot);
    // Takes the table's current revision as the run's own (after work that raised it on purpose).
    void acceptRevision();
    // The run is sure to change the table (it writes what it worked out, stopped or not): the undo step
    // from before the run cannot come back, so it is let go now rather than held beside the run's work.
    // A run that writes as it goes needs no call: its first change lets the step go.
    void releaseEarlierUndo();
    // Lets the slot go before the guard itself goes.
    void release();

private:
    friend class Workspace;
    BusyGuard(Workspace& workspace, int slot);

    Workspace* workspace_ = nullptr;
    int slot_ = -1;
    quint64 revision_ = 0;
};

// A progress sink that also stops when the run's busy guard says so; long loops hand it to the code
// that only knows about progress sinks.
class GuardedProgress final : public ProgressSink {
public:
    GuardedProgress(ProgressSink& inner, const BusyGuard& guard) : inner_(inner), guard_(guard) {}
    void start() override { inner_.start(); }
    void setPercent(int percent) override { inner_.setPercent(percent); }
    bool stopped() const override { return inner_.stopped() || guard_.interrupted(); }
    void finish() override { inner_.finish(); }

private:
    ProgressSink& inner_;
    const BusyGuard& guard_;
};

// The tab slots of the main window and the active one. Slots are appended and never removed or
// reused, so a slot index stays valid for the whole run; closing a tab frees its table and marks the
// slot dead.
//
// Every change of a table's cells or shape goes through editTable, the one frame of a table edit: it
// takes the undo snapshot, runs the edit, raises the table's revision, marks the tab modified when the
// edit changed something, and tells the views the extent of the change. The sheet's record (path,
// modified, blank, undo) changes only through the members below, and every signal comes from here.
class Workspace : public QObject {
    Q_OBJECT
public:
    explicit Workspace(QObject* parent = nullptr);
    ~Workspace() override;

    int slotCount() const { return int(sheets_.size()); }
    const Sheet& sheet(int slot) const { return *sheets_.at(size_t(slot)); }
    bool isAlive(int slot) const { return slot >= 0 && slot < slotCount() && sheet(slot).alive(); }
    quint64 revision(int slot) const { return sheet(slot).revision(); }

    int activeIndex() const { return activeIndex_; }
    const Sheet* activeSheet() const { return isAlive(activeIndex_) ? &sheet(activeIndex_) : nullptr; }
    void setActiveIndex(int slot);

    // Appends a fresh slot (33 x 33, blank, not modified) and makes it active.
    int createBlankSheet();
    // Frees the slot's table, snapshot and marks and marks it dead; its record stays readable. A busy
    // slot is not closed (false).
    bool closeSheet(int slot);

    // The frame of every table edit (see above). Returns what the edit returned; false without running
    // it for a dead slot. Busy slots are the commands' business: a run holding the guard edits through it.
    bool editTable(int slot, const TableExtent& extent, const TableEdit& edit,
                   SnapshotPolicy snapshot = SnapshotPolicy::Take);
    // Changes the colour marks (saved with the table): marks the tab modified when `edit` returns true,
    // unless told to leave the modified flag alone (the fill window's automatic rules and its clearing).
    bool editColours(int slot, const std::function<bool(ColourMarks&)>& edit, bool markTabModified = true);

    // The one-level undo: the snapshot holds cell texts only (not colour marks nor the record). Taking
    // it copies the table (rows are shared, so it costs almost nothing) and makes Undo available;
    // restoring it is an edit of the table that spends the snapshot; forgetting it drops it.
    //
    // An edit that changes no cell keeps the undo step it found: taking the snapshot holds on to the one
    // before. Within a run, the first edit that changes a cell lets the earlier step go (it cannot come
    // back), and when the run ends (its busy guard goes) the table is compared with the table as the run
    // found it: unchanged, the earlier step comes back and the tab is not marked modified; changed, the
    // run's snapshot stays and the tab is marked modified then. Outside a run, the edits from a snapshot
    // to the next one (or to Undo, a run, a load or a save) are one step: after each of them the table is
    // compared, and while it is as it was Undo is the earlier step and the tab is as modified as it was
    // (typing into a cell and taking the typing back leaves Undo and the record alone).
    void takeSnapshot(int slot);
    bool restoreSnapshot(int slot);
    void forgetSnapshot(int slot);

    // Marks the slot modified and no longer blank (changes kept outside the cells).
    void markModified(int slot);
    void markModified() { markModified(activeIndex_); }
    // The table came from `path` (empty: a part of a file, bound to no file): not modified, not blank;
    // with `colours`, the colour marks that came with the file replace the tab's.
    void markLoaded(int slot, const QString& path, const ColourMarks* colours = nullptr);
    // The table was written to `path` at revision `writtenRevision`: bound to the file, and not modified
    // unless it changed after that revision.
    void markSaved(int slot, const QString& path, quint64 writtenRevision);
    // A stopped or broken load left the first rows of `fileName` in the tab: bound to no file, not
    // modified, not blank, and the caption says whose part the table is (Sheet::partOfFile).
    void markPartlyLoaded(int slot, const QString& fileName);
    // Binds the slot to another file name without touching anything else.
    void setPath(int slot, const QString& path);

    // The busy state of a slot. tryMarkBusy returns an empty guard when the slot is dead or busy already.
    [[nodiscard]] BusyGuard tryMarkBusy(int slot);
    bool isBusy(int slot) const;
    bool anyBusy() const;
    // Asks the runs holding a slot (or every slot) to stop at their next checkpoint.
    void requestStop(int slot);
    void requestStopAll();
    bool stopRequested(int slot) const;

signals:
    void sheetCreated(int slot);
    void sheetClosed(int slot);
    void activeChanged(int slot);
    void modifiedChanged(int slot, bool modified);
    void undoAvailabilityChanged(int slot, bool available);
    // Around every edit of a table, with what it changes; the views update from these.
    void tableAboutToChange(int slot, const gridora::app::TableExtent& extent);
    void tableChanged(int slot, const gridora::app::TableExtent& extent);
    // The record (path, modified, blank) changed.
    void recordChanged(int slot);
    void busyChanged(int slot, bool busy);
    // The colour marks of the slot changed (editColours).
    void coloursChanged(int slot);

private:
    friend class BusyGuard;
    Sheet& mutableSheet(int slot) { return *sheets_.at(size_t(slot)); }
    void setUndoAvailable(int slot, bool available);
    void releaseBusy(int slot);
    // Ends a run's hold on the undo step (see takeSnapshot); returns whether the table changed (as it is,
    // or as `tableAtEnd` when the step ended before the latest edit). Nothing when no snapshot is held.
    bool settleUndo(int slot, const Grid* tableAtEnd = nullptr);
    // Ends the held edit outside a run (a snapshot's edits end before anything else changes the record).
    void endOpenEdit(int slot);
    // Whether the edit just made (with its extent) left a cell differing from the held edit's start.
    static bool differsFromEditStart(const Sheet& sheet, const TableExtent& extent);
    void releaseHeldUndo(int slot);
    // Undo and the modified mark for a held edit that has (or has not) changed the table so far.
    void showEditOutcome(int slot, bool changed);

    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::vector<char> busy_;         // per slot
    std::vector<char> stopRequests_; // per slot, cleared when the slot is let go
    int activeIndex_ = -1;
};

} // namespace gridora::app
