// Price recalculation over a column of 1,000,000 prices ("1 299,50 руб.", "99", ...) on a fresh copy of
// the table, and 1,000 cells processed by a web script through the worker: the requests go to a small
// HTTP server on loopback started by the benchmark (form_http_server.py, which upper-cases the value).
// GRIDORA_BENCH_ROWS overrides the row count of the price table.
#include "app/grid.h"
#include "app/workspace.h"
#include "bench_support.h"
#include "tools/api_processing.h"
#include "tools/price_recalculation.h"
#include "web/curl_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace gridora;

using bench::SilentNotifier;

int rowCount() {
    return bench::rowCountFromEnv();
}

// The grid is built on the first call and kept in a function-local static, so filling the rows is
// paid for once. Callers get a const reference and copy the grid before changing it.
const app::Grid& priceTable() {
    static const app::Grid grid = [] {
        const int rows = rowCount();
        // The fixed seed gives the same prices in every process, so two runs of the benchmark work
        // on equal data.
        std::mt19937 random(11);
        // Row 1 holds the titles and rows 2 to rows + 1 the data; with row 0 counted, that takes
        // rows + 2 rows.
        app::Grid g(4, rows + 2);
        g.setRowTexts(1, {"sku", "Название", "Цена"});
        app::GridRowBuilder b;
        for (int r = 2; r <= rows + 1; ++r) {
            const int rub = int(random() % 100000);
            const int kop = int(random() % 100);
            b.append(QStringLiteral("SKU-%1").arg(r));
            b.append(QStringLiteral("Товар %1").arg(r));
            // The row number picks the spelling of the price, so the three forms come in
            // near-equal shares. For rub = 1299 and kop = 50 they are "1 299,50 руб.", "1299" and
            // "1299.50".
            switch (r % 3) {
            case 0:
                // The part below the thousands is padded to three digits: 1005 becomes "1 005",
                // where a plain number would give "1 5".
                b.append(QStringLiteral("%1 %2,%3 руб.")
                             .arg(rub / 1000)
                             .arg(rub % 1000, 3, 10, QLatin1Char('0'))
                             .arg(kop));
                break;
            case 1:
                b.append(QString::number(rub));
                break;
            default:
                b.append(QStringLiteral("%1.%2").arg(rub).arg(kop));
            }
            g.setRow(r, b.build());
        }
        return g;
    }();
    return grid;
}

void BM_PriceRecalculation(benchmark::State& state) {
    SilentNotifier notifier;
    tools::PriceRecalculationSettings settings;
    settings.factor = QStringLiteral("1,1");
    for (auto _ : state) {
        state.PauseTiming();
        // The recalculation changes the prices in the table, so each iteration needs a new
        // workspace; a second run on the same one would start from prices already multiplied.
        app::Workspace workspace;
        const int slot = workspace.createBlankSheet();
        workspace.editTable(
            slot, app::TableExtent::wholeTable(),
            [](app::Grid& g) {
                // The first call also builds the shared table, so it has to stay in the part where
                // the clock is paused.
                g = priceTable();
                return false;
            },
            app::SnapshotPolicy::Keep);
        state.ResumeTiming();
        const auto outcome = tools::recalculatePrices(workspace, slot, settings, notifier);
        benchmark::DoNotOptimize(outcome.changedCells);
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(rowCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PriceRecalculation)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ApiProcessingThousandCells(benchmark::State& state) {
    QProcess server;
    server.setProgram(QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
                          ? QStringLiteral("/usr/bin/python3")
                          : QStringLiteral("python3"));
    server.setArguments({QStringLiteral(GRIDORA_TESTS_COMMON_DIR "/form_http_server.py")});
    server.start();
    server.waitForStarted(5000);
    // Waits for a whole line, not just some bytes, for at most 100 rounds of 100 ms, about 10
    // seconds.
    for (int i = 0; i < 100 && !server.canReadLine(); ++i)
        server.waitForReadyRead(100);
    // The server's first output line is its port. An empty line or one that is not a number turns
    // into 0, which the check below treats as a failed start.
    const int port = server.readLine().trimmed().toInt();
    if (port <= 0) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    SilentNotifier notifier;
    constexpr int kCells = 1000;
    tools::ApiProcessingSettings settings;
    settings.column = 2;
    settings.url = QStringLiteral("127.0.0.1:%1/upper").arg(port);
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app::Workspace workspace;
        const int slot = workspace.createBlankSheet();
        workspace.editTable(
            slot, app::TableExtent::wholeTable(),
            [](app::Grid& g) {
                // Rows 2 to 1001 get the texts, exactly kCells of them; row 1 stays without
                // titles.
                g.setRowCount(kCells + 2);
                for (int r = 2; r < kCells + 2; ++r)
                    g.setRowTexts(r, {QString::number(r), QStringLiteral("товар номер %1").arg(r)});
                return false;
            },
            app::SnapshotPolicy::Keep);
        tools::ApiProcessingRun run(workspace, web::curlFormPoster());
        bool done = false;
        // Connected before start(), so that a run which finishes at once is still noticed.
        QObject::connect(&run, &tools::ApiProcessingRun::finished, [&](const tools::ApiProcessingSummary& s) {
            done = true;
            failed += s.failed;
        });
        state.ResumeTiming();
        run.start(slot, settings, notifier);
        // There is no overall time limit here: the loop ends only when the finished handler sets
        // done.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    server.kill();
    server.waitForFinished(5000);
    state.counters["cells/s"] =
        benchmark::Counter(double(kCells) * double(state.iterations()), benchmark::Counter::kIsRate);
    // A plain total over all iterations, not a rate; above 0 it means that cells/s also counts
    // cells that failed.
    state.counters["failed"] = failed;
}
BENCHMARK(BM_ApiProcessingThousandCells)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    // QProcess and the event loop need the application object, so it is created before any
    // benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
