// Marking every other row of a 1,000,000-row table and deleting the marked rows in one step.
#include "app/row_mark_commands.h"
#include "app/workspace.h"
#include "workspace_fixture.h"

#include <benchmark/benchmark.h>

using namespace gridora::app;

namespace {

class SilentNotifier final : public Notifier {
public:
    MessageAnswer show(const QString&, MessageKind, MessageButtons) override { return MessageAnswer::Ok; }
};

const Grid& millionRows() {
    static const Grid grid = [] {
        Grid g(21, 1'000'001);
        for (int r = 1; r < g.rowCount(); ++r)
            g.setRowTexts(r, {QStringLiteral("арт-%1").arg(r), QStringLiteral("Товар %1").arg(r),
                              QStringLiteral("%1,50").arg(r % 997)});
        return g;
    }();
    return grid;
}

void markAndDeleteEveryOtherRow(benchmark::State& state) {
    const Grid& source = millionRows();
    for (auto _ : state) {
        state.PauseTiming();
        Workspace ws;
        const int slot = ws.createBlankSheet();
        putTable(ws, slot, source);
        state.ResumeTiming();
        RowMarks marks;
        for (int r = 1; r < source.rowCount(); r += 2)
            marks.toggle(r);
        SilentNotifier notifier;
        benchmark::DoNotOptimize(deleteMarkedRows(ws, slot, marks, notifier));
    }
    state.SetItemsProcessed(state.iterations() * (source.rowCount() - 1));
}
BENCHMARK(markAndDeleteEveryOtherRow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
