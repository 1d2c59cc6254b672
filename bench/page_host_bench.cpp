// Pages per second through the pool of real auxiliary browsers (`pagehost`) with 1 and 4 hosts: 40 small
// product pages with a script of their own from a loopback server, as many loaders as hosts. The hosts are
// started once before the timing (a run reuses them), so the figure is the steady page rate.
#include "loopback_http_server.h"
#include "web/page_host_pool.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

using namespace gridora::web;

namespace {

constexpr int kPages = 40;

void BM_PageHostPool(benchmark::State& state) {
    const int hosts = int(state.range(0));
    LoopbackHttpServer server;
    server.routePrefix(
        "/item/",
        {200,
         "<html><body><h1>Товар</h1><p id=\"price\"></p><script>"
         "document.getElementById('price').textContent = (1234.5).toFixed(2);</script></body></html>",
         {{"Content-Type", "text/html; charset=utf-8"}}});
    QTemporaryDir dir;
    PageHostPoolOptions options;
    options.hostProgram = QStringLiteral(GRIDORA_PAGEHOST);
    options.dataFolder = dir.filePath(QStringLiteral("PageHostData"));
    options.maximalSlots = hosts;
    PageHostPool pool(options);
    auto loadAll = [&](int pages) {
        std::atomic_int next{0};
        std::atomic_int failed{0};
        std::vector<std::thread> loaders;
        for (int l = 0; l < hosts; ++l)
            loaders.emplace_back([&] {
                for (int i = next++; i < pages; i = next++)
                    if (pool.LoadWEBDocumentWithWBMULTI(
                                {server.url(QStringLiteral("/item/%1").arg(i)), {}, {}})
                            .isEmpty())
                        ++failed;
            });
        for (std::thread& t : loaders)
            t.join();
        return failed.load();
    };
    loadAll(hosts); // every host started and warm
    int failures = 0;
    for (auto _ : state)
        failures += loadAll(kPages);
    state.counters["pages_per_s"] =
        benchmark::Counter(double(kPages) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failed"] = failures;
}
BENCHMARK(BM_PageHostPool)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
