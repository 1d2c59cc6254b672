// The extraction operators of the rule engine on large texts: [JSON] over a JSON block with up to 100,000
// array elements (~10 MB), {AUTO}{ALL} and [GETHTML] [AUTO] over pages of up to 5 MB, and pasting element
// arrays. Each runs at several sizes, so that the reported complexity shows whether the cost stays linear.
// The data are generated in memory; run directly or through bench/run_benchmarks.sh.
#include "rules/element_arrays.h"
#include "rules/html_tags_group.h"
#include "rules/json_extraction.h"
#include "rules/main_content.h"

#include <benchmark/benchmark.h>

using namespace gridora::rules;

namespace {

// A page with a JSON block: {"meta":{...},"items":[ {...}, ... ]} of about 100 characters per element.
QString jsonPage(qsizetype elements) {
    QString s;
    s.reserve(elements * 110 + 256);
    s.append(u"<html><head><script>var data = {\"meta\":{\"page\":1,\"note\":\"[not] {a} "
             u"container\"},\"items\":[");
    for (qsizetype i = 0; i < elements; ++i) {
        if (i)
            s.append(u',');
        const QString n = QString::number(i);
        s.append(u"{\"id\":").append(n).append(u",\"title\":\"Товар ").append(n);
        s.append(u" \\\"Люкс\\\" "
                 u"[x]\",\"price\":\"1299,50\",\"tags\":[\"a\",'b'],\"url\":\"https://shop.example/p/");
        s.append(n).append(u"\"}");
    }
    s.append(u"]};</script></head><body>tail</body></html>");
    return s;
}

// A product listing page of cards, about 500 characters each, with nested divs and a comment in every card.
QString cardsPage(qsizetype cards) {
    QString s;
    s.reserve(cards * 520 + 256);
    s.append(u"<html><body><main>");
    for (qsizetype i = 0; i < cards; ++i) {
        const QString n = QString::number(i);
        s.append(u"<div class=\"card\" data-id=\"").append(n).append(u"\"><div class=\"img\"><img src=\"/i/");
        s.append(n).append(u".jpg\" alt=\"Фото\"></div><div class=\"body\"><a href=\"/p/").append(n);
        s.append(u"\">Товар ").append(n);
        s.append(
            u"</a><!-- </div> old markup --><span class=\"price\">1 299,50 ₽</span><ul><li>Цвет: "
            u"синий</li>"
            u"<li>Размер: 42</li><li>Материал: хлопок, полиэстер</li></ul><p>Описание товара с <b>важными</b>"
            u" словами и < знаком меньше.</p></div><div class=\"foot\"><button>В "
            u"корзину</button></div></div>\r\n");
    }
    s.append(u"</main></body></html>");
    return s;
}

// Rows of a table as HTML, each with a key cell.
QString rows(qsizetype count, const QString& cell) {
    QString s;
    for (qsizetype i = 0; i < count; ++i)
        s.append(u"<tr><td>K")
            .append(QString::number(i))
            .append(u"</td><td>")
            .append(cell)
            .append(u"</td></tr>\r\n");
    return s;
}

void BM_JsonContainer(benchmark::State& state) {
    const QString page = jsonPage(state.range(0));
    const QString find = QStringLiteral("[JSON]{container}items{/container}");
    const QString templ = QStringLiteral("[MARKER]{res}[/MARKER]");
    qsizetype outSize = 0;
    for (auto _ : state) {
        const QString out = ParseJSON_V3(page, find, templ);
        outSize = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
    state.SetComplexityN(state.range(0));
    state.counters["MB"] = double(page.size()) / 1e6;
    state.counters["growth"] = double(outSize - page.size()) / double(state.range(0));
}
BENCHMARK(BM_JsonContainer)
    ->Arg(10'000)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_JsonPath(benchmark::State& state) {
    const QString page = jsonPage(state.range(0));
    const QString find = QStringLiteral("[JSON]{path}{}>items{/path}{start}var data = {/start}");
    for (auto _ : state) {
        const QString out = ParseJSON_V3_Path(page, find, QString());
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
    state.SetComplexityN(state.range(0));
    state.counters["MB"] = double(page.size()) / 1e6;
}
BENCHMARK(BM_JsonPath)
    ->Arg(10'000)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_AutoAllReplace(benchmark::State& state) {
    const QString page = cardsPage(state.range(0));
    const QString find = QStringLiteral("<div class=\"card\"{AUTO}div");
    const QString replace = QStringLiteral("<section>{AUTO}</section>{ALL}");
    for (auto _ : state) {
        const QString out = PROCeedHTMLTagsGroup(page, find, replace);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
    state.SetComplexityN(state.range(0));
    state.counters["MB"] = double(page.size()) / 1e6;
}
BENCHMARK(BM_AutoAllReplace)
    ->Arg(2'400)
    ->Arg(6'000)
    ->Arg(12'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_AutoAllExtract(benchmark::State& state) {
    const QString page = cardsPage(state.range(0));
    const QString find = QStringLiteral("<div class=\"body\"{AUTO}div");
    const QString replace = QStringLiteral("{AUTO}{GETMETHOD}{ALL}");
    for (auto _ : state) {
        const QString out = PROCeedHTMLTagsGroup(page, find, replace);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
    state.SetComplexityN(state.range(0));
    state.counters["MB"] = double(page.size()) / 1e6;
}
BENCHMARK(BM_AutoAllExtract)
    ->Arg(2'400)
    ->Arg(6'000)
    ->Arg(12'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_GetHtmlAuto(benchmark::State& state) {
    const QString page = cardsPage(state.range(0));
    const QString rule = QStringLiteral("[GETHTML]:[0]<main>|||[0][AUTO]main");
    for (auto _ : state) {
        const QString out = GETMainContentForExtendedReplaceFunction(rule, page);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * page.size() * 2);
    state.SetComplexityN(state.range(0));
    state.counters["MB"] = double(page.size()) / 1e6;
}
BENCHMARK(BM_GetHtmlAuto)->Arg(2'400)->Arg(6'000)->Arg(12'000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PasteElements(benchmark::State& state) {
    const QString rule =
        QStringLiteral("[ELEMENTGRAN]<tr>(*)</tr>[/ELEMENTGRAN][KEYGRAN]<td>(*)</td>[/KEYGRAN]");
    const ElementsArrayDATA stored =
        CreateElementsArrayDATAStrForReplFUNction(rows(state.range(0), QStringLiteral("stored")), rule);
    const QString text = rows(state.range(0), QStringLiteral("current"));
    for (auto _ : state) {
        const QString out = PasteElementsArrayDATAStrForReplFUNction(text, rule, stored, 1);
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_PasteElements)
    ->Arg(10'000)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

BENCHMARK_MAIN();
