// The boundary matcher and the scope finders on a generated HTML page of 1 to 5 million characters with
// 20,000 product rows per million (100,000 matches at 5 MB). Time per MB must stay flat from 1 to 5 MB.
#include "rules/boundary_matcher.h"
#include "rules/replacement_scopes.h"

#include <benchmark/benchmark.h>

#include <QString>

using namespace gridora::rules;

namespace {

constexpr qsizetype kRowsPerMb = 20000;
constexpr qsizetype kCharsPerRow = 50;

// Rows of exactly kCharsPerRow units: a table cell with a Cyrillic product name and a price cell.
const QString& page(qsizetype megabytes) {
    static QString pages[6];
    QString& p = pages[megabytes];
    if (p.isEmpty()) {
        p.reserve(megabytes * kRowsPerMb * kCharsPerRow);
        for (qsizetype i = 0; i < megabytes * kRowsPerMb; ++i) {
            QString row = QStringLiteral("<td class=\"n\">Товар %1</td><td>%2,5</td>").arg(i).arg(i % 997);
            row += QString(kCharsPerRow - 2 - row.size(), u' ');
            row += QStringLiteral("\r\n");
            p += row;
        }
    }
    return p;
}

void report(benchmark::State& state, const QString& text, qsizetype matches) {
    state.counters["Mchars"] = double(text.size()) / 1e6;
    state.counters["matches"] = double(matches);
    state.counters["s/char"] = benchmark::Counter(
        double(text.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void runRule(benchmark::State& state, const QString& find, const QString& replace, bool reverse) {
    const QString& text = page(state.range(0));
    QString skips, get, result;
    for (auto _ : state) {
        result = reverse ? StringReplaceWithSkipGETRevMode(text, find, replace, true, false, true, skips, get)
                         : StringReplaceWithSkipGET(text, find, replace, true, false, true, skips, get);
        benchmark::DoNotOptimize(result.data());
    }
    report(state, text, skips.count(u"[PSVALUESEP]") + (skips.isEmpty() ? 0 : 1));
}

void BM_SkipReplace(benchmark::State& state) {
    runRule(state, QStringLiteral("<TD CLASS=\"n\">{skip}</td>"), QStringLiteral("<b>{skip}</b>"), false);
}

void BM_SkipReplaceRev(benchmark::State& state) {
    runRule(state, QStringLiteral("</td>{skip}<td class=\"n\">"), QStringLiteral("<b>{skip}</b>"), true);
}

void BM_Multiget(benchmark::State& state) {
    runRule(state, QStringLiteral("<td class=\"n\">{skip}</td><td>{get}</td>"),
            QStringLiteral("{skip};{multiget}"), false);
}

void BM_MultigetRev(benchmark::State& state) {
    runRule(state, QStringLiteral("</td>{get}<td>{skip}<td class=\"n\">"),
            QStringLiteral("{skip};{multiget}"), true);
}

template <typename Finder> void walkSegments(benchmark::State& state, Finder find) {
    const QString& text = page(state.range(0));
    qsizetype segments = 0;
    for (auto _ : state) {
        segments = 0;
        qsizetype from = 0, pos = 0, length = 0;
        while (find(text, from, pos, length)) {
            ++segments;
            from = pos + length;
        }
        benchmark::DoNotOptimize(segments);
    }
    report(state, text, segments);
}

void BM_InTagSegments(benchmark::State& state) {
    walkSegments(state, [](const QString& s, qsizetype from, qsizetype& pos, qsizetype& length) {
        return GETReplaceInTagCoords(s, QStringLiteral("td"), from, pos, length, false);
    });
}

void BM_OutsideTagSegments(benchmark::State& state) {
    walkSegments(state, [](const QString& s, qsizetype from, qsizetype& pos, qsizetype& length) {
        return GETAvoidHTMLSegmentCoords(s, from, pos, length);
    });
}

void BM_MarkedSegments(benchmark::State& state) {
    walkSegments(state, [](const QString& s, qsizetype from, qsizetype& pos, qsizetype& length) {
        return GETSegmentReplaceCoords(s, QStringLiteral("<TD>"), QStringLiteral("</TD>"), from, pos, length);
    });
}

} // namespace

BENCHMARK(BM_SkipReplace)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipReplaceRev)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Multiget)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultigetRev)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InTagSegments)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutsideTagSegments)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkedSegments)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
