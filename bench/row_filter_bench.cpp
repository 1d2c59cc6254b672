// The row filter over a generated 1,000,000-row table with 1,000 entries (substring and full match,
// finding and deleting), and multi search of 10,000 values in its 1,000,000-row key column (full,
// partial and separated match). GRIDORA_BENCH_ROWS overrides the row count.
#include "app/grid.h"
#include "app/notifier.h"
#include "app/progress.h"
#include "app/workspace.h"
#include "tools/multi_search.h"
#include "tools/row_filter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace {

using namespace gridora;

class SilentNotifier final : public app::Notifier {
public:
    app::MessageAnswer show(const QString&, app::MessageKind, app::MessageButtons) override {
        return app::MessageAnswer::Yes;
    }
};

int rowCount() {
    const char* env = std::getenv("GRIDORA_BENCH_ROWS");
    return env ? std::max(1, std::atoi(env)) : 1000000;
}

QString sku(unsigned id) {
    return QStringLiteral("SKU-%1").arg(id);
}

// Column 1: keys "SKU-n"; column 2: product titles; column 3: a list of two keys.
const app::Grid& table() {
    static const app::Grid grid = [] {
        const int rows = rowCount();
        const QStringList kinds{"Смартфон", "Чехол для", "Наушники", "Кабель", "Ноутбук", "Флешка", "Кружка"};
        const QStringList brands{"Apple", "Samsung", "Xiaomi", "Lenovo", "Philips", "Bosch", "Sony", "LG"};
        std::mt19937 random(7);
        app::Grid g(4, rows + 2);
        g.setCellAtColRow(1, 1, QStringLiteral("Артикул"));
        g.setCellAtColRow(2, 1, QStringLiteral("Название"));
        g.setCellAtColRow(3, 1, QStringLiteral("Связанные"));
        for (int r = 2; r <= rows + 1; ++r) {
            g.setRowTexts(
                r, {sku(unsigned(r)),
                    kinds[int(random() % kinds.size())] + u' ' + brands[int(random() % brands.size())] +
                        QStringLiteral(" модель M%1").arg(random() % 100000),
                    sku(random() % unsigned(rows)) + QStringLiteral(", ") + sku(random() % unsigned(rows))});
        }
        return g;
    }();
    return grid;
}

QString entryList(int count, unsigned seed, bool models) {
    std::mt19937 random(seed);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(models ? QStringLiteral("m%1").arg(random() % 100000 + 100000)
                            : sku(random() % unsigned(rowCount() * 2)));
    return lines.join(QStringLiteral("\r\n"));
}

void filterFind(benchmark::State& state, bool full) {
    const app::Grid& grid = table();
    tools::RowFilterSettings s;
    s.column = full ? 1 : 2;
    s.full = full;
    s.entries =
        entryList(1000, 3, !full); // substring: model numbers that never occur (the whole list is tried)
    SilentNotifier notifier;
    int found = 0;
    for (auto _ : state)
        found = int(tools::findFilteredRows(grid, s, {}, notifier).size());
    state.counters["rows/s"] =
        benchmark::Counter(double(rowCount()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["found"] = found;
}

void filterDelete(benchmark::State& state) {
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    tools::RowFilterSettings s;
    s.column = 1;
    s.full = true;
    s.entries = entryList(1000, 5, false);
    SilentNotifier notifier;
    app::NullProgress progress;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        workspace.editTable(
            slot, app::TableExtent::wholeTable(),
            [&](app::Grid& g) {
                g = table();
                return false;
            },
            app::SnapshotPolicy::Keep);
        state.ResumeTiming();
        deleted = tools::runRowFilterDelete(workspace, slot, s, {}, progress, notifier).count;
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(rowCount()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["deleted"] = deleted;
}

void multiSearch(benchmark::State& state, tools::MultiSearchMatch match) {
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    workspace.editTable(
        slot, app::TableExtent::wholeTable(),
        [&](app::Grid& g) {
            g = table();
            return false;
        },
        app::SnapshotPolicy::Keep);
    tools::MultiSearchSettings s;
    s.column = match == tools::MultiSearchMatch::SeparatedFull ? 3 : 1;
    s.match = match;
    s.values = entryList(10000, 9, false);
    SilentNotifier notifier;
    size_t found = 0;
    for (auto _ : state)
        found = tools::runMultiSearch(workspace, slot, s, notifier).hits.size();
    state.counters["rows/s"] =
        benchmark::Counter(double(rowCount()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["values_found"] = double(found);
}

} // namespace

BENCHMARK_CAPTURE(filterFind, substring_1000_entries, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(filterFind, full_1000_entries, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(filterDelete)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(multiSearch, full_10000_values, tools::MultiSearchMatch::Full)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(multiSearch, partial_10000_values, tools::MultiSearchMatch::Partial)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(multiSearch, separated_10000_values, tools::MultiSearchMatch::SeparatedFull)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
