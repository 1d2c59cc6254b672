/*
 * Gives tests a workspace, a sheet filled from rows of text and one call that runs a tool on that
 * sheet. load() has to come first, since run() and the cell readers use the sheet it creates. The
 * progress sink belongs to the fixture, so a stop set before one run still holds for the next
 * until it is set again.
 */
#pragma once

// A tab with a table, and a run of one table tool over it in the real frame.
#include "app/progress.h"
#include "app/workspace.h"
#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "tools/table_tool_frame.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

// Stops when asked for the `stopAfter`-th time (never with -1).
class StopAfterSink final : public gridora::app::ProgressSink {
public:
    explicit StopAfterSink(int stopAfter = -1) : stopAfter_(stopAfter) {}
    void setPercent(int) override {}
    // With a limit of 2 the first question gets false, the second and later ones true. Counting
    // inside a const method is why asked_ is mutable.
    bool stopped() const override { return stopAfter_ >= 0 && ++asked_ >= stopAfter_; }
    void stopAfter(int n) {
        stopAfter_ = n;
        asked_ = 0;
    }

private:
    int stopAfter_;
    mutable int asked_ = 0;
};

class TableToolTest : public testing::Test {
protected:
    // A further call makes another sheet and points slot at it.
    void load(std::initializer_list<QStringList> rows) {
        slot = workspace.createBlankSheet();
        putTable(workspace, slot, gridWithRows(rows));
    }
    const gridora::app::Grid& grid() const { return workspace.sheet(slot).grid(); }
    QString cell(int col, int row) const { return grid().cellAtColRow(col, row); }
    QStringList column(int col, int lastRow) const { return columnTexts(grid(), col, lastRow); }
    QStringList row(int r, int lastCol) const {
        QStringList out;
        for (int c = 1; c <= lastCol; ++c)
            out.append(cell(c, r));
        return out;
    }

    template <class Tool>
    gridora::tools::TableToolOutcome run(const gridora::tools::TableToolFrame& frame, Tool tool,
                                         bool snapshot = true) {
        return gridora::tools::runTableTool(
            workspace, slot, frame, snapshot, [&](gridora::tools::TableToolRun& r) { tool(r); }, progress,
            notifier);
    }

    gridora::app::Workspace workspace;
    int slot = -1;
    ScriptedNotifier notifier;
    StopAfterSink progress;
};
