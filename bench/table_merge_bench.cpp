// Adding data from another table: a main table in a tab filled from an added table, both generated
// product tables (paths in GRIDORA_MERGE_MAIN and GRIDORA_MERGE_ADDED for the exact keys,
// GRIDORA_MERGE_TITLES_MAIN and GRIDORA_MERGE_TITLES_ADDED for the title comparison). The tables are read
// before the timing; only the merge is timed. table_merge_bench.sh runs it beside coreutils join.
#include "app/csv_file_load.h"
#include "app/workspace.h"
#include "bench_support.h"
#include "product/table_merge.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

using namespace gridora;

class SilentNotifier final : public app::Notifier {
public:
    app::MessageAnswer show(const QString& text, app::MessageKind, app::MessageButtons) override {
        last = text;
        return app::MessageAnswer::Ok;
    }
    QString last;
};

bool loadGrid(const QString& path, app::Grid& grid) {
    SilentNotifier notifier;
    app::NullProgress progress;
    return app::LoadCSVFileToaStringGrid(path, 3, u";"_qs, u"\""_qs, grid, progress, notifier);
}

// Runs one merge per iteration on a fresh tab holding the main table; reports the rows of both tables per
// second and the counts of the last run.
void runMerge(benchmark::State& state, const char* mainEnv, const char* addedEnv,
              const product::TableMergeSettings& settings) {
    const QString mainPath = bench::dataFile(mainEnv);
    const QString addedPath = bench::dataFile(addedEnv);
    app::Grid main;
    app::Grid added;
    if (!QFileInfo::exists(mainPath) || !QFileInfo::exists(addedPath) || !loadGrid(mainPath, main) ||
        !loadGrid(addedPath, added)) {
        state.SkipWithError("set the table paths (see table_merge_bench.sh)");
        return;
    }
    SilentNotifier notifier;
    app::NullProgress progress;
    product::TableMergeOutcome outcome;
    for (auto _ : state) {
        state.PauseTiming();
        app::Workspace ws;
        const int slot = ws.createBlankSheet();
        ws.editTable(
            slot, app::TableExtent::wholeTable(),
            [&main](app::Grid& grid) {
                grid = main;
                return false;
            },
            app::SnapshotPolicy::Keep);
        state.ResumeTiming();
        outcome =
            product::mergeTableData(ws, slot, added, settings, product::AscSettings{}, progress, notifier);
    }
    const double rows = double(main.rowCount() + added.rowCount());
    state.counters["rows_per_s"] =
        benchmark::Counter(rows * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["matched"] = outcome.counts.matched;
    state.counters["appended"] = outcome.counts.added;
    state.counters["peak_MB"] = bench::procStatusBytes("VmHWM") / 1e6;
}

// By SKU (column 2): price, old price and stock overwritten, the URL filled where empty.
product::TableMergeSettings bySku(bool appendUnmatched) {
    product::TableMergeSettings s;
    s.addedKeyColumn = 2;
    s.mainKeyColumn = 2;
    s.correspondences = u"6-6o\r\n7-7o\r\n8-8o\r\n13-13"_qs;
    s.appendUnmatched = appendUnmatched;
    return s;
}

// By title (column 3) with the ASC defaults (SKU with colour, words one way, 3 words): the price.
product::TableMergeSettings byTitle() {
    product::TableMergeSettings s;
    s.addedKeyColumn = 3;
    s.mainKeyColumn = 3;
    s.method = product::TableMergeMethod::Asc;
    s.correspondences = u"6-6o"_qs;
    return s;
}

// Two tables of other products: few rows match, the rest are appended.
void MergeByExactKey(benchmark::State& state) {
    runMerge(state, "GRIDORA_MERGE_MAIN", "GRIDORA_MERGE_ADDED", bySku(true));
}
BENCHMARK(MergeByExactKey)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every row matched: the main table filled from a copy of itself.
void MergeByExactKeyAllMatched(benchmark::State& state) {
    runMerge(state, "GRIDORA_MERGE_MAIN", "GRIDORA_MERGE_MAIN", bySku(false));
}
BENCHMARK(MergeByExactKeyAllMatched)->Unit(benchmark::kMillisecond)->Iterations(3);

void MergeByTitle(benchmark::State& state) {
    runMerge(state, "GRIDORA_MERGE_TITLES_MAIN", "GRIDORA_MERGE_TITLES_ADDED", byTitle());
}
BENCHMARK(MergeByTitle)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every title finding itself (and its near twins) in the main table.
void MergeByTitleAllMatched(benchmark::State& state) {
    runMerge(state, "GRIDORA_MERGE_TITLES_MAIN", "GRIDORA_MERGE_TITLES_MAIN", byTitle());
}
BENCHMARK(MergeByTitleAllMatched)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
