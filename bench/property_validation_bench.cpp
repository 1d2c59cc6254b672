// Property validation: a column of 1,000,000 cells checked and replaced against a dictionary of 100,000
// entries (a canonical value and two synonyms each); a third of the cells are canonical values, a third
// synonyms, the rest unknown.
#include "app/grid.h"
#include "app/notifier.h"
#include "app/workspace.h"
#include "product/property_validation.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace gridora;

namespace {

constexpr int kEntries = 100000;
const int kCells = qEnvironmentVariableIntValue("GRIDORA_BENCH_CELLS") > 0
                       ? qEnvironmentVariableIntValue("GRIDORA_BENCH_CELLS")
                       : 1000000;

const QString& dictionaryText() {
    static const QString text = [] {
        QString t;
        for (int i = 0; i < kEntries; ++i)
            t += QStringLiteral("Значение %1|value %1|знач. %1\r\n").arg(i);
        return t;
    }();
    return text;
}

app::Grid column() {
    app::Grid g(3, 2);
    for (int row = 2; row < kCells + 2; ++row) {
        const int n = (row * 7919) % kEntries;
        QString v;
        switch (row % 3) {
        case 0:
            v = QStringLiteral("значение %1").arg(n);
            break;
        case 1:
            v = QStringLiteral(" VALUE %1 ").arg(n);
            break;
        default:
            v = QStringLiteral("нет в словаре %1").arg(n);
        }
        g.appendRow(app::GridRow::fromTexts({v}));
    }
    return g;
}

class SilentNotifier final : public app::Notifier {
public:
    app::MessageAnswer show(const QString&, app::MessageKind, app::MessageButtons) override {
        return app::MessageAnswer::Ok;
    }
};

void BM_ParseDictionary(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(product::LoadPropertiesValidatorDataFromStr(dictionaryText()));
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_ValidateColumn(benchmark::State& state) {
    const auto command = state.range(0) ? product::PropertyCommand::Replace : product::PropertyCommand::Check;
    const app::Grid table = column();
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    SilentNotifier notifier;
    for (auto _ : state) {
        state.PauseTiming();
        workspace.editTable(
            slot, app::TableExtent::wholeTable(),
            [&](app::Grid& g) {
                g = table;
                return false;
            },
            app::SnapshotPolicy::Keep);
        state.ResumeTiming();
        const auto r =
            product::runPropertyValidation(workspace, slot, 1, dictionaryText(), command, notifier);
        benchmark::DoNotOptimize(r.unmatched.size());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

} // namespace

BENCHMARK(BM_ParseDictionary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateColumn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
