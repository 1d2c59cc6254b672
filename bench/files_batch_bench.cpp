// The batch jobs of the file tools on generated product tables:
// - an action script (duplicates by SKU, length sort, split of the image list) over 100 copies of a
//   10,000-row table (GRIDORA_BATCH_SOURCE), each written to its Result folder;
// - the split of a 1,000,000-row table (GRIDORA_SPLIT_SOURCE) loaded into a grid, by brand with at most
//   2,000 rows per file, which makes about 500 files.
// Run them through files_batch_bench.sh, which generates the data.
#include "app/csv_file_load.h"
#include "app/file_text_io.h"
#include "bench_support.h"
#include "files/csv_action_script.h"
#include "files/table_split.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace gridora;

class SilentNotifier final : public app::Notifier {
public:
    app::MessageAnswer show(const QString&, app::MessageKind, app::MessageButtons) override {
        return app::MessageAnswer::Yes;
    }
};

void ActionScriptOverHundredFiles(benchmark::State& state) {
    const QString source = bench::dataFile("GRIDORA_BATCH_SOURCE");
    if (!QFileInfo::exists(source)) {
        state.SkipWithError("set GRIDORA_BATCH_SOURCE");
        return;
    }
    QTemporaryDir dir(QFileInfo(source).absolutePath() + "/batch.XXXXXX");
    files::MassProcessingSettings s;
    for (int i = 0; i < 100; ++i) {
        const QString copy = dir.filePath(QString("part_%1.csv").arg(i, 3, 10, QChar('0')));
        QFile::copy(source, copy);
        s.files.append(copy);
    }
    s.script = "[DELDUP]:|2\r\n[LENGTH_SORT_DESCENDING]\r\n[SPLITCOLUMN]:13|,";
    app::NullProgress progress;
    files::MassProcessingOutcome outcome;
    for (auto _ : state)
        outcome = files::runActionScript(s, progress, {});
    const double bytes = double(QFileInfo(source).size()) * 100;
    state.counters["files_per_s"] =
        benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rows_per_s"] = benchmark::Counter(
        double(outcome.loadedProducts) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB_per_s"] =
        benchmark::Counter(bytes / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["results"] = double(outcome.results.size());
    state.counters["peak_MB"] = bench::procStatusBytes("VmHWM") / 1e6;
}

BENCHMARK(ActionScriptOverHundredFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

void SplitMillionRowsIntoFiveHundredFiles(benchmark::State& state) {
    const QString source = bench::dataFile("GRIDORA_SPLIT_SOURCE");
    if (!QFileInfo::exists(source)) {
        state.SkipWithError("set GRIDORA_SPLIT_SOURCE");
        return;
    }
    SilentNotifier notifier;
    app::NullProgress progress;
    app::Grid grid;
    if (!app::LoadCSVFileToaStringGrid(source, app::kEncodingUtf8, ";", "\"", grid, progress, notifier)) {
        state.SkipWithError("load failed");
        return;
    }
    const double loadedPeak = bench::procStatusBytes("VmHWM");
    files::TableSplitSettings s;
    s.categoryColumn = 5; // brand
    s.maxRowsPerFile = 2000;
    files::TableSplitOutcome outcome;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir out(QFileInfo(source).absolutePath() + "/split.XXXXXX");
        state.ResumeTiming();
        outcome = files::splitTableIntoFiles(grid, out.path(), s, {}, progress, notifier);
        state.PauseTiming();
        out.remove();
        state.ResumeTiming();
    }
    state.counters["files"] = double(outcome.files.size());
    state.counters["rows_per_s"] = benchmark::Counter(
        double(outcome.writtenLines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB_per_s"] = benchmark::Counter(
        double(QFileInfo(source).size()) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["split_extra_peak_MB"] = (bench::procStatusBytes("VmHWM") - loadedPeak) / 1e6;
}

BENCHMARK(SplitMillionRowsIntoFiveHundredFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
