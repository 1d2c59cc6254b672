// Throughput of the scanners that run over whole pages and long texts: smartdelhtmltags and HTMLDecode3
// on generated HTML, FastReplace on generated text, at 1, 5 and 10 MB. Bytes are UTF-8 bytes of the input.
#include "text/html_entities.h"
#include "text/html_to_text.h"
#include "text/string_core.h"

#include <benchmark/benchmark.h>

#include <map>

using namespace gridora::text;

namespace {

// A product page: a head with style and script blocks, then product cards with attributes, entities,
// Cyrillic text and line breaks, repeated to the size asked for.
QString makeHtmlPage(qsizetype utf8Bytes) {
    // The script block holds "<", ">" and a quoted closing tag, so a scanner meets tag-like
    // characters that are not markup.
    const QString head = QStringLiteral(
        "<html><head><title>Каталог &mdash; смартфоны</title>\r\n"
        "<style type=\"text/css\">.card{color:#333;margin:0 auto} .price{font-weight:bold}</style>\r\n"
        "<script type=\"text/javascript\">var items=[1,2,3]; if (a < b && c > d) { run('</b>'); "
        "}</script>\r\n"
        "</head><body>\r\n");
    // One number fills every %1 of a card. The card mixes named, decimal and hexadecimal entities,
    // a lone "<" between digits, and &#128512;, which lies above 65535 and so takes two UTF-16
    // units in a QString.
    const QString card = QStringLiteral(
        "<div class=\"card\" id=\"p%1\" data-sku=\"SKU-%1\">\r\n"
        "  <h2 class=\"title\" style=\"font-size:14px\">Смартфон Xiaomi Redmi Note %1 "
        "&laquo;чёрный&raquo;</h2>\r\n"
        "  <p>Экран 6,67&quot; AMOLED, 120&nbsp;Гц, &#8470; модели %1.<br>Память 8&nbsp;ГБ &amp; 256&nbsp;ГБ."
        "</p>\r\n  <ul><li>Цена: <b>19&nbsp;990 &#x20BD;</b></li><li>Гарантия 12 мес.</li></ul>\r\n"
        "  <img src=\"/img/p%1.jpg\" alt=\"фото %1\"/> 3 < 4 &copy; 2024 &#128512;\r\n</div>\r\n");
    QString page = head;
    qsizetype bytes = head.toUtf8().size();
    int n = 0;
    // Size is counted in UTF-8 bytes because a Cyrillic letter is one QString unit but two bytes.
    // The last card may overshoot the size asked for, and the closing tags come on top.
    while (bytes < utf8Bytes) {
        const QString one = card.arg(++n);
        bytes += one.toUtf8().size();
        page += one;
    }
    page += QStringLiteral("</body></html>");
    return page;
}

QString makePlainText(qsizetype utf8Bytes) {
    const QString line = QStringLiteral(
        "Смартфон Apple iPhone 15 Pro 256GB чёрный титан; цена 129990 руб.; артикул MTV13; Apple "
        "гарантия 1 год; доставка по РФ\r\n");
    QString text;
    const qsizetype lineBytes = line.toUtf8().size();
    // Reserves the whole lines that fit plus one for the remainder, so appending does not
    // reallocate. With 300-byte lines and 1000 bytes asked for, 3 + 1 lines are reserved and the
    // loop appends 4.
    text.reserve(utf8Bytes / lineBytes * line.size() + line.size());
    for (qsizetype bytes = 0; bytes < utf8Bytes; bytes += lineBytes)
        text += line;
    return text;
}

// Calls make only for a size not seen before. References into a std::map stay valid when other
// sizes are added, so callers may hold the result. There is no lock, as the benchmarks here run on
// one thread.
const QString& cached(std::map<qsizetype, QString>& cache, qsizetype bytes, QString (*make)(qsizetype)) {
    auto it = cache.find(bytes);
    if (it == cache.end())
        it = cache.emplace(bytes, make(bytes)).first;
    return it->second;
}

const QString& htmlPage(qsizetype bytes) {
    // The key is the size alone, so each generator needs its own map; a shared one could return
    // HTML where plain text was asked for.
    static std::map<qsizetype, QString> cache;
    return cached(cache, bytes, makeHtmlPage);
}

const QString& plainText(qsizetype bytes) {
    static std::map<qsizetype, QString> cache;
    return cached(cache, bytes, makePlainText);
}

constexpr qsizetype kMB = 1024 * 1024;

void BM_smartdelhtmltags(benchmark::State& state) {
    const QString& page = htmlPage(state.range(0) * kMB);
    // Measured from the finished page, so the overshoot of the generator is counted in the
    // throughput.
    const qsizetype bytes = page.toUtf8().size();
    for (auto _ : state) {
        // The second argument is one string of two lines, "b" and "ul", both of which occur as
        // tags in each card.
        QString text = smartdelhtmltags(page, u"b\r\nul", true, false, true, true);
        benchmark::DoNotOptimize(text);
    }
    // The library expects the total over all iterations here and divides it by the time itself.
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_HTMLDecode3(benchmark::State& state) {
    const QString& page = htmlPage(state.range(0) * kMB);
    const qsizetype bytes = page.toUtf8().size();
    for (auto _ : state) {
        QString text = HTMLDecode3(page);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_FastReplace(benchmark::State& state) {
    const QString& text = plainText(state.range(0) * kMB);
    const qsizetype bytes = text.toUtf8().size();
    const bool ignoreCase = state.range(1) != 0;
    for (auto _ : state) {
        // The text has "Apple" twice in each line but never "apple", so a case-sensitive search
        // finds nothing and times the bare scan, while ignoring case gives two replacements a
        // line.
        QString out = FastReplace(text, u"apple", u"Яблоко", true, ignoreCase);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

} // namespace

BENCHMARK(BM_smartdelhtmltags)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HTMLDecode3)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);
// Each pair is the size in MB and the ignoreCase flag: {10, 1} is 10 MB with case ignored.
BENCHMARK(BM_FastReplace)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
