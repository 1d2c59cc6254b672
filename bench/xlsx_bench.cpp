// XLSX import of a 200,000-row workbook of unique shared strings (written by XlsxWriter through
// tests/data/xlsx/make_workbooks.py into the build folder): time, and the peak memory the import adds.
// A sheet with one value in its last column (XFD) on each of 100,000 rows, 1.6 billion cells of a tab:
// the time and peak memory its refusal takes, and how late a Stop asked for while it is read is heard.
// XLSX export of a 200,000-row, 8-column table: the whole export, its check of the written workbook
// (the sheet read back) and the safe save over the target included.
#include "app/workspace.h"
#include "app/xlsx_exchange.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

using namespace gridora::app;

namespace {

class SilentNotifier final : public Notifier {
public:
    MessageAnswer show(const QString&, MessageKind, MessageButtons) override { return MessageAnswer::Ok; }
};

// The process's peak resident memory so far, in bytes (Linux).
double peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0;
    return 0;
}

// A workbook of make_workbooks.py in the working folder, made once.
QString workbook(int rows, const QString& mode = QStringLiteral("big")) {
    const QString path = QStringLiteral("xlsx_bench_%1_%2.xlsx").arg(mode).arg(rows);
    if (QFileInfo::exists(path))
        return path;
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    QProcess::execute(python, {QStringLiteral(GRIDORA_SOURCE_DIR "/tests/data/xlsx/make_workbooks.py"), mode,
                               QString::number(rows), path});
    return path;
}

// Imports the workbook into a new blank tab of `workspace`, whose slot goes to `slot`.
XlsxImportResult importInto(Workspace& workspace, const QString& path, int& slot) {
    SilentNotifier notifier;
    NullProgress progress;
    slot = workspace.createBlankSheet();
    return Xls_To_StringGrid(workspace, slot, path, progress, notifier);
}

void BM_XlsxImport(benchmark::State& state) {
    const int rows = int(state.range(0));
    const QString path = workbook(rows);
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("the workbook could not be written (python3-xlsxwriter)");
        return;
    }
    const double before = peakResidentBytes();
    for (auto _ : state) {
        Workspace workspace;
        int slot = -1;
        if (importInto(workspace, path, slot) != XlsxImportResult::Imported)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(workspace.sheet(slot).grid().rowCount());
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_added_MB"] = (peakResidentBytes() - before) / 1e6;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_XlsxImport)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sets the peak of resident memory back to the present use (Linux).
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_XlsxFarColumnRefusal(benchmark::State& state) {
    const int rows = int(state.range(0));
    const QString path = workbook(rows, QStringLiteral("farcolumn"));
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("the workbook could not be written (python3-xlsxwriter)");
        return;
    }
    resetPeakResident();
    const double before = peakResidentBytes();
    for (auto _ : state) {
        Workspace workspace;
        int slot = -1;
        if (importInto(workspace, path, slot) != XlsxImportResult::Failed)
            state.SkipWithError("the sheet was not refused");
    }
    state.counters["peak_added_MB"] = (peakResidentBytes() - before) / 1e6;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_XlsxFarColumnRefusal)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Says stop from `afterMs` on, as a user pressing Stop then.
class StopAtTime final : public ProgressSink {
public:
    explicit StopAtTime(qint64 afterMs) : afterMs_(afterMs) { clock_.start(); }
    void setPercent(int) override {}
    bool stopped() const override { return clock_.elapsed() >= afterMs_; }
    qint64 elapsedMs() const { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
    qint64 afterMs_;
};

// Stop asked `range(1)` ms into the import of a sheet of far-off cells: how long after that the import
// returns (it may be refused before the stop comes).
void BM_XlsxFarColumnStop(benchmark::State& state) {
    const int rows = int(state.range(0));
    const qint64 stopAtMs = state.range(1);
    const QString path = workbook(rows, QStringLiteral("farcolumn"));
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("the workbook could not be written (python3-xlsxwriter)");
        return;
    }
    qint64 lateMs = 0;
    for (auto _ : state) {
        Workspace workspace;
        SilentNotifier notifier;
        StopAtTime stopping(stopAtMs);
        const int slot = workspace.createBlankSheet();
        const XlsxImportResult result = Xls_To_StringGrid(workspace, slot, path, stopping, notifier);
        lateMs = std::max<qint64>(stopping.elapsedMs() - stopAtMs, 0);
        state.counters["stopped"] = result == XlsxImportResult::Stopped ? 1 : 0;
        state.counters["rows_kept"] = workspace.sheet(slot).grid().rowCount() - 3;
    }
    state.counters["stop_heard_after_ms"] = double(lateMs);
}
BENCHMARK(BM_XlsxFarColumnStop)
    ->Args({100000, 20})
    ->Args({100000, 60})
    ->Args({100000, 150})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_XlsxExport(benchmark::State& state) {
    const int rows = int(state.range(0));
    Grid table(9, rows + 1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 8; ++c)
            table.setCellAtColRow(c, r, QStringLiteral("Товар %1, свойство %2").arg(r).arg(c));
    const QString path = QStringLiteral("xlsx_bench_export.xlsx");
    for (auto _ : state) {
        NullProgress progress;
        const XlsxExportResult result = writeTableToXlsx(table, path, progress);
        if (!result.written)
            state.SkipWithError(qPrintable(result.error));
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    QFile::remove(path);
}
BENCHMARK(BM_XlsxExport)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
