// A 20-line rule set over one column of a 1,000,000-row table through the search-replace run (list, plan,
// undo snapshot, prepared rules, write-back, changed-cell count). The column holds product titles built in
// memory from word lists; GRIDORA_BENCH_ROWS overrides the row count.

#include "app/grid.h"
#include "app/progress.h"
#include "app/workspace.h"
#include "rules/prepared_rules.h"
#include "tools/rule_set_run.h"
#include "tools/table_search.h"

#include <QStringList>

#include "twenty_rules.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace gridora;

int rowCount() {
    const char* env = std::getenv("GRIDORA_BENCH_ROWS");
    return env ? std::max(1, std::atoi(env)) : 1000000;
}

// Titles like "Смартфон Xiaomi Redmi Note 12 Pro 8/256 ГБ черный, гарантия 12 мес."
app::Grid titleColumn(int rows) {
    const QStringList kinds{"Смартфон", "Рюкзак", "Наушники", "Кабель", "Часы", "Планшет", "Чехол"};
    const QStringList brands{"Xiaomi", "Samsung", "Apple", "xiaomi", "Huawei", "Realme", "Honor"};
    const QStringList models{"Redmi Note 12", "Galaxy A54", "iPad Air", "Watch Lite", "Buds Pro", "P60"};
    const QStringList colours{"черный", "белый", "синий", "white", "зеленый", "серый"};
    const QStringList tails{"",       " водонепроницаемый", " USB", " &nbsp;новинка",
                            "  2 шт", " гарантия 12 мес."};
    std::mt19937 random(7);
    auto pick = [&](const QStringList& list) { return list.at(int(random() % list.size())); };
    app::Grid grid(21, rows + 2);
    grid.setCellAtColRow(1, 1, QStringLiteral("Название"));
    for (int r = 2; r <= rows + 1; ++r)
        grid.setCellAtColRow(1, r,
                             pick(kinds) + u' ' + pick(brands) + u' ' + pick(models) + u' ' +
                                 QString::number(random() % 512) + QStringLiteral(" ГБ ") + pick(colours) +
                                 pick(tails));
    return grid;
}

void BM_RuleSetOverAColumn(benchmark::State& state) {
    const int rows = rowCount();
    const app::Grid table = titleColumn(rows);
    tools::RuleSet set;
    set.rules = bench::twentyRuleText();
    set.listText = QStringLiteral("1");
    set.startValue = 2;
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    app::NullProgress progress;
    qint64 changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        workspace.editTable(
            slot, app::TableExtent::wholeTable(),
            [&table](app::Grid& grid) {
                grid = table;
                return false;
            },
            app::SnapshotPolicy::Keep);
        state.ResumeTiming();
        changed += tools::runRuleSet(workspace, slot, set, progress, int(state.range(0))).changedCells;
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(state.iterations()) * rows, benchmark::Counter::kIsRate);
    state.counters["changed"] = double(changed) / double(state.iterations());
}
// The argument is the number of threads.
BENCHMARK(BM_RuleSetOverAColumn)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same cells through the prepared rules alone, without the table: what the run adds is the difference.
void BM_SameCellsThroughTheEngineAlone(benchmark::State& state) {
    const int rows = rowCount();
    const app::Grid table = titleColumn(rows);
    std::vector<QString> cells;
    cells.reserve(size_t(rows));
    for (int r = 2; r <= rows + 1; ++r)
        cells.push_back(table.cellAtColRow(1, r));
    const rules::PreparedRules rules = rules::PreparedRules::prepare(bench::twentyRuleText(), true);
    qint64 changed = 0;
    for (auto _ : state)
        for (const QString& cell : cells)
            changed += rules.run(cell, true) != cell;
    state.counters["cells/s"] =
        benchmark::Counter(double(state.iterations()) * rows, benchmark::Counter::kIsRate);
    state.counters["changed"] = double(changed) / double(state.iterations());
}
BENCHMARK(BM_SameCellsThroughTheEngineAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same titles in five columns for the search panel's finder.
app::Grid fiveColumns(int rows) {
    app::Grid table = titleColumn(rows);
    for (int r = 1; r <= rows + 1; ++r) {
        const QString title = table.cellAtColRow(1, r);
        table.setRowTexts(r, {title, title, title, title, title});
    }
    return table;
}

// The search panel's finder for a text that is not there, so every cell is looked at: range(0) 1 searches
// column 1, 0 the whole table; range(1) 1 decodes every cell on one thread (the plain scan the fast one is
// checked against), 0 is the search as the panel runs it.
void searchFindsNothing(benchmark::State& state, const QString& text) {
    const int rows = rowCount();
    const app::Grid table = fiveColumns(rows);
    const tools::TableSearchQuery query{text, int(state.range(0)), 1, tools::TableSearchMatch::Partial};
    tools::TableSearch finder;
    finder.setDecodeEveryCell(state.range(1) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.search(table, query));
    const double cells = state.range(0) == 0 ? 5.0 * rows : rows;
    state.counters["cells/s"] =
        benchmark::Counter(double(state.iterations()) * cells, benchmark::Counter::kIsRate);
}

// Latin and Cyrillic: the folded byte search.
void BM_SearchPanelFindsNothing(benchmark::State& state) {
    searchFindsNothing(state, QStringLiteral("нет такого текста"));
}
BENCHMARK(BM_SearchPanelFindsNothing)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// A Greek letter in the text: cells are decoded, but only those that hold its Cyrillic part.
void BM_SearchPanelFindsNothingBeyondCyrillic(benchmark::State& state) {
    searchFindsNothing(state, QStringLiteral("нет такого текста ω"));
}
BENCHMARK(BM_SearchPanelFindsNothingBeyondCyrillic)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// A text found near the top of column 3 of the whole table (after two columns with no hit): what a
// typical search or next costs.
void BM_SearchPanelFindsInTheThirdColumn(benchmark::State& state) {
    const int rows = rowCount();
    app::Grid table = fiveColumns(rows);
    table.setCellAtColRow(3, 1000, QStringLiteral("Единственный ТОВАР"));
    const tools::TableSearchQuery query{QStringLiteral("единственный товар"), 0, 1,
                                        tools::TableSearchMatch::Partial};
    tools::TableSearch finder;
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.search(table, query));
}
BENCHMARK(BM_SearchPanelFindsInTheThirdColumn)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
