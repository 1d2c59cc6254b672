// The end-of-run counts of the row and column tools on a real product table, with what the count costs
// beside the run, and the undo of a search-replace kept through a run that changes nothing.
//
//   run_end_counts counts TABLE.csv OUT_FOLDER
//       multiplies rows by the image list (column 13), merges rows by the old price (column 7) and splits
//       the image list, each on a fresh copy of the table; prints each run's message, its time and the
//       count's time, and writes before.csv and after_<tool>.csv into OUT_FOLDER, for a count from the
//       files by bench/run_end_counts.py.
//   run_end_counts undo TABLE.csv
//       a search-replace over every column, a table tools run with empty fields, then Undo: prints the
//       messages and whether Undo brought back the table as it was before the search-replace.
#include "app/csv_file_load.h"
#include "app/csv_writer.h"
#include "app/file_text_io.h"
#include "app/grid.h"
#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/progress.h"
#include "app/run_end.h"
#include "app/workspace.h"
#include "bench_support.h"
#include "tools/column_tools.h"
#include "tools/row_tools.h"
#include "tools/rule_set_run.h"
#include "tools/table_tool_frame.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace {

using namespace gridora;

using bench::SilentNotifier;

app::Grid loadTable(const QString& path) {
    app::Grid grid;
    app::NullProgress progress;
    SilentNotifier notifier;
    app::LoadCSVFileToaStringGrid(path, app::kEncodingUtf8, QStringLiteral(";"), QStringLiteral("\""), grid,
                                  progress, notifier);
    return grid;
}

void save(const app::Grid& grid, const QString& path) {
    app::NullProgress progress;
    QString error;
    app::CsvSaveParams params;
    params.writeBOM = false;
    if (app::writeCsvFile(path, grid, params, {}, progress, error) != app::CsvWriteResult::Written)
        std::printf("could not write %s: %s\n", qPrintable(path), qPrintable(error));
}

void say(const char* what, const QString& text) {
    std::printf("%-10s %s\n", what, text.toUtf8().constData());
}

int counts(const QString& tablePath, const QString& outFolder) {
    const app::Grid table = loadTable(tablePath);
    std::printf("table: %d data rows\n", app::GETLastRow(table) - 1);
    QDir().mkpath(outFolder);
    save(table, QDir(outFolder).filePath(QStringLiteral("before.csv")));
    struct Tool {
        const char* name;
        tools::TableToolFrame frame;
        tools::TableToolBody body;
    };
    const Tool runs[] = {
        {"multiply", {13, 2, 0}, [](tools::TableToolRun& r) { tools::multiplyRows(r, {}); }},
        {"merge", {7, 2, 0}, [](tools::TableToolRun& r) { tools::mergeRowsByKey(r, {}); }},
        {"split", {13, 2, 0}, [](tools::TableToolRun& r) { tools::splitColumn(r, {}); }},
    };
    SilentNotifier notifier;
    app::NullProgress progress;
    for (const Tool& tool : runs) {
        app::Workspace workspace;
        const int slot = workspace.createBlankSheet();
        workspace.editTable(
            slot, app::TableExtent::wholeTable(),
            [&](app::Grid& g) {
                g = table;
                return false;
            },
            app::SnapshotPolicy::Keep);
        app::TableReshape reshape;
        QElapsedTimer timer;
        timer.start();
        const tools::TableToolOutcome outcome = tools::runTableTool(
            workspace, slot, tool.frame, true,
            [&](tools::TableToolRun& r) {
                tool.body(r);
                reshape = r.reshape();
            },
            progress, notifier);
        const qint64 runMs = timer.elapsed();
        // The count again, on its own, to time it.
        timer.restart();
        const app::TableChanges again = app::tableChanges(table, workspace.sheet(slot).grid(), reshape);
        const qint64 countMs = timer.elapsed();
        say(tool.name, app::runEndText(outcome.runEnd(true)));
        std::printf("%-10s run %lld ms, of it the count %lld ms%s\n", "", runMs, countMs,
                    again == outcome.changes ? "" : " (the count differs!)");
        save(workspace.sheet(slot).grid(),
             QDir(outFolder).filePath(QStringLiteral("after_%1.csv").arg(tool.name)));
    }
    return 0;
}

int undo(const QString& tablePath) {
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    const app::Grid original = loadTable(tablePath);
    workspace.editTable(
        slot, app::TableExtent::wholeTable(),
        [&](app::Grid& g) {
            g = original;
            return false;
        },
        app::SnapshotPolicy::Keep);
    std::printf("table: %d data rows\n", app::GETLastRow(original) - 1);
    SilentNotifier notifier;
    app::NullProgress progress;
    tools::RuleSet set;
    set.rules = QStringLiteral("е|ё\r\nа|a");
    set.listText = QStringLiteral("0"); // the whole table
    say("replace", tools::ruleSetOutcomeText(tools::runRuleSet(workspace, slot, set, progress)));
    const app::Grid replaced = workspace.sheet(slot).grid();
    // The table tools with empty fields: a run that changes nothing.
    const tools::TableToolOutcome noop = tools::runTableTool(
        workspace, slot, {1, 2, 0}, true, [](tools::TableToolRun&) {}, progress, notifier);
    say("no-op", app::runEndText(noop.runEnd(true)));
    std::printf("%-10s undo available: %s\n", "", workspace.sheet(slot).undoAvailable() ? "yes" : "no");
    const bool restored = workspace.restoreSnapshot(slot);
    const app::TableChanges left = app::tableChanges(original, workspace.sheet(slot).grid());
    const app::TableChanges undone = app::tableChanges(replaced, workspace.sheet(slot).grid());
    std::printf("%-10s Ctrl+Z: %s; cells changed back %lld; cells left different from the table before the "
                "search-replace %lld\n",
                "undo", restored ? "restored" : "nothing to restore", undone.changedCells, left.changedCells);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QStringLiteral("counts"))
        return counts(args[2], args[3]);
    if (args.size() >= 3 && args[1] == QStringLiteral("undo"))
        return undo(args[2]);
    std::printf("usage: run_end_counts counts TABLE.csv OUT_FOLDER | undo TABLE.csv\n");
    return 2;
}
