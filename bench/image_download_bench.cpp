// Images per second of a download run: 1,000 rows with one image each from a loopback server, with 1, 4
// and 10 workers. The server answers every image after a 5 ms pause, as a near server would.
#include "app/notifier.h"
#include "app/workspace.h"
#include "loopback_http_server.h"
#include "web/image_download_run.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace gridora;

namespace {

class NoMessages final : public app::Notifier {
public:
    app::MessageAnswer show(const QString&, app::MessageKind, app::MessageButtons) override {
        return app::MessageAnswer::Ok;
    }
};

constexpr int kRows = 1000;

void BM_ImageDownloadRun(benchmark::State& state) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply image;
    image.body = QByteArray(20000, 'j');
    image.pauseMs = 5;
    server.routePrefix("/img/", image);
    NoMessages notifier;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        app::Workspace workspace;
        const int slot = workspace.createBlankSheet();
        workspace.editTable(slot, app::TableExtent::wholeTable(), [&](app::Grid& grid) {
            grid.setRowCount(kRows + 2);
            for (int row = 2; row < kRows + 2; ++row)
                grid.setCellAtColRow(3, row, server.url(QStringLiteral("/img/%1.jpg").arg(row)));
            return true;
        });
        web::ImageDownloadSettings settings;
        settings.saveFolder = dir.path() + "/img/";
        settings.threadCount = int(state.range(0));
        web::ImageDownloadRun run(workspace, notifier);
        QEventLoop loop;
        QObject::connect(&run, &web::ImageDownloadRun::finished, &loop, &QEventLoop::quit);
        state.ResumeTiming();
        if (run.start(slot, settings, {}, {}))
            loop.exec();
        state.PauseTiming();
        if (run.counts().downloaded != kRows)
            state.SkipWithError("not every image arrived");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImageDownloadRun)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
