/*
 * Translates between workspace slots, which may be dead, and tab positions, which count only alive
 * slots, and builds captions and the closing of a tab on that. Positions are recounted from the
 * slots on each call, so one obtained before a tab is closed may name a different tab afterwards.
 */
#include "app/tabs.h"

#include "app/notifier.h"
#include "app/workspace.h"

#include <QFileInfo>

namespace gridora::app {

QString tabCaption(const Sheet& sheet) {
    // A path wins over the partial-load note, which appears only while the sheet has no path.
    if (!sheet.path().isEmpty())
        return sheet.path();
    if (sheet.partOfFile().isEmpty())
        return kUnnamedCaption;
    return kUnnamedCaption + QStringLiteral(" (часть файла ") + QFileInfo(sheet.partOfFile()).fileName() +
           QStringLiteral(")");
}

QString tabCaptionAmongTabs(const Workspace& workspace, int slot) {
    const QString caption = tabCaption(workspace.sheet(slot));
    for (int other = 0; other < workspace.slotCount(); ++other)
        if (other != slot && workspace.isAlive(other) && tabCaption(workspace.sheet(other)) == caption)
            return caption + QStringLiteral(" (вкладка %1)").arg(tabPositionOfSlot(workspace, slot) + 1);
    return caption;
}

int aliveTabCount(const Workspace& workspace) {
    int count = 0;
    for (int s = 0; s < workspace.slotCount(); ++s)
        count += workspace.isAlive(s) ? 1 : 0;
    return count;
}

int tabPositionOfSlot(const Workspace& workspace, int slot) {
    if (!workspace.isAlive(slot))
        return -1;
    int position = 0;
    for (int s = 0; s < slot; ++s)
        position += workspace.isAlive(s) ? 1 : 0;
    return position;
}

int slotAtTabPosition(const Workspace& workspace, int position) {
    if (position < 0)
        return -1;
    for (int s = 0; s < workspace.slotCount(); ++s) {
        // The position counts down on alive slots only, since a dead slot ends the test early.
        // With slots alive, dead, alive, position 1 gives slot 2.
        if (workspace.isAlive(s) && position-- == 0)
            return s;
    }
    return -1;
}

int activeTabPosition(const Workspace& workspace) {
    return tabPositionOfSlot(workspace, workspace.activeIndex());
}

int GETActiveDataIndex(const Workspace& workspace) {
    return workspace.isAlive(workspace.activeIndex()) ? workspace.activeIndex() : workspace.slotCount();
}

void WriteHasChangesToDataArray(Workspace& workspace) {
    workspace.markModified();
}

bool closeActiveTab(Workspace& workspace, Notifier& notifier) {
    const int slot = workspace.activeIndex();
    if (!workspace.isAlive(slot))
        return false;
    // Tested before the question, so the user is not asked to confirm a close that would then be
    // refused.
    if (workspace.isBusy(slot)) {
        notifier.show(kTableBusyMessage, MessageKind::Warning);
        return false;
    }
    const Sheet& sheet = workspace.sheet(slot);
    if (sheet.modified()) {
        const QString question = QStringLiteral("Файл ") + tabCaption(sheet) +
                                 QStringLiteral(" не сохранен. Подтверждаете закрытие?");
        if (notifier.show(question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageAnswer::Yes)
            return false;
    }
    // Must be read before closing, because a closed slot has no position.
    const int position = tabPositionOfSlot(workspace, slot);
    workspace.closeSheet(slot);
    const int remaining = aliveTabCount(workspace);
    if (remaining == 0) {
        workspace.createBlankSheet();
        return true;
    }
    // Closing position 3 activates 2. Closing 0 or 1 keeps the number, which now belongs to the
    // tab that followed; closing 1 of two tabs leaves 1 out of range, so it wraps to 0.
    int next = position >= 2 ? position - 1 : position;
    if (next >= remaining)
        next = 0;
    workspace.setActiveIndex(slotAtTabPosition(workspace, next));
    return true;
}

} // namespace gridora::app
