// Slices the file named by GRIDORA_SLICE_SOURCE into pieces of GRIDORA_SLICE_ROWS rows (default
// 100000) with one header row, as the slicing window does; GRIDORA_SLICE_PORTION sets the portion size
// (10,000,000 bytes by default).
#include "app/notifier.h"
#include "app/progress.h"
#include "files/csv_slicer.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdlib>

namespace {

class QuietNotifier final : public gridora::app::Notifier {
public:
    gridora::app::MessageAnswer show(const QString& text, gridora::app::MessageKind,
                                     gridora::app::MessageButtons) override {
        fprintf(stderr, "%s\n", qPrintable(text));
        return gridora::app::MessageAnswer::Ok;
    }
};

void SliceLargeFile(benchmark::State& state) {
    const char* source = std::getenv("GRIDORA_SLICE_SOURCE");
    if (!source) {
        state.SkipWithError("GRIDORA_SLICE_SOURCE is not set");
        return;
    }
    const char* rows = std::getenv("GRIDORA_SLICE_ROWS");
    gridora::files::CsvSliceSettings s;
    s.path = QString::fromLocal8Bit(source);
    s.rowsPerPiece = rows ? std::atoi(rows) : 100000;
    if (const char* portion = std::getenv("GRIDORA_SLICE_PORTION"))
        s.portionBytes = std::atoll(portion);
    QuietNotifier notifier;
    gridora::app::NullProgress progress;
    qsizetype pieces = 0;
    for (auto _ : state)
        pieces = gridora::files::sliceCsvFile(s, progress, notifier).pieces.size();
    state.counters["pieces"] = double(pieces);
}
BENCHMARK(SliceLargeFile)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
