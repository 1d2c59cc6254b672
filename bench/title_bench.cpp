// All pairs of 10,000 generated product titles compared with prepared titles, against the plain
// comparison on a sample of the same pairs (whose answers must be identical).
#include "product/prepared_title.h"
#include "product/title_compare.h"

#include "generated_titles.h"

#include <benchmark/benchmark.h>

using namespace gridora::product;

namespace {

// At 10,000 titles one all-pairs pass makes 10,000 * 9,999 / 2 = 49,995,000 comparisons.
constexpr int kTitleCount = 10000;

// Every benchmark takes its rules from here, so the prepared and the plain comparison work under
// the same ones.
CompareTitlesRules benchRules() {
    CompareTitlesRules rules;
    LoadCompareTwoTitlesReplaceRules(rules, u"для|\nгб|gb\nоригинал|\nновый|"_qs);
    LoadCompareTwoTitlesRemoveWordsRules(rules, u"шт\nм"_qs);
    return rules;
}

// The titles are generated on the first call and kept. Each benchmark calls this before its timed
// loop, so generating them is never measured.
const QStringList& benchTitles() {
    static const QStringList titles = bench::generateTitles(kTitleCount);
    return titles;
}

// The three numbers go, in this order, to both compare() and CompareTwoTitles().
struct Mode {
    int words;
    int sku;
    int minimum;
};
// The benchmark argument is the index here: DenseRange(0, 2) below covers exactly these three
// entries and must follow any change to their number.
constexpr Mode kModes[] = {{1, 2, 3}, {2, 1, 2}, {1, 0, 3}};

void BM_PrepareTitles(benchmark::State& state) {
    const QStringList& titles = benchTitles();
    for (auto _ : state) {
        // Built inside the timed loop, so loading the rules counts towards the time of preparing.
        TitleComparer comparer(benchRules());
        std::vector<PreparedTitle> prepared;
        prepared.reserve(titles.size());
        for (const QString& t : titles)
            prepared.push_back(comparer.prepare(t));
        benchmark::DoNotOptimize(prepared.data());
    }
    // One item is one title here; in the pair benchmarks it is one pair.
    state.SetItemsProcessed(state.iterations() * titles.size());
}
BENCHMARK(BM_PrepareTitles)->Unit(benchmark::kMillisecond);

void BM_AllPairsPrepared(benchmark::State& state) {
    const QStringList& titles = benchTitles();
    const Mode mode = kModes[state.range(0)];
    // All titles are prepared before the loop, so only the comparisons are timed.
    TitleComparer comparer(benchRules());
    std::vector<PreparedTitle> prepared;
    for (const QString& t : titles)
        prepared.push_back(comparer.prepare(t));
    const qsizetype n = titles.size();
    int64_t matches = 0;
    for (auto _ : state) {
        // Reset on each iteration, so the counter holds the matches of one pass and not their sum.
        matches = 0;
        for (qsizetype i = 0; i < n; ++i)
            for (qsizetype k = i + 1; k < n; ++k)
                matches += comparer.compare(prepared[i], prepared[k], mode.words, mode.sku, mode.minimum);
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * n * (n - 1) / 2);
    state.counters["matches"] = double(matches);
}
BENCHMARK(BM_AllPairsPrepared)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

// A sample of the same pairs with the plain comparison; stops with an error if any answer differs.
void BM_SamplePairsPlain(benchmark::State& state) {
    const QStringList& titles = benchTitles();
    const Mode mode = kModes[state.range(0)];
    // One rule set feeds both the comparer and the plain function; different rules would make the
    // answers differ for no fault of the comparison.
    const CompareTitlesRules rules = benchRules();
    TitleComparer comparer(rules);
    std::vector<PreparedTitle> prepared;
    for (const QString& t : titles)
        prepared.push_back(comparer.prepare(t));
    constexpr int kSample = 200000;
    // The fixed seed gives the same pairs in each mode and on each run.
    std::mt19937 random(11);
    std::vector<std::pair<int, int>> pairs;
    for (int s = 0; s < kSample; ++s) {
        // For an even s the partner is 1 to 4 places further on, held at the last title: i = 9,998
        // with a step of 4 gives 9,999, not 10,002. A title may meet itself.
        const int i = int(random() % titles.size());
        // Half of the sample among neighbours, where the variants of one product stand.
        const int k = s % 2 ? int(random() % titles.size())
                            : std::min<int>(i + 1 + int(random() % 4), titles.size() - 1);
        pairs.emplace_back(i, k);
    }
    // The answers are kept so that checking them against the prepared comparison stays outside the
    // timed loop.
    std::vector<char> plain(pairs.size());
    for (auto _ : state)
        for (size_t p = 0; p < pairs.size(); ++p)
            plain[p] = CompareTwoTitles(rules, titles[pairs[p].first], titles[pairs[p].second], mode.words,
                                        mode.sku, mode.minimum);
    int64_t matches = 0;
    int64_t differences = 0;
    for (size_t p = 0; p < pairs.size(); ++p) {
        matches += plain[p];
        differences += bool(plain[p]) != comparer.compare(prepared[pairs[p].first], prepared[pairs[p].second],
                                                          mode.words, mode.sku, mode.minimum);
    }
    if (differences)
        state.SkipWithError("prepared and plain comparisons differ");
    state.SetItemsProcessed(state.iterations() * int64_t(pairs.size()));
    state.counters["matches"] = double(matches);
    state.counters["differences"] = double(differences);
}
BENCHMARK(BM_SamplePairsPlain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
