// Sorting a million-row product table by a text and by a number column, beside GNU sort on the same file
// in the same run, and copying and pasting a 100,000-row table through the clipboard texts.
// Run through bench/run_benchmarks.sh table_commands_bench, which generates the data into the build folder
// and names the files in GRIDORA_BENCH_100K and GRIDORA_BENCH_1M.
#include "app/cell_clipboard.h"
#include "app/csv_file_load.h"
#include "app/file_text_io.h"
#include "app/grid_primitives.h"
#include "app/grid_sort.h"
#include "app/table_commands.h"
#include "app/workspace.h"
#include "bench_support.h"

#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <map>

using namespace gridora::app;

namespace {

// Sends messages to the log and answers Yes at once, so a benchmark never waits for a person.
class SilentNotifier final : public Notifier {
public:
    MessageAnswer show(const QString& text, MessageKind, MessageButtons) override {
        // The text goes in as an argument, not as the format, so a percent sign in a message is
        // printed as it is.
        qWarning("%s", qPrintable(text));
        return MessageAnswer::Yes;
    }
};

// Each table is read once per process; `env` names its file.
const Grid& table(const char* env) {
    // Keyed by the variable's name, not by the file's path. Map nodes do not move, so a reference
    // handed out for one table stays valid when another is loaded.
    static std::map<std::string, Grid> tables;
    auto it = tables.find(env);
    if (it == tables.end()) {
        SilentNotifier notifier;
        NullProgress progress;
        Grid grid;
        LoadCSVFileToaStringGrid(bench::dataFile(env), kEncodingUtf8, QStringLiteral(";"),
                                 QStringLiteral("\""), grid, progress, notifier);
        it = tables.emplace(env, std::move(grid)).first;
    }
    return it->second;
}

// The columns of the generated table: 3 is the title, 6 the price.
void sortTable(benchmark::State& state, int keyColumn, SortMode mode) {
    // Fetched before the loop, so reading the file is not part of the sort's time.
    const Grid& source = table("GRIDORA_BENCH_1M");
    if (GETLastRow(source) < 2) {
        state.SkipWithError("no data: run bench/run_benchmarks.sh table_commands_bench");
        return;
    }
    for (auto _ : state) {
        // Every iteration gets its own unsorted copy of the table; otherwise the second one would
        // sort rows already in order. The copying is kept off the clock.
        state.PauseTiming();
        Workspace ws;
        const int slot = ws.createBlankSheet();
        ws.editTable(
            slot, TableExtent::wholeTable(),
            [&](Grid& grid) {
                grid = source;
                return false;
            },
            SnapshotPolicy::Keep);
        SortRange range;
        state.ResumeTiming();
        if (!SortSGByColumn(ws, slot, SortRequest{keyColumn, 2, mode, {}}, false, range))
            state.SkipWithError("sort refused");
        state.PauseTiming();
        // Both ends are included: rows 2 to 1,000,001 count as 1,000,000.
        state.counters["rows"] = range.last - range.first + 1;
        ws.closeSheet(slot); // freed outside the timing
        // The clock must run again before the next pass. The workspace is destroyed after this
        // line, which is why its sheet is closed above, during the pause.
        state.ResumeTiming();
    }
}

void BM_SortByText(benchmark::State& state) {
    sortTable(state, 3, SortMode::AZ);
}
void BM_SortByNumber(benchmark::State& state) {
    sortTable(state, 6, SortMode::Ascending);
}

// GNU sort on the same file: lines (a quoted cell's line breaks split its row), fields cut at ";".
void gnuSort(benchmark::State& state, const QStringList& keyArgs) {
    // Each iteration times the whole process, with its start and its reading of the file, while
    // sortTable times only the sort of a table already in memory.
    const QString path = bench::dataFile("GRIDORA_BENCH_1M");
    for (auto _ : state) {
        QProcess sort;
        // The sorted lines are discarded, so neither a disk nor a pipe adds to the time.
        sort.setStandardOutputFile(QProcess::nullDevice());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Fixes the collation, so the order and the cost do not depend on the machine's locale.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        sort.setProcessEnvironment(env);
        // The arguments go to the program without a shell, so the semicolon needs no quoting.
        sort.start(QStringLiteral("sort"), QStringList{QStringLiteral("-t;")} + keyArgs + QStringList{path});
        // -1 waits without a limit; the default would give up after 30 seconds.
        if (!sort.waitForFinished(-1) || sort.exitCode() != 0)
            state.SkipWithError("sort failed");
    }
}

void BM_GnuSortByText(benchmark::State& state) {
    // The second 3 ends the key at that field; with -k3 alone it would run on to the end of the
    // line.
    gnuSort(state, {QStringLiteral("-k3,3")});
}
void BM_GnuSortByNumber(benchmark::State& state) {
    gnuSort(state, {QStringLiteral("-k6,6n")});
}

void BM_CopyCells100k(benchmark::State& state) {
    const Grid& source = table("GRIDORA_BENCH_100K");
    MemoryClipboard clipboard;
    // Selected once outside the loop, so only the copying is timed.
    const GridSelection all = tableSelectionOfSG(source, true);
    for (auto _ : state)
        copySGCells(source, all, clipboard);
    state.counters["rows"] = all.bottom;
    // The size counts 16-bit units, hence the doubling: 5,000,000 units show as 10 MB.
    state.counters["text_MB"] = double(clipboard.text().size()) * 2 / 1e6;
}

void BM_PasteCells100k(benchmark::State& state) {
    const Grid& source = table("GRIDORA_BENCH_100K");
    MemoryClipboard clipboard;
    // The clipboard is filled once, and every iteration pastes the same text.
    copySGCells(source, tableSelectionOfSG(source, true), clipboard);
    for (auto _ : state) {
        state.PauseTiming();
        Workspace ws;
        const int slot = ws.createBlankSheet();
        state.ResumeTiming();
        // The target is the single cell at column 1, row 1 of a new sheet, so no paste meets the
        // cells of the one before.
        pasteSGCells(ws, slot, GridSelection{1, 1, 1, 1}, clipboard);
        state.PauseTiming();
        // Set inside the loop because the sheet lives only that long; each pass overwrites the
        // value.
        state.counters["rows"] = GETLastRow(ws.sheet(slot).grid());
        ws.closeSheet(slot);
        state.ResumeTiming();
    }
}

void BM_CopyForSpreadsheet100k(benchmark::State& state) {
    const Grid& source = table("GRIDORA_BENCH_100K");
    MemoryClipboard clipboard;
    NullProgress progress;
    for (auto _ : state)
        CopyTableToClipboard(source, clipboard, progress);
    state.counters["text_MB"] = double(clipboard.text().size()) * 2 / 1e6;
}

void BM_PasteFromSpreadsheet100k(benchmark::State& state) {
    const Grid& source = table("GRIDORA_BENCH_100K");
    MemoryClipboard clipboard;
    NullProgress progress;
    SilentNotifier notifier;
    // Uses the spreadsheet copy, not copySGCells, so the paste reads the text that its own
    // counterpart writes.
    CopyTableToClipboard(source, clipboard, progress);
    for (auto _ : state) {
        state.PauseTiming();
        Workspace ws;
        const int slot = ws.createBlankSheet();
        state.ResumeTiming();
        PasteClipboardExcelTableToStringGrid(ws, slot, clipboard, notifier, progress);
        state.PauseTiming();
        state.counters["rows"] = GETLastRow(ws.sheet(slot).grid());
        ws.closeSheet(slot);
        state.ResumeTiming();
    }
}

} // namespace

// Benchmarks run in the order of registration, so each sort is followed by GNU sort on the same
// column. The fixed count matters for GNU sort: the library otherwise picks one by CPU time, which
// stays small here because the child process does the work. For the same reason, compare the real
// times.
BENCHMARK(BM_SortByText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GnuSortByText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GnuSortByNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyCells100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PasteCells100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyForSpreadsheet100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PasteFromSpreadsheet100k)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
