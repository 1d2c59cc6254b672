// The boundary matcher and the scope finders on a generated HTML page of 1 to 5 million characters with
// 20,000 product rows per million (100,000 matches at 5 MB). Time per MB must stay flat from 1 to 5 MB.
#include "rules/boundary_matcher.h"
#include "rules/boundary_rule.h"
#include "rules/replacement_scopes.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <malloc.h>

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

// Many short cell texts through one rule: the rule read for every text, as the free function does, or
// prepared once.
const QStringList& cells() {
    static QStringList list;
    if (list.isEmpty())
        for (int i = 0; i < 100000; ++i)
            list.append(
                QStringLiteral("Смартфон Model-%1, цвет: Чёрный, память 128 ГБ (арт. %2)").arg(i).arg(i * 7));
    return list;
}

void BM_CellsFreeFunction(benchmark::State& state) {
    const QString find = QStringLiteral("цвет: {get},"), replace = QStringLiteral("{get}");
    QString skips, get;
    for (auto _ : state)
        for (const QString& cell : cells())
            benchmark::DoNotOptimize(
                StringReplaceWithSkipGET(cell, find, replace, true, false, true, skips, get));
    state.counters["cells/s"] =
        benchmark::Counter(double(cells().size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CellsPreparedRule(benchmark::State& state) {
    const BoundaryRule rule(QStringLiteral("цвет: {get},"), QStringLiteral("{get}"), true, false, true,
                            false);
    QString skips, get;
    for (auto _ : state)
        for (const QString& cell : cells())
            benchmark::DoNotOptimize(rule.apply(cell, skips, get));
    state.counters["cells/s"] =
        benchmark::Counter(double(cells().size()), benchmark::Counter::kIsIterationInvariantRate);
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
BENCHMARK(BM_CellsFreeFunction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CellsPreparedRule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InTagSegments)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutsideTagSegments)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkedSegments)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// Texts of several MB are allocated and freed on every iteration; kept in the heap instead of being mapped
// and unmapped each time, they cost the scan and not the kernel's page faults, which vary with the load of
// the machine far more than the scan does.
int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
