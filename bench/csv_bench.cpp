// Opening and saving generated product tables, beside Python's csv module reading the same file.
// Data: csv_bench.sh generates them; or set GRIDORA_BENCH_DATA to a folder holding products_100k.csv
// and products_1m.csv (and products_<n>_cp1251.csv for the Windows-1251 load). Peak memory is the process's
// peak resident size divided by the file size, so run one benchmark per process (csv_bench.sh does) to read
// it.
#include "app/ansi_losses.h"
#include "app/csv_file_load.h"
#include "app/csv_writer.h"
#include "app/file_text_io.h"
#include "app/grid.h"
#include "app/safe_save.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <climits>
#if defined(__linux__)
#include <malloc.h>
#include <sys/resource.h>
#endif

using namespace gridora::app;

namespace {

class SilentNotifier final : public Notifier {
public:
    MessageAnswer show(const QString& text, MessageKind, MessageButtons) override {
        qWarning("%s", qPrintable(text));
        return MessageAnswer::Ok;
    }
};

double peakRssBytes() {
#if defined(__linux__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0;
#else
    return 0;
#endif
}

QString dataFolder() {
    const QByteArray env = qgetenv("GRIDORA_BENCH_DATA");
    return env.isEmpty() ? QStringLiteral("bench-data") : QString::fromLocal8Bit(env);
}

void setFileCounters(benchmark::State& state, qint64 fileSize) {
    state.SetBytesProcessed(int64_t(state.iterations()) * fileSize);
    state.counters["file_MB"] = double(fileSize) / 1e6;
    state.counters["peak_x_file"] = peakRssBytes() / double(fileSize);
}

void loadCsv(benchmark::State& state, const QString& path, int encoding) {
    SilentNotifier notifier;
    NullProgress progress;
    const qint64 size = QFileInfo(path).size();
    for (auto _ : state) {
        Grid grid;
        if (!LoadCSVFileToaStringGrid(path, encoding, QStringLiteral(";"), QStringLiteral("\""), grid,
                                      progress, notifier))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(grid.rowCount());
        state.counters["rows"] = grid.rowCount();
    }
    setFileCounters(state, size);
}

// The same load after a first one whose memory the heap keeps: what parsing costs once the memory of a
// table is not touched for the first time (on virtual machines a first touch of a page costs more
// than parsing it).
void loadCsvWarm(benchmark::State& state, const QString& path) {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
    SilentNotifier notifier;
    NullProgress progress;
    const qint64 size = QFileInfo(path).size();
    {
        Grid warmUp;
        LoadCSVFileToaStringGrid(path, kEncodingUtf8, QStringLiteral(";"), QStringLiteral("\""), warmUp,
                                 progress, notifier);
    }
    for (auto _ : state) {
        Grid grid;
        LoadCSVFileToaStringGrid(path, kEncodingUtf8, QStringLiteral(";"), QStringLiteral("\""), grid,
                                 progress, notifier);
        benchmark::DoNotOptimize(grid.rowCount());
        state.PauseTiming();
        grid = Grid(); // freed outside the timing
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

// What a save benchmark times: the writer alone, the count of characters Windows-1251 cannot hold that a
// tab's save in ANSI makes before it writes, or both, as a tab's save does.
enum class SaveSteps { Write, Check, CheckAndWrite };

void saveCsv(benchmark::State& state, const QString& path, int encoding, SaveSteps steps) {
    SilentNotifier notifier;
    NullProgress progress;
    Grid grid;
    LoadCSVFileToaStringGrid(path, kEncodingUtf8, QStringLiteral(";"), QStringLiteral("\""), grid, progress,
                             notifier);
    QTemporaryDir dir(QDir(QFileInfo(path).absolutePath()).filePath(QStringLiteral("save-XXXXXX")));
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    CsvSaveParams params;
    params.encoding = encoding;
    qint64 lost = 0;
    for (auto _ : state) {
        if (steps != SaveSteps::Write) {
            lost = findAnsiLoss(grid).characters;
            benchmark::DoNotOptimize(lost);
        }
        if (steps == SaveSteps::Check)
            continue;
        QString error;
        if (writeCsvFile(target, grid, params, {}, progress, error) != CsvWriteResult::Written)
            state.SkipWithError(qPrintable(error));
        state.PauseTiming();
        waitForOldFileRemovals(); // the replaced file goes in the background, not into the next save
        state.ResumeTiming();
    }
    if (steps != SaveSteps::Check)
        setFileCounters(state, QFileInfo(target).size());
    state.counters["lost_chars"] = double(lost);
}

// Python's csv module reading the same file, timed from here (interpreter start-up included).
void pythonCsv(benchmark::State& state, const QString& path) {
    const QString script = QStringLiteral("import csv,sys\n"
                                          "n=0\n"
                                          "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                          "    for row in csv.reader(f, delimiter=';'): n+=1\n");
    const qint64 size = QFileInfo(path).size();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
        if (!python.waitForFinished(-1) || python.exitCode() != 0)
            state.SkipWithError("python3 failed");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}

} // namespace

int main(int argc, char** argv) {
    const QString folder = dataFolder();
    for (const char* name : {"100k", "1m"}) {
        const QString path =
            QDir(folder).filePath(QStringLiteral("products_%1.csv").arg(QLatin1StringView(name)));
        if (!QFileInfo::exists(path))
            continue;
        const std::string suffix = std::string("/") + name;
        benchmark::RegisterBenchmark(("Load" + suffix).c_str(), loadCsv, path, kEncodingUtf8)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LoadWarmHeap" + suffix).c_str(), loadCsvWarm, path)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        const QString ansiPath =
            QDir(folder).filePath(QStringLiteral("products_%1_cp1251.csv").arg(QLatin1StringView(name)));
        if (QFileInfo::exists(ansiPath))
            benchmark::RegisterBenchmark(("LoadAnsi" + suffix).c_str(), loadCsv, ansiPath, kEncodingAnsi)
                ->Unit(benchmark::kMillisecond);
        const struct {
            const char* name;
            int encoding;
            SaveSteps steps;
        } saves[] = {{"SaveUtf8", kEncodingUtf8, SaveSteps::Write},
                     {"SaveAnsi", kEncodingAnsi, SaveSteps::Write},
                     {"AnsiCheck", kEncodingAnsi, SaveSteps::Check},
                     {"SaveAnsiChecked", kEncodingAnsi, SaveSteps::CheckAndWrite}};
        for (const auto& save : saves)
            benchmark::RegisterBenchmark((save.name + suffix).c_str(), saveCsv, path, save.encoding,
                                         save.steps)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("PythonCsvRead" + suffix).c_str(), pythonCsv, path)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
