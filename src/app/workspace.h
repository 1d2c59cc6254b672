#pragma once

#include "app/sheet.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace gridora::app {

// The tab slots of the main window and the active one. Slots are appended and never removed or
// reused, so a slot index stays valid for the whole run; closing a tab frees its table and marks the
// slot dead. Tools change a table through editTable, the common frame of every table edit: it takes
// the undo snapshot, runs the edit, and marks the tab modified. Views follow through the signals.
class Workspace : public QObject {
    Q_OBJECT
public:
    explicit Workspace(QObject* parent = nullptr);
    ~Workspace() override;

    int slotCount() const { return int(sheets_.size()); }
    Sheet& sheet(int slot) { return *sheets_.at(size_t(slot)); }
    const Sheet& sheet(int slot) const { return *sheets_.at(size_t(slot)); }
    bool isAlive(int slot) const { return slot >= 0 && slot < slotCount() && sheet(slot).alive; }

    int activeIndex() const { return activeIndex_; }
    Sheet* activeSheet() { return isAlive(activeIndex_) ? &sheet(activeIndex_) : nullptr; }
    void setActiveIndex(int slot);

    // Appends a fresh slot (33 x 33, blank, not modified) and makes it active.
    int createBlankSheet();
    // Frees the slot's table, snapshot and marks and marks it dead; its record stays readable.
    void closeSheet(int slot);

    // Marks the slot modified and no longer blank.
    void markModified(int slot);
    void markModified() { markModified(activeIndex_); }

    // Snapshot, edit, mark modified. Returns false (and changes nothing) for a dead slot.
    bool editTable(int slot, const std::function<void(Grid&)>& edit);

    // Tells the views that a table is about to change or has changed as a whole.
    void beginTableChange(int slot);
    void endTableChange(int slot);

    // Tells the views that a slot's record (path, modified, blank) was written directly.
    void notifyRecordChanged(int slot) { emit recordChanged(slot); }

signals:
    void sheetCreated(int slot);
    void sheetClosed(int slot);
    void activeChanged(int slot);
    void modifiedChanged(int slot, bool modified);
    void undoAvailabilityChanged(int slot, bool available);
    void tableAboutToChange(int slot);
    void tableChanged(int slot);
    void recordChanged(int slot);

private:
    friend void setUndoAvailable(Workspace&, int, bool);
    std::vector<std::unique_ptr<Sheet>> sheets_;
    int activeIndex_ = -1;
};

} // namespace gridora::app
