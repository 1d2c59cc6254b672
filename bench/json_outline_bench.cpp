// The JSON outline of the rule editor's test text: a page-sized and a 10 MB JSON text (a product feed with
// nested arrays and objects and strings holding escaped quotes and brackets).

#include "tools/json_outline.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

QString productFeed(qsizetype minChars) {
    QString text = QStringLiteral("{\"items\": [");
    for (int i = 0; text.size() < minChars; ++i) {
        if (i)
            text += u',';
        text += QStringLiteral(R"({"id": %1, "title": "Товар \"%1\" [new]", "tags": ["a", "b"], )"
                               R"("offers": [{"price": {"value": 10, "currency": "RUB"}}]})")
                    .arg(i);
    }
    text += QStringLiteral("]}");
    return text;
}

void BM_JsonOutline(benchmark::State& state) {
    const QString text = productFeed(state.range(0));
    qsizetype nodes = 0;
    for (auto _ : state) {
        const gridora::tools::JsonOutline outline = gridora::tools::buildJsonOutline(text);
        nodes = outline.nodes.size();
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = double(nodes);
    state.counters["MB_utf8"] = double(text.toUtf8().size()) / 1e6;
    state.SetBytesProcessed(state.iterations() * int64_t(text.toUtf8().size()));
}
BENCHMARK(BM_JsonOutline)->Arg(100'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
