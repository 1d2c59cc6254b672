// All pairs of 10,000 generated product titles compared with prepared titles, against the plain
// comparison on a sample of the same pairs (whose answers must be identical).
#include "product/prepared_title.h"
#include "product/title_compare.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace gridora::product;

namespace {

constexpr int kTitleCount = 10000;

QStringList GenerateTitles(int count) {
    const QStringList kinds{u"Смартфон"_qs,  u"Чехол для"_qs, u"Наушники"_qs, u"Кабель"_qs,
                            u"Ноутбук"_qs,   u"Флешка"_qs,    u"Кружка"_qs,   u"Фильтр для воды"_qs,
                            u"Телевизор"_qs, u"Пылесос"_qs};
    const QStringList brands{u"Apple"_qs, u"Samsung"_qs, u"Xiaomi"_qs, u"Lenovo"_qs,  u"Philips"_qs,
                             u"Bosch"_qs, u"Sony"_qs,    u"LG"_qs,     u"Аквафор"_qs, u"Барьер"_qs};
    const QStringList extras{u"128GB"_qs, u"256 ГБ"_qs,   u"USB-C"_qs, u"Wi-Fi"_qs,  u"2шт."_qs,
                             u"новый"_qs, u"оригинал"_qs, u"1.5м"_qs,  u"(2023)"_qs, u"Pro"_qs};
    const QStringList colours{u"черный"_qs, u"белый"_qs, u"красная"_qs, u"синий"_qs, u"серый"_qs, u""_qs};
    std::mt19937 random(2026);
    QStringList titles;
    titles.reserve(count);
    // Groups of a few titles of one product, written differently.
    while (titles.size() < count) {
        const QString kind = kinds[int(random() % kinds.size())];
        const QString brand = brands[int(random() % brands.size())];
        const QString model =
            QStringLiteral("%1%2").arg(QChar(u'A' + int(random() % 26))).arg(random() % 900 + 100);
        const QString sku =
            QStringLiteral("%1-%2").arg(QChar(u'A' + int(random() % 26))).arg(random() % 90000 + 10000);
        const int variants = 1 + int(random() % 4);
        for (int v = 0; v < variants && titles.size() < count; ++v) {
            QStringList words{kind, brand, model};
            if (random() % 2)
                words.append(extras[int(random() % extras.size())]);
            if (random() % 2)
                words.append(random() % 2 ? sku : QString(sku).remove(QLatin1Char('-')));
            const QString colour = colours[int(random() % colours.size())];
            if (!colour.isEmpty())
                words.append(colour);
            if (random() % 3 == 0)
                std::swap(words[1], words[2]);
            titles.append(words.join(random() % 4 ? u" "_qs : u", "_qs));
        }
    }
    return titles;
}

CompareTitlesRules BenchRules() {
    CompareTitlesRules rules;
    LoadCompareTwoTitlesReplaceRules(rules, u"для|\nгб|gb\nоригинал|\nновый|"_qs);
    LoadCompareTwoTitlesRemoveWordsRules(rules, u"шт\nм"_qs);
    return rules;
}

const QStringList& Titles() {
    static const QStringList titles = GenerateTitles(kTitleCount);
    return titles;
}

struct Mode {
    int words;
    int sku;
    int minimum;
};
constexpr Mode kModes[] = {{1, 2, 3}, {2, 1, 2}, {1, 0, 3}};

void BM_PrepareTitles(benchmark::State& state) {
    const QStringList& titles = Titles();
    for (auto _ : state) {
        TitleComparer comparer(BenchRules());
        std::vector<PreparedTitle> prepared;
        prepared.reserve(titles.size());
        for (const QString& t : titles)
            prepared.push_back(comparer.prepare(t));
        benchmark::DoNotOptimize(prepared.data());
    }
    state.SetItemsProcessed(state.iterations() * titles.size());
}
BENCHMARK(BM_PrepareTitles)->Unit(benchmark::kMillisecond);

void BM_AllPairsPrepared(benchmark::State& state) {
    const QStringList& titles = Titles();
    const Mode mode = kModes[state.range(0)];
    TitleComparer comparer(BenchRules());
    std::vector<PreparedTitle> prepared;
    for (const QString& t : titles)
        prepared.push_back(comparer.prepare(t));
    const qsizetype n = titles.size();
    int64_t matches = 0;
    for (auto _ : state) {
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
    const QStringList& titles = Titles();
    const Mode mode = kModes[state.range(0)];
    const CompareTitlesRules rules = BenchRules();
    TitleComparer comparer(rules);
    std::vector<PreparedTitle> prepared;
    for (const QString& t : titles)
        prepared.push_back(comparer.prepare(t));
    constexpr int kSample = 200000;
    std::mt19937 random(11);
    std::vector<std::pair<int, int>> pairs;
    for (int s = 0; s < kSample; ++s) {
        const int i = int(random() % titles.size());
        // Half of the sample among neighbours, where the variants of one product stand.
        const int k = s % 2 ? int(random() % titles.size())
                            : std::min<int>(i + 1 + int(random() % 4), titles.size() - 1);
        pairs.emplace_back(i, k);
    }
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
