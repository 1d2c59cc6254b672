// A 20-line rule set over the title and description cells of a generated product table.
// GRIDORA_BENCH_ROWS (default 100000) rows are generated; every iteration runs 1,000,000 cells,
// cycling through the two columns. GRIDORA_GEN_PRODUCTS overrides the generator's path.

#include "rules/extended_replace.h"
#include "rules/prepared_rules.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

using gridora::rules::PreparedRules;

constexpr int kCellsPerRun = 1000000;
constexpr int kTitleColumn = 2;
constexpr int kDescriptionColumn = 11;

const char* const kRules[] = {
    "[CASE]Смартфон|Телефон",
    "черный|чёрный",
    "белый|Белый",
    "re:\\s{2,}| ",
    "re:<p class=\"note\">|<p>",
    "re:(\\d+) мес\\.|$1 месяцев",
    "<li>Гарантия: {skip}</li>|",
    "[LINEMODE]re:^\\s+|",
    "[LINEMODE]{textstart}<ul>|<ul class=\"list\">",
    "Pro|PRO",
    "[ONCE]Lite|LITE",
    "re:\\bwhite\\b|White",
    "{textstart}Рюкзак|Рюкзак туристический",
    "г</p>{textend}|грамм</p>",
    "re:(?i)xiaomi|Xiaomi",
    "&nbsp;|{NBS}",
    "re:\\bводонепроницаемый\\b|влагозащищённый",
    "{br}|<br>",
    "Гарантия|Гарантия производителя",
    "[CASE]re:USB|USB-C",
};

QString ruleText() {
    QString text;
    for (const char* line : kRules) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += QString::fromUtf8(line);
    }
    return text;
}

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

void BM_PreparedRuleSet(benchmark::State& state) {
    const auto& cells = productCells();
    if (cells.empty()) {
        state.SkipWithError("no product table");
        return;
    }
    const PreparedRules rules = PreparedRules::prepare(ruleText());
    size_t changed = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCellsPerRun; ++i) {
            const QString& cell = cells[size_t(i) % cells.size()];
            const QString result = rules.run(cell, true);
            changed += result.size() != cell.size() || result != cell;
        }
    }
    benchmark::DoNotOptimize(changed);
    state.counters["cells/s"] =
        benchmark::Counter(double(state.iterations()) * kCellsPerRun, benchmark::Counter::kIsRate);
    state.counters["changed"] = double(changed) / double(state.iterations());
}
BENCHMARK(BM_PreparedRuleSet)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The simple entry point prepares the rule text on every call: what a caller pays without preparing.
void BM_ExtendedReplacePerCell(benchmark::State& state) {
    const auto& cells = productCells();
    if (cells.empty()) {
        state.SkipWithError("no product table");
        return;
    }
    const QString rules = ruleText();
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
