// Duplicate rows of a 1,000,000-row table by key (the key column of products_1m.csv, and a generated table
// in which a third of the keys repeat), measured beside `sort -u -t';' -k1,1` over the same file in the same
// run; and deletion of similar titles over 10,000 titles (all pairs). GRIDORA_BENCH_ROWS overrides the row
// count of the generated table.
#include "app/csv_file_load.h"
#include "app/file_text_io.h"
#include "app/grid.h"
#include "app/notifier.h"
#include "app/progress.h"
#include "app/run_end.h"
#include "app/workspace.h"
#include "bench_support.h"
#include "table_tool_timing.h"
#include "tools/row_tools.h"

#include <QElapsedTimer>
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

// Rows "key;title;price": keys like "SKU-123456", a third of them repeating an earlier key in another case
// or with blanks around it.
QByteArray generatedCsv(int rows) {
    std::mt19937 random(11);
    QByteArray csv("sku;title;price\n");
    csv.reserve(qsizetype(rows) * 40);
    for (int r = 0; r < rows; ++r) {
        const bool repeat = r > 0 && random() % 3 == 0;
        const unsigned id = repeat ? unsigned(random() % unsigned(r)) : unsigned(r);
        QByteArray key = "SKU-" + QByteArray::number(id);
        if (repeat && random() % 2)
            key = key.toLower();
        csv += key + ";Товар номер " + QByteArray::number(r) + ";" + QByteArray::number(random() % 100000) +
               "\n";
    }
    return csv;
}

app::Grid loadTable(const QString& path) {
    app::Grid grid;
    app::NullProgress progress;
    SilentNotifier notifier;
    app::LoadCSVFileToaStringGrid(path, app::kEncodingUtf8, QStringLiteral(";"), QStringLiteral("\""), grid,
                                  progress, notifier);
    return grid;
}

// `sort -u -t';' -k1,1` over the file, output thrown away; wall seconds (the tool's rates are wall time
// too).
double sortUniqueSeconds(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    QProcess sort;
    sort.setStandardOutputFile(QProcess::nullDevice());
    sort.start(QStringLiteral("sort"),
               {QStringLiteral("-u"), QStringLiteral("-t;"), QStringLiteral("-k1,1"), path});
    sort.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

void runOnEachIteration(benchmark::State& state, const app::Grid& table, const tools::TableToolBody& tool) {
    bench::timeTableToolRuns(state, table, {1, 2, 0}, tool);
}

void duplicatesByKey(benchmark::State& state, const QString& path) {
    if (path.isEmpty()) {
        state.SkipWithError("no data file");
        return;
    }
    const app::Grid table = loadTable(path);
    const int rows = table.rowCount() - 2;
    int deleted = 0;
    runOnEachIteration(state, table,
                       [&](tools::TableToolRun& run) { deleted = tools::deleteDuplicateRows(run, {}, {}); });
    state.counters["rows/s"] =
        benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["deleted"] = deleted;
    // The same file through sort -u, in the same run.
    const double sortSeconds = sortUniqueSeconds(path);
    state.counters["sort_u_rows/s"] = double(rows) / sortSeconds;
}

void titleDuplicates(benchmark::State& state) {
    const int count = 10000;
    const QStringList kinds{"Смартфон", "Чехол для", "Наушники", "Кабель", "Ноутбук", "Флешка", "Кружка"};
    const QStringList brands{"Apple", "Samsung", "Xiaomi", "Lenovo", "Philips", "Bosch", "Sony", "LG"};
    const QStringList colours{"черный", "белый", "красная", "синий", ""};
    std::mt19937 random(2026);
    app::Grid table(3, count + 2);
    table.setCellAtColRow(1, 1, QStringLiteral("Название"));
    for (int r = 2; r <= count + 1; ++r) {
        QStringList words{
            kinds[int(random() % kinds.size())], brands[int(random() % brands.size())],
            QStringLiteral("%1%2").arg(QChar(u'A' + int(random() % 26))).arg(random() % 900 + 100)};
        const QString colour = colours[int(random() % colours.size())];
        if (!colour.isEmpty())
            words.append(colour);
        table.setCellAtColRow(1, r, words.join(u' '));
    }
    int deleted = 0;
    runOnEachIteration(state, table, [&](tools::TableToolRun& run) {
        deleted = tools::deleteTitleDuplicates(run, {}).deleted;
    });
    state.counters["titles"] = count;
    state.counters["pairs/s"] =
        benchmark::Counter(double(count) * (count - 1) / 2, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["deleted"] = deleted;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString generated = dir.filePath(QStringLiteral("keys.csv"));
    {
        QFile f(generated);
        if (f.open(QIODevice::WriteOnly))
            f.write(generatedCsv(rowCount()));
    }
    benchmark::RegisterBenchmark("DuplicatesByKey/generated_1m", duplicatesByKey, generated)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
    const QString products = bench::dataFile("GRIDORA_BENCH_1M");
    if (!products.isEmpty())
        benchmark::RegisterBenchmark("DuplicatesByKey/products_1m", duplicatesByKey, products)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    benchmark::RegisterBenchmark("TitleDuplicates/10k", titleDuplicates)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
