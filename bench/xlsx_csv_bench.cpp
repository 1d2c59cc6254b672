// Conversion of a 200,000-row workbook of unique shared strings (written by XlsxWriter through
// tests/data/xlsx/make_workbooks.py into the build folder) into a CSV file: our streaming converter, and
// LibreOffice's headless conversion of the same file in the same run (skipped without soffice). The
// converter's counter is the peak memory it adds to this process; LibreOffice's is its own peak (from
// /usr/bin/time when present).
#include "bench_support.h"
#include "files/xlsx_csv_converter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

using namespace gridora;

namespace {

// Answers Ok at once, so a message cannot hold up an unattended run.
class SilentNotifier final : public app::Notifier {
public:
    app::MessageAnswer show(const QString&, app::MessageKind, app::MessageButtons) override {
        return app::MessageAnswer::Ok;
    }
};

// The row count is part of the name (xlsx_bench_200000.xlsx), so each size has its own file. An
// existing file is reused without a look inside; delete it after changing the script.
QString workbook(int rows) {
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("xlsx_bench_%1.xlsx").arg(rows));
    if (QFileInfo::exists(path))
        return path;
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    // Waits for the script to end. Its exit code is not looked at here: callers test whether the
    // file exists.
    QProcess::execute(python, {QStringLiteral(GRIDORA_SOURCE_DIR "/tests/data/xlsx/make_workbooks.py"),
                               QStringLiteral("big"), QString::number(rows), path});
    return path;
}

void BM_XlsxToCsv(benchmark::State& state) {
    const int rows = int(state.range(0));
    const QString path = workbook(rows);
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("the workbook could not be written (python3-xlsxwriter)");
        return;
    }
    // VmHWM is a high-water mark, so the difference taken after the loop is only what the
    // conversion added above the highest point the process had already reached.
    const double before = bench::procStatusBytes("VmHWM:");
    double csvBytes = 0;
    for (auto _ : state) {
        SilentNotifier notifier;
        app::NullProgress progress;
        QString csv;
        if (files::convertWorkbookToCsv(path, {}, notifier, progress, csv) != files::XlsxCsvOutcome::Written)
            state.SkipWithError("conversion failed");
        // The size must be read before the file is removed on the next line.
        csvBytes = double(QFileInfo(csv).size());
        QFile::remove(csv);
    }
    // kIsRate divides by the elapsed time: three iterations of 200,000 rows count as 600,000 rows
    // over the whole run.
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_added_MB"] = (bench::procStatusBytes("VmHWM:") - before) / 1e6;
    state.counters["xlsx_MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["csv_MB"] = csvBytes / 1e6;
}
BENCHMARK(BM_XlsxToCsv)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibreOfficeXlsxToCsv(benchmark::State& state) {
    const int rows = int(state.range(0));
    const QString path = workbook(rows);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() || !QFileInfo::exists(path)) {
        state.SkipWithError("soffice or the workbook is missing");
        return;
    }
    // Looked for in /usr/bin only; when it is absent the conversion still runs, without a memory
    // figure from it.
    const QString time = QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    // Holds both the profile and the CSV file, and is deleted with them at the end of the
    // benchmark.
    QTemporaryDir dir;
    // LibreOffice expects the profile location as a URL. A profile of its own keeps this run from
    // being handed to an instance the user already has open.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    double peakKb = 0;
    for (auto _ : state) {
        QProcess p;
        QStringList args{QStringLiteral("-env:UserInstallation=") + profile,
                         QStringLiteral("--headless"),
                         QStringLiteral("--convert-to"),
                         QStringLiteral("csv"),
                         QStringLiteral("--outdir"),
                         dir.path(),
                         path};
        // With "%M" the time program writes the peak resident size of soffice, in kilobytes, to
        // standard error.
        if (!time.isEmpty())
            p.start(time, QStringList{QStringLiteral("-f"), QStringLiteral("%M"), soffice} + args);
        else
            p.start(soffice, args);
        // -1 waits without a limit; the default of 30 seconds could cut a long conversion short.
        p.waitForFinished(-1);
        // The figure comes after anything soffice itself printed, so the last line is taken. Text
        // that is not a number becomes 0.
        const QList<QByteArray> lines = p.readAllStandardError().trimmed().split('\n');
        peakKb = lines.isEmpty() ? 0 : lines.last().toDouble();
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Kilobytes to megabytes of a million bytes: 500,000 gives 512 MB.
    state.counters["peak_MB"] = peakKb * 1024.0 / 1e6;
}
BENCHMARK(BM_LibreOfficeXlsxToCsv)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
