/*
 * Deletes rows by sliding the unmarked ones up inside a single edit handed to the workspace.
 * Refusals return before that edit and leave the marks alone; after it the marks are dropped,
 * because their row numbers now hold other rows.
 */
#include "app/row_mark_commands.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"

namespace gridora::app {

QString markedRowsCounterText(int count) {
    return QStringLiteral("Строк отмечено: %1 (Ctrl+Click по строке)").arg(count);
}

int deleteMarkedRows(Workspace& workspace, int slot, RowMarks& marks, Notifier& notifier) {
    if (!workspace.isAlive(slot) || workspace.isBusy(slot))
        return -1;
    if (marks.nextMarked(0) < 0) {
        notifier.show(kMarkRowsFirstMessage, MessageKind::Information);
        return -1;
    }
    const Grid& current = workspace.sheet(slot).grid();
    const int last = GETLastRow(current);
    if (last == 0) {
        notifier.show(kEmptyTableMessage, MessageKind::Information);
        return -1;
    }
    marks.extendTo(last + 1);
    int deleted = 0;
    const TableEdit edit = [&](Grid& grid) {
        int target = 1;
        // With last = 4 and row 2 marked, row 3 goes to 2, 4 to 3, and row 4 is emptied.
        for (int row = 1; row <= last; ++row) {
            if (marks.isMarked(row)) {
                ++deleted;
                continue;
            }
            if (target != row)
                grid.setRow(target, grid.row(row));
            ++target;
        }
        for (int row = target; row <= last; ++row)
            grid.clearRow(row);
        // False when the marks all lie below the last filled row; they are still cleared and 0 is
        // returned.
        return deleted > 0;
    };
    const int lastCol = std::max(current.colCount() - 1, 1);
    workspace.editTable(slot, TableExtent::block(1, 1, lastCol, last), edit);
    marks.unmarkAll();
    notifier.show(QStringLiteral("Удалено: %1").arg(deleted), MessageKind::Information);
    return deleted;
}

} // namespace gridora::app
