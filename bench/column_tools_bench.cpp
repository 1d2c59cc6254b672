// Splitting a column and joining columns over a generated 1,000,000-row table (five columns: an SKU, a size
// list such as "S, M, L", a title, a price and a colour), each in the table tools frame on a fresh copy of
// the table, and beside them the same split and join of the same table as a CSV file by awk in the same
// run. GRIDORA_BENCH_ROWS overrides the row count.
#include "app/grid.h"
#include "app/notifier.h"
#include "app/progress.h"
#include "app/run_end.h"
#include "app/workspace.h"
#include "bench_support.h"
#include "table_tool_timing.h"
#include "tools/column_tools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace {

using namespace gridora;

using bench::SilentNotifier;

int rowCount() {
    const char* env = std::getenv("GRIDORA_BENCH_ROWS");
    return env ? std::max(1, std::atoi(env)) : 1000000;
}

const app::Grid& table() {
    static const app::Grid grid = [] {
        const int rows = rowCount();
        const QStringList sizes{"XS", "S", "M", "L", "XL", "XXL"};
        const QStringList colours{"черный", "белый", "красный", "синий", ""};
        std::mt19937 random(7);
        app::Grid g(6, rows + 2);
        g.setRowTexts(1, {"sku", "Размер", "Название", "Цена", "Цвет"});
        app::GridRowBuilder b;
        for (int r = 2; r <= rows + 1; ++r) {
            QStringList list;
            const int n = int(random() % 5);
            for (int k = 0; k < n; ++k)
                list.append(sizes[int(random() % sizes.size())]);
            b.append(QStringLiteral("SKU-%1").arg(r));
            b.append(list.join(QStringLiteral(", ")));
            b.append(QStringLiteral("Товар номер %1").arg(random() % 100000));
            b.append(QString::number(random() % 100000));
            b.append(colours[int(random() % colours.size())]);
            g.setRow(r, b.build());
        }
        return g;
    }();
    return grid;
}

void runOnEachIteration(benchmark::State& state, const tools::TableToolFrame& frame,
                        const tools::TableToolBody& tool) {
    bench::timeTableToolRuns(state, table(), frame, tool);
    state.counters["rows/s"] =
        benchmark::Counter(double(rowCount()), benchmark::Counter::kIsIterationInvariantRate);
}

// The table as a ";" separated file (no quoting needed: no cell holds ";", a quote or a line break).
QString tableFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("sizes.csv"));
        QFile f(p);
        if (f.open(QIODevice::WriteOnly)) {
            const app::Grid& g = table();
            QByteArray chunk;
            for (int r = 1; r < g.rowCount(); ++r) {
                chunk += g.rowTexts(r).mid(0, 5).join(QLatin1Char(';')).toUtf8() + '\n';
                if (chunk.size() > (1 << 20)) {
                    f.write(chunk);
                    chunk.clear();
                }
            }
            f.write(chunk);
        }
        return p;
    }();
    return path;
}

// Wall seconds of awk running `program` over the table file, output thrown away.
double awkSeconds(const QString& program) {
    const QString path = tableFile();
    QElapsedTimer timer;
    timer.start();
    QProcess awk;
    awk.setStandardOutputFile(QProcess::nullDevice());
    awk.start(QStringLiteral("awk"), {QStringLiteral("-F;"), QStringLiteral("-vOFS=;"), program, path});
    awk.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

void splitSizes(benchmark::State& state) {
    int columns = 0;
    runOnEachIteration(state, {2, 2, 0}, [&](tools::TableToolRun& run) {
        columns = tools::splitColumn(run, {QStringLiteral(","), 100, false});
    });
    state.counters["columns"] = columns;
    state.counters["awk_rows/s"] =
        double(rowCount()) / awkSeconds(QStringLiteral("{n=split($2,a,/ *, */); $2=a[1]; for(i=2;i<=n;i++) "
                                                       "$2=$2 OFS a[i]; print}"));
}

void joinColumns(benchmark::State& state) {
    runOnEachIteration(state, {1, 2, 0}, [&](tools::TableToolRun& run) {
        tools::joinColumns(run, {QStringLiteral("3, 2, 5"), 2, QStringLiteral(" / "), true});
    });
    state.counters["awk_rows/s"] =
        double(rowCount()) / awkSeconds(QStringLiteral("{t=$3; if($2!=\"\") t=t\" / \"$2; if($5!=\"\") "
                                                       "t=t\" / \"$5; print $1,t,$4}"));
}

} // namespace

BENCHMARK(splitSizes)->Name("SplitColumn/1m")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(joinColumns)->Name("JoinColumns/1m")->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_MAIN();
