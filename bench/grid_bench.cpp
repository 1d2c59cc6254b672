// The table core under a realistic load: filling a Grid from a product table, the undo snapshot, and
// a row insert in the middle of a million rows. Run through bench/run_benchmarks.sh, which generates the
// data into the build folder and names the files in GRIDORA_BENCH_100K and GRIDORA_BENCH_1M.
#include "app/grid.h"
#include "app/grid_primitives.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

using gridora::app::Grid;
using gridora::app::GridRowBuilder;

namespace {

// A plain split of the generated files (";" separated, '"' quoted, quotes doubled, CR LF rows), enough
// to feed the grid the cells of a real table; the program's own reader lives with the CSV code.
void fillGrid(const QByteArray& data, Grid& grid, qint64& cells) {
    const char* p = data.constData();
    const char* const end = p + data.size();
    GridRowBuilder row;
    QByteArray unquoted;
    grid.resize(2, 1);
    while (p < end) {
        if (*p == '"') {
            unquoted.resize(0);
            ++p;
            while (p < end) {
                const char* q = static_cast<const char*>(std::memchr(p, '"', size_t(end - p)));
                if (!q)
                    q = end;
                unquoted.append(p, q - p);
                p = q + 1;
                if (p < end && *p == '"') {
                    unquoted.append('"');
                    ++p;
                } else {
                    break;
                }
            }
            row.appendUtf8(unquoted);
        } else {
            const char* q = p;
            while (q < end && *q != ';' && *q != '\r' && *q != '\n')
                ++q;
            row.appendUtf8(p, q - p);
            p = q;
        }
        ++cells;
        if (p < end && *p == ';') {
            ++p;
            continue;
        }
        while (p < end && (*p == '\r' || *p == '\n'))
            ++p;
        grid.appendRow(row.build());
    }
}

const QByteArray& loadData(benchmark::State& state, const char* env) {
    static QByteArray data100k, data1m;
    QByteArray& data = std::strcmp(env, "GRIDORA_BENCH_1M") == 0 ? data1m : data100k;
    if (data.isEmpty())
        data = bench::readWholeFile(bench::dataFile(env));
    if (data.isEmpty())
        state.SkipWithError("no data file: run bench/run_benchmarks.sh");
    return data;
}

void BM_FillGrid(benchmark::State& state, const char* env) {
    const QByteArray& data = loadData(state, env);
    if (data.isEmpty())
        return;
    const double rssBefore = bench::procStatusBytes("VmRSS");
    qint64 cells = 0;
    double gridBytes = 0;
    for (auto _ : state) {
        Grid grid;
        fillGrid(data, grid, cells);
        gridBytes = bench::procStatusBytes("VmRSS") - rssBefore;
        benchmark::DoNotOptimize(grid.rowCount());
        state.PauseTiming();
        grid = Grid();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * data.size());
    state.counters["cells/s"] = benchmark::Counter(double(cells), benchmark::Counter::kIsRate);
    state.counters["grid_mem/file"] = gridBytes / data.size();
    state.counters["peak_rss/file"] = bench::procStatusBytes("VmHWM") / data.size();
}

void BM_Snapshot(benchmark::State& state) {
    const QByteArray& data = loadData(state, "GRIDORA_BENCH_1M");
    if (data.isEmpty())
        return;
    qint64 cells = 0;
    Grid grid;
    fillGrid(data, grid, cells);
    for (auto _ : state) {
        // The snapshot itself, then the first write that makes the table its own again.
        Grid snapshot = grid;
        grid.setCellAtColRow(1, 2, QStringLiteral("edited"));
        benchmark::DoNotOptimize(snapshot.rowCount());
    }
    state.counters["rows"] = grid.rowCount();
}

void BM_InsertRowInTheMiddle(benchmark::State& state) {
    const QByteArray& data = loadData(state, "GRIDORA_BENCH_1M");
    if (data.isEmpty())
        return;
    qint64 cells = 0;
    Grid grid;
    fillGrid(data, grid, cells);
    const int middle = grid.rowCount() / 2;
    for (auto _ : state) {
        gridora::app::InsertRowToSG(grid, middle, true);
        gridora::app::DeleteSGRow(grid, middle);
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_FillGrid, rows_100k, "GRIDORA_BENCH_100K")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FillGrid, rows_1m, "GRIDORA_BENCH_1M")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRowInTheMiddle)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
