#pragma once

#include <QString>

namespace gridora::app {

class Notifier;
class Workspace;
class Sheet;

inline const QString kUnnamedCaption = QStringLiteral("Unnamed.csv");

// The tabs of the main window are the alive slots in slot order: a tab's position is the number of
// alive slots before its slot.
// The path, or "Unnamed.csv" for a tab without a file, followed by "(часть файла <name>)" when the tab
// holds the first rows of a file whose load was stopped.
QString tabCaption(const Sheet& sheet);
// The tab of `slot` named in a question: its caption, followed by "(вкладка <its number in the tab bar>)"
// when another tab shows the same caption (two tabs without a file), so the user can tell which.
QString tabCaptionAmongTabs(const Workspace& workspace, int slot);
int aliveTabCount(const Workspace& workspace);
int tabPositionOfSlot(const Workspace& workspace, int slot);     // -1 for a closed or unknown slot
int slotAtTabPosition(const Workspace& workspace, int position); // -1 when there is no such tab
int activeTabPosition(const Workspace& workspace);               // -1 when no tab is active
// The active slot, or the slot count when no tab is active.
int GETActiveDataIndex(const Workspace& workspace);

// Marks the active tab modified and no longer blank.
void WriteHasChangesToDataArray(Workspace& workspace);

// Closes the active tab, asking first when it has unsaved changes; false when the user said no or the
// tab is busy with a long operation (which is said).
// The tab left of the closed one becomes active, except at positions 0 and 1, where the tab that
// followed it does (the first tab when it was the last); closing the last tab leaves a new blank one.
bool closeActiveTab(Workspace& workspace, Notifier& notifier);

} // namespace gridora::app
