#pragma once

#include "app/notifier.h"
#include "app/row_marks.h"

#include <QString>

// The commands of the marked-rows panel that act on a table: deleting the marked rows in one step.
namespace gridora::app {

class Workspace;

inline const QString kMarkRowsFirstMessage =
    QStringLiteral("Сначала отметьте одну или несколько строк для удаления (через Ctrl+Click)!");
inline const QString kEmptyTableMessage = QStringLiteral("Табилца является пустой!");

// The caption of the panel's counter for `count` marked rows.
QString markedRowsCounterText(int count);

// Deletes every marked row from row 1 to the last filled row of the tab: the kept rows are packed from
// row 1 in their order and the rows after them emptied (the grid keeps its size; colour marks stay
// where they are). One undoable edit that marks the tab modified; afterwards every mark of the tab is
// cleared. Says "Удалено: N" and returns N; with nothing marked or an empty table it says why and returns
// -1 without touching the table or its undo snapshot. A busy or dead tab is refused (-1, nothing said).
int deleteMarkedRows(Workspace& workspace, int slot, RowMarks& marks, Notifier& notifier);

} // namespace gridora::app
