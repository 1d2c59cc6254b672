// The comparison of CSV files: a main file and an additional file (generated product tables, paths in
// GRIDORA_COMPARE_MAIN and GRIDORA_COMPARE_ADDITIONAL) compared on their SKU column. Reports the rows of
// both files per second and the peak resident size as a multiple of the two files' size; run it in a
// process of its own (files_compare_bench.sh does, beside coreutils join on the same keys).
#include "bench_support.h"
#include "files/csv_compare.h"
#include "files/csv_table_reader.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class SilentNotifier final : public gridora::app::Notifier {
public:
    gridora::app::MessageAnswer show(const QString&, gridora::app::MessageKind,
                                     gridora::app::MessageButtons) override {
        return gridora::app::MessageAnswer::Ok;
    }
};

qint64 countLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    qint64 rows = 0;
    QByteArray piece;
    while (!(piece = f.read(1 << 20)).isEmpty())
        rows += piece.count('\n');
    return rows;
}

void CompareMainWithAdditional(benchmark::State& state) {
    const QString main = bench::dataFile("GRIDORA_COMPARE_MAIN");
    const QString additional = bench::dataFile("GRIDORA_COMPARE_ADDITIONAL");
    if (!QFileInfo::exists(main) || !QFileInfo::exists(additional)) {
        state.SkipWithError("set GRIDORA_COMPARE_MAIN and GRIDORA_COMPARE_ADDITIONAL");
        return;
    }
    QTemporaryDir out;
    SilentNotifier notifier;
    gridora::app::NullProgress progress;
    gridora::files::CsvCompareOutcome outcome;
    for (auto _ : state) {
        outcome = gridora::files::CompareCSVFiles(main + "\n" + additional, {}, {}, "2-2", out.path(),
                                                  progress, notifier);
        if (!outcome.resultPath.isEmpty())
            QFile::remove(outcome.resultPath);
    }
    const double bytes = double(QFileInfo(main).size() + QFileInfo(additional).size());
    // Physical lines stand in for rows: cells with line breaks make them a little more than the rows.
    const double lines = double(countLines(main) + countLines(additional));
    state.counters["lines_per_s"] =
        benchmark::Counter(lines * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["written_rows"] = double(outcome.writtenRows);
    state.counters["peak_x_files"] = bench::procStatusBytes("VmHWM") / bytes;
}

BENCHMARK(CompareMainWithAdditional)->Unit(benchmark::kMillisecond)->Iterations(1);

// The additional file read whole into an in-memory table, as the merge and the mass processing do.
void LoadTableIntoMemory(benchmark::State& state) {
    const QString path = bench::dataFile("GRIDORA_COMPARE_ADDITIONAL");
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("set GRIDORA_COMPARE_ADDITIONAL");
        return;
    }
    gridora::files::CsvTable table;
    for (auto _ : state) {
        gridora::files::loadCsvTable(path, 3, ";", "\"", table);
        benchmark::DoNotOptimize(table.rowCount());
    }
    const double bytes = double(QFileInfo(path).size());
    state.counters["MB_per_s"] =
        benchmark::Counter(bytes / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rows"] = double(table.rowCount());
    state.counters["peak_x_file"] = bench::procStatusBytes("VmHWM") / bytes;
}

BENCHMARK(LoadTableIntoMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
