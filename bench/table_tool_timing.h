#pragma once

#include "app/grid.h"
#include "app/progress.h"
#include "app/run_end.h"
#include "app/workspace.h"
#include "bench_support.h"
#include "tools/table_tool_frame.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace bench {

// Runs `tool` in the table tools frame once per iteration, each time on a fresh copy of `table` put into
// the tab untimed; the counter count_share_% is what the end-of-run count, made once more on its own and
// untimed, costs beside the run.
inline void timeTableToolRuns(benchmark::State& state, const gridora::app::Grid& table,
                              const gridora::tools::TableToolFrame& frame,
                              const gridora::tools::TableToolBody& tool) {
    using namespace gridora;
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    SilentNotifier notifier;
    app::NullProgress progress;
    double runSeconds = 0;
    double countSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        workspace.editTable(
            slot, app::TableExtent::wholeTable(),
            [&](app::Grid& g) {
                g = table;
                return false;
            },
            app::SnapshotPolicy::Keep);
        state.ResumeTiming();
        QElapsedTimer run;
        run.start();
        app::TableReshape reshape;
        tools::runTableTool(
            workspace, slot, frame, true,
            [&](tools::TableToolRun& r) {
                tool(r);
                reshape = r.reshape();
            },
            progress, notifier);
        runSeconds += double(run.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        QElapsedTimer count;
        count.start();
        benchmark::DoNotOptimize(app::tableChanges(table, workspace.sheet(slot).grid(), reshape));
        countSeconds += double(count.nsecsElapsed()) / 1e9;
        state.ResumeTiming();
    }
    state.counters["count_share_%"] = runSeconds > 0 ? 100.0 * countSeconds / runSeconds : 0.0;
}

} // namespace bench
