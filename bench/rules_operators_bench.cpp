// Rule operators on large generated texts: each benchmark runs at several sizes, so that bytes per
// second that stay level across sizes show a linear operator.

#include "rules/avoid_regex_mode.h"
#include "rules/copy_macro.h"
#include "rules/elements.h"
#include "rules/filter_strings.h"
#include "rules/line_cleanup.h"
#include "rules/word_mode.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// The number of rules in the two table benchmarks. The vocabulary holds twice as many words, so
// roughly half of those drawn into a text have no rule.
constexpr int kDictionary = 10000;

// Built once, on the first call, from a fixed seed, so every run works on the same words.
// Duplicates are not removed.
const QStringList& vocabulary() {
    static const QStringList words = [] {
        const QString syllables[] = {"ка", "ро", "ми", "ту", "на", "ле", "во", "зи", "ba", "ko", "ri", "te"};
        std::mt19937 rng(7);
        QStringList w;
        for (int i = 0; i < 2 * kDictionary; ++i) {
            QString word;
            const int n = 2 + int(rng() % 3);
            for (int k = 0; k < n; ++k)
                word += syllables[rng() % std::size(syllables)];
            // The suffix runs from 0 to 96 and starts over: word 100 ends in 3.
            w.append(word + QString::number(i % 97));
        }
        return w;
    }();
    return words;
}

// About `chars` characters of words, punctuation and line breaks.
QString text(qsizetype chars) {
    const QStringList& words = vocabulary();
    std::mt19937 rng(11);
    QString out;
    // The loop stops at the first word that reaches `chars`, so the text overshoots by at most 11:
    // a word has up to 10 characters and a separator up to 2. The extra 64 therefore spare a
    // reallocation.
    out.reserve(chars + 64);
    while (out.size() < chars) {
        out += words[int(rng() % words.size())];
        const unsigned r = rng() % 10;
        // One separator in ten is a line break, so a line averages about ten words and few lines
        // repeat.
        out += r == 0 ? QStringLiteral("\r\n") : (r == 1 ? QStringLiteral(", ") : QStringLiteral(" "));
    }
    return out;
}

// The break comes before each pair, so the result opens with an empty line. `count` may not exceed
// the vocabulary's 20,000 words.
QString pairLines(int count) {
    const QStringList& words = vocabulary();
    QString rules;
    for (int i = 0; i < count; ++i)
        rules += QStringLiteral("\r\n") + words[i] + QLatin1Char('|') + words[i].toUpper();
    return rules;
}

void sizeArgs(benchmark::internal::Benchmark* b) {
    // 1,048,576 and 4,194,304 characters: a linear operator takes four times as long on the
    // second.
    b->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);
}

void finish(benchmark::State& state, qsizetype chars) {
    // Takes the real input length rather than the requested one, at two bytes per QChar.
    state.SetBytesProcessed(state.iterations() * chars * qsizetype(sizeof(QChar)));
}

void BM_WordModeTable(benchmark::State& state) {
    const QString input = text(state.range(0));
    // Constructed ahead of the loop, so preparing 10,000 rules is not timed.
    const gridora::rules::WordModeTable table(QStringLiteral("[WORDMODE]"), pairLines(kDictionary));
    for (auto _ : state)
        benchmark::DoNotOptimize(table.apply(input));
    finish(state, input.size());
}
BENCHMARK(BM_WordModeTable)->Apply(sizeArgs);

void BM_AvoidReTable(benchmark::State& state) {
    const QString input = text(state.range(0));
    const gridora::rules::AvoidReTable table(pairLines(kDictionary));
    for (auto _ : state)
        benchmark::DoNotOptimize(table.apply(input));
    finish(state, input.size());
}
BENCHMARK(BM_AvoidReTable)->Apply(sizeArgs);

void BM_FilterStrings(benchmark::State& state) {
    const QString input = text(state.range(0));
    const QString filters = QStringLiteral("ка{fsep}re:\\d{2}$");
    // The filter text is passed raw on every call, so reading it is part of the time, unlike the
    // rule tables above.
    for (auto _ : state)
        benchmark::DoNotOptimize(gridora::rules::DOFilterStrings(input, filters, true));
    finish(state, input.size());
}
BENCHMARK(BM_FilterStrings)->Apply(sizeArgs);

void BM_DeleteStringDuplicates(benchmark::State& state) {
    const QString input = text(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(gridora::rules::DeleteStringDuplicates(input));
    finish(state, input.size());
}
BENCHMARK(BM_DeleteStringDuplicates)->Apply(sizeArgs);

void BM_ElementsMulti(benchmark::State& state) {
    QString input;
    // 16 characters, so the smaller size is exactly 65,536 sections.
    const QString section = QStringLiteral("<b>a,bb,ccc</b> ");
    while (input.size() < state.range(0))
        input += section;
    const QString rule = QStringLiteral("[ELEMENTS]<b>(*)</b>(*),(*)1(*)multi(*)cutcounted");
    for (auto _ : state)
        benchmark::DoNotOptimize(gridora::rules::PROceedElements(input, rule));
    finish(state, input.size());
}
BENCHMARK(BM_ElementsMulti)->Apply(sizeArgs);

void BM_ElementsMultiGet(benchmark::State& state) {
    QString input;
    const QString section = QStringLiteral("<b>a,bb,ccc</b> ");
    while (input.size() < state.range(0))
        input += section;
    // Differs from the rule in BM_ElementsMulti only in its last word; the input is the same, so
    // the two results compare directly.
    const QString rule = QStringLiteral("[ELEMENTS]<b>(*)</b>(*),(*)1(*)multi(*)getuncounted");
    for (auto _ : state)
        benchmark::DoNotOptimize(gridora::rules::PROceedElements(input, rule));
    finish(state, input.size());
}
BENCHMARK(BM_ElementsMultiGet)->Apply(sizeArgs);

void BM_CopyMacro(benchmark::State& state) {
    QString input;
    const QString block = QStringLiteral("x [COPY:2|{LENGTH}-2]abcdef[/COPY] y ");
    // Whole blocks only, so no macro is cut in half: 28,340 blocks of 37 characters give
    // 1,048,580.
    while (input.size() < state.range(0))
        input += block;
    for (auto _ : state)
        benchmark::DoNotOptimize(gridora::rules::COPY_MACRO(input));
    finish(state, input.size());
}
BENCHMARK(BM_CopyMacro)->Apply(sizeArgs);

} // namespace

BENCHMARK_MAIN();
