// A 20-line rule set over the title and description cells of a generated product table.
// GRIDORA_BENCH_ROWS (default 100000) rows are generated; every iteration runs GRIDORA_BENCH_CELLS
// (default 1,000,000) cells, cycling through the two columns. GRIDORA_GEN_PRODUCTS overrides the
// generator's path.

#include "rules/extended_replace.h"
#include "rules/prepared_rules.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "twenty_rules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using gridora::rules::PreparedRules;

int cellsPerRun() {
    static const int cells = [] {
        const char* env = std::getenv("GRIDORA_BENCH_CELLS");
        return env ? std::max(1, std::atoi(env)) : 1000000;
    }();
    return cells;
}
constexpr int kTitleColumn = 2;
constexpr int kDescriptionColumn = 11;

// Cells of one ';'-separated CSV with quoted cells (quotes doubled, line breaks inside quotes).
std::vector<QString> readColumns(const QByteArray& csv, std::initializer_list<int> columns) {
    std::vector<QString> cells;
    QByteArray cell;
    int column = 0;
    bool header = true, quoted = false;
    auto endCell = [&] {
        for (int wanted : columns)
            if (!header && column == wanted)
                cells.push_back(QString::fromUtf8(cell));
        cell.clear();
        ++column;
    };
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            endCell();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n')
                ++i;
            endCell();
            column = 0;
            header = false;
        } else {
            cell += c;
        }
    }
    return cells;
}

const std::vector<QString>& productCells() {
    static const std::vector<QString> cells = [] {
        const char* rowsEnv = std::getenv("GRIDORA_BENCH_ROWS");
        const char* genEnv = std::getenv("GRIDORA_GEN_PRODUCTS");
        const QString rows = rowsEnv ? QString::fromUtf8(rowsEnv) : QStringLiteral("100000");
        const QString generator = genEnv ? QString::fromUtf8(genEnv) : QStringLiteral(GRIDORA_GEN_PRODUCTS);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("products.csv"));
        const QString command = QStringLiteral("python3 '%1' %2 '%3'").arg(generator, rows, out);
        if (std::system(command.toLocal8Bit().constData()) != 0)
            return std::vector<QString>{};
        QFile file(out);
        if (!file.open(QIODevice::ReadOnly))
            return std::vector<QString>{};
        return readColumns(file.readAll(), {kTitleColumn, kDescriptionColumn});
    }();
    return cells;
}

// state.range(0): 0 runs over both columns, 1 over the titles only.
void BM_PreparedRuleSet(benchmark::State& state) {
    const auto& all = productCells();
    if (all.empty()) {
        state.SkipWithError("no product table");
        return;
    }
    std::vector<QString> titles;
    if (state.range(0) == 1)
        for (size_t i = 0; i < all.size(); i += 2)
            titles.push_back(all[i]);
    const auto& cells = state.range(0) == 1 ? titles : all;
    const PreparedRules rules = PreparedRules::prepare(bench::twentyRuleText());
    size_t changed = 0;
    for (auto _ : state) {
        for (int i = 0; i < cellsPerRun(); ++i) {
            const QString& cell = cells[size_t(i) % cells.size()];
            const QString result = rules.run(cell, true);
            changed += result.size() != cell.size() || result != cell;
        }
    }
    benchmark::DoNotOptimize(changed);
    state.counters["cells/s"] =
        benchmark::Counter(double(state.iterations()) * cellsPerRun(), benchmark::Counter::kIsRate);
    state.counters["changed"] = double(changed) / double(state.iterations());
}
BENCHMARK(BM_PreparedRuleSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The simple entry point called per cell, as callers without a prepared rule set do.
void BM_ExtendedReplacePerCell(benchmark::State& state) {
    const auto& cells = productCells();
    if (cells.empty()) {
        state.SkipWithError("no product table");
        return;
    }
    const QString rules = bench::twentyRuleText();
    constexpr int kCells = 100000;
    for (auto _ : state)
        for (int i = 0; i < kCells; ++i)
            benchmark::DoNotOptimize(
                gridora::rules::extendedreplace(cells[size_t(i) % cells.size()], rules, true, false, false));
    state.counters["cells/s"] =
        benchmark::Counter(double(state.iterations()) * kCells, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExtendedReplacePerCell)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
