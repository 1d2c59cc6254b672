#pragma once

#include <QtGlobal>

namespace gridora::app {
class Notifier;
class Workspace;
} // namespace gridora::app

// ID generation: consecutive numbers written into one column of a tab.
namespace gridora::tools {

struct IdGenerationSettings {
    int column = 3;
    int startRow = 2;
    qint64 firstId = 1;
    qint64 step = 1;
    bool overwrite = false; // also cells that already hold text
    friend bool operator==(const IdGenerationSettings&, const IdGenerationSettings&) = default;
};

inline constexpr int kIdStartRowMax = 99999999;

struct IdGenerationOutcome {
    bool ran = false;
    bool busy = false; // the tab was busy with another operation (the user was told)
    int written = 0;
    int changedCells = 0; // the cells written whose text differs from what they held (overwriting)
    int lastRow = 0;
};

// Writes firstId, firstId + step, ... into the column from the start row to the table's last filled row
// (of any column; the grid's last row when the table holds no text), skipping cells with text unless
// overwriting, so that only written cells advance the counter. The counter is 64-bit; past its range it
// stays at the last value that fits rather than wrapping. One undoable edit; the tab is marked modified
// when a cell changed. A column outside the table changes nothing.
IdGenerationOutcome generateIds(app::Workspace& workspace, int slot, const IdGenerationSettings& settings,
                                app::Notifier& notifier);

} // namespace gridora::tools
