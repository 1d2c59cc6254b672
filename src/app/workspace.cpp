#include "app/workspace.h"

#include "app/undo.h"

namespace gridora::app {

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
    const int slot = slotCount() - 1;
    emit sheetCreated(slot);
    activeIndex_ = slot;
    emit activeChanged(slot);
    return slot;
}

void Workspace::closeSheet(int slot) {
    if (!isAlive(slot))
        return;
    Sheet& s = sheet(slot);
    s.alive = false;
    s.grid = Grid(1, 1);
    s.undoGrid = Grid(1, 1);
    s.undoAvailable = false;
    emit sheetClosed(slot);
}

void Workspace::markModified(int slot) {
    if (!isAlive(slot))
        return;
    Sheet& s = sheet(slot);
    s.blank = false;
    if (!s.modified) {
        s.modified = true;
        emit modifiedChanged(slot, true);
    }
}

bool Workspace::editTable(int slot, const std::function<void(Grid&)>& edit) {
    if (!isAlive(slot))
        return false;
    MakeSGSnapShot(*this, slot);
    beginTableChange(slot);
    edit(sheet(slot).grid);
    endTableChange(slot);
    markModified(slot);
    return true;
}

void Workspace::beginTableChange(int slot) {
    emit tableAboutToChange(slot);
}

void Workspace::endTableChange(int slot) {
    emit tableChanged(slot);
}

} // namespace gridora::app
