/*
 * Numbers the cells of one column in a tab. generateIds first settles whether the tab is usable
 * and which rows to cover, then writes within a single editTable call while advanced moves the
 * counter. The outcome tells apart a refused run, a run with nothing to do and one that changed
 * cells.
 */
#include "tools/id_generation.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/workspace.h"

#include <algorithm>
#include <limits>

namespace gridora::tools {

namespace {

qint64 advanced(qint64 id, qint64 step) {
    qint64 next = 0;
    // On overflow next holds a wrapped value, so the limit in the step's direction is returned
    // instead. From there the same step overflows again, and later cells repeat that limit.
    if (!__builtin_add_overflow(id, step, &next))
        return next;
    return step > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

IdGenerationOutcome generateIds(app::Workspace& workspace, int slot, const IdGenerationSettings& settings,
                                app::Notifier& notifier) {
    IdGenerationOutcome outcome;
    if (!workspace.isAlive(slot))
        return outcome;
    if (workspace.isBusy(slot)) {
        outcome.busy = true;
        notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return outcome;
    }
    const app::Grid& table = workspace.sheet(slot).grid();
    const int column = settings.column;
    const int startRow = std::max(settings.startRow, 1);
    // Zero stands for a table without text; numbering then covers the whole grid, whose last row
    // is rowCount() - 1.
    int lastRow = app::GETLastRow(table);
    if (lastRow == 0)
        lastRow = table.rowCount() - 1;
    outcome.lastRow = lastRow;
    outcome.ran = true;
    if (column < 1 || column >= table.colCount() || startRow > lastRow)
        return outcome; // nothing to change: the undo step stays as it was
    workspace.editTable(slot, app::TableExtent::block(column, startRow, column, lastRow),
                        [&](app::Grid& grid) {
                            qint64 id = settings.firstId;
                            for (int row = startRow; row <= lastRow; ++row) {
                                // Skipped before id advances: with ids from 1 and rows 2 to 4
                                // where row 3 is filled, row 2 gets 1 and row 4 gets 2.
                                if (!settings.overwrite && !grid.cellIsEmptyAtColRow(column, row))
                                    continue;
                                const QString text = QString::number(id);
                                if (grid.cellAtColRow(column, row) != text) {
                                    grid.setCellAtColRow(column, row, text);
                                    ++outcome.changedCells;
                                }
                                ++outcome.written;
                                id = advanced(id, settings.step);
                            }
                            // Cells that already held the right number count as written but not as
                            // changed, so rewriting the same ids returns false.
                            return outcome.changedCells > 0;
                        });
    return outcome;
}

} // namespace gridora::tools
