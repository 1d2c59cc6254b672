#pragma once

#include "app/grid.h"
#include "app/workspace.h"

#include <vector>

namespace gridora::tools {

// Writes `kept` over rows first.. of the guard's table and empties the rows after them up to `last`, so
// the kept rows close up and the table keeps its size: one edit without a snapshot of its own.
inline void writeClosedUpRows(app::BusyGuard& guard, int colCount, int first, int last,
                              std::vector<app::GridRow> kept) {
    guard.editTable(
        app::TableExtent::block(1, first, colCount - 1, last),
        [&](app::Grid& g) {
            int row = first;
            for (app::GridRow& cells : kept)
                g.setRow(row++, std::move(cells));
            for (; row <= last; ++row)
                g.clearRow(row);
            return true;
        },
        app::SnapshotPolicy::Keep);
}

} // namespace gridora::tools
