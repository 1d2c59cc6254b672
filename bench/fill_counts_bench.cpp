// Fill counts of the header row over a 1,000,000-row table of 20 columns (every third cell blank), and
// colouring its rows by their empty cells.
#include "app/colour_fill.h"
#include "app/workspace.h"
#include "workspace_fixture.h"

#include <benchmark/benchmark.h>

using namespace gridora::app;

namespace {

constexpr int kColumns = 20;

const Grid& millionRowsTwentyColumns() {
    static const Grid grid = [] {
        Grid g(kColumns + 1, 1'000'001);
        QStringList names;
        for (int c = 1; c <= kColumns; ++c)
            names.append(QStringLiteral("Поле %1").arg(c));
        g.setRowTexts(1, names);
        QStringList texts(kColumns);
        for (int r = 2; r < g.rowCount(); ++r) {
            for (int c = 0; c < kColumns; ++c)
                texts[c] = (r + c) % 3 == 0 ? QString() : QStringLiteral("знач %1").arg(r % 1000 + c);
            g.setRowTexts(r, texts);
        }
        return g;
    }();
    return grid;
}

void fillCounts(benchmark::State& state) {
    const Grid& grid = millionRowsTwentyColumns();
    for (auto _ : state)
        benchmark::DoNotOptimize(fillCountCaptions(grid));
    state.SetItemsProcessed(state.iterations() * qint64(grid.rowCount() - 1) * kColumns);
}
BENCHMARK(fillCounts)->Unit(benchmark::kMillisecond)->Iterations(3);

void colourRowsByEmptyCellsOfAMillionRows(benchmark::State& state) {
    const Grid& source = millionRowsTwentyColumns();
    for (auto _ : state) {
        state.PauseTiming();
        Workspace ws;
        const int slot = ws.createBlankSheet();
        putTable(ws, slot, source);
        state.ResumeTiming();
        benchmark::DoNotOptimize(colourRowsByEmptyCells(ws, slot, 1));
    }
    state.SetItemsProcessed(state.iterations() * qint64(source.rowCount() - 1) * kColumns);
}
BENCHMARK(colourRowsByEmptyCellsOfAMillionRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
