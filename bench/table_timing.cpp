// One GRIDORA operation on a CSV file, timed inside the process, for the side-by-side comparison in
// compare_bench.sh (which also reads the process's peak memory). Prints one JSON line.
//   table_timing load FILE        open the file into a table
//   table_timing save FILE OUT    open it, then save it to OUT (UTF-8 with BOM, ";", every cell quoted,
//                                 CRLF line ends)
//   table_timing resave FILE OUT  open it, save it to OUT as a new file (OUT is removed first), then save
//                                 it again over that file; times both saves and, apart, the removal of
//                                 the replaced file that goes on in the background
//   table_timing rules FILE [RULES]  open it, then run the 20-line rule set (or the rule text RULES)
//                                 over the title (3) and description (12) columns through the
//                                 search-replace run; prints its processor time too, and saves the
//                                 table to GRIDORA_RULES_OUT when that is set
//   table_timing runs FILE [TOOL]  open it, then two runs in a row on the same tab: the 20-line rule set
//                                 over the title and description columns (3, 12), then "е|ё" over the same
//                                 columns, or a table tool: split (the image list, column 13, at ","),
//                                 join (the brand, column 5, into the title, 3, deleting it), duplicates (by
//                                 the title, 3) or multiply (rows by the image list, 13, at ","); prints each
//                                 run's time and peak resident size (the peak is reset before each); a
//                                 column after TOOL takes the place of the tool's own
//                                 (GRIDORA_RUNS_FORGET=1: Undo forgotten between them, for reference)
//   table_timing words FILE       open it, then count the words of the title column (3)
//   table_timing duplicates FILE  open it, then read the titles (column 3), build their words and match
//                                 them in the duplicate finder
// Threads: one per core the process may use (bind it with taskset to use fewer).
#include "app/csv_file_load.h"
#include "app/csv_writer.h"
#include "app/file_text_io.h"
#include "app/grid.h"
#include "app/grid_primitives.h"
#include "app/safe_save.h"
#include "app/thread_team.h"
#include "app/workspace.h"
#include "product/duplicate_finder.h"
#include "product/word_frequency.h"
#include "tools/column_tools.h"
#include "tools/row_tools.h"
#include "tools/rule_set_run.h"
#include "tools/table_tool_frame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "bench_support.h"
#include "twenty_rules.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include <sys/resource.h>

using namespace gridora;

namespace {

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// Processor time the process has used so far (user and system, every thread), in seconds: on a machine
// that others share, it tells what an operation costs where its wall time cannot.
double toSeconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

// The processor time spent in the system on the process's behalf (page faults, mapping memory).
double systemSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return toSeconds(usage.ru_stime);
}

// Sets the process's peak resident size (VmHWM) back to its present size.
void resetPeakResident() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 3) {
        std::fprintf(
            stderr,
            "usage: table_timing load|save|resave|rules|runs|words|duplicates FILE [OUT | RULES | TOOL]\n");
        return 2;
    }
    const QString mode = args.at(1);
    const QString path = args.at(2);
    bench::EchoingNotifier notifier;
    app::NullProgress progress;
    app::Workspace workspace;
    const int slot = workspace.createBlankSheet();
    QElapsedTimer timer;
    timer.start();
    bool loaded = false;
    workspace.editTable(
        slot, app::TableExtent::wholeTable(),
        [&](app::Grid& grid) {
            loaded = app::LoadCSVFileToaStringGrid(path, app::kEncodingUtf8, QStringLiteral(";"),
                                                   QStringLiteral("\""), grid, progress, notifier);
            return false;
        },
        app::SnapshotPolicy::Keep);
    const double loadSeconds = seconds(timer);
    if (!loaded)
        return 1;
    const app::Grid& grid = workspace.sheet(slot).grid();
    // Data rows: the file's lines below its header line (row 1), as the other tools count them.
    std::printf("{\"threads\": %d, \"rows\": %d, \"load_s\": %.3f", app::ThreadTeam::coreCount(),
                std::max(0, app::GETLastRow(grid) - 1), loadSeconds);
    app::CsvSaveParams params;
    params.encoding = app::kEncodingUtf8;
    const auto save = [&](const QString& out) {
        timer.restart();
        QString error;
        if (app::writeCsvFile(out, grid, params, {}, progress, error) != app::CsvWriteResult::Written) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return -1.0;
        }
        return seconds(timer);
    };
    if (mode == QLatin1String("save") && args.size() > 3) {
        const double saveSeconds = save(args.at(3));
        if (saveSeconds < 0)
            return 1;
        std::printf(", \"save_s\": %.3f, \"saved_MB\": %.1f", saveSeconds,
                    double(QFileInfo(args.at(3)).size()) / 1e6);
    } else if (mode == QLatin1String("resave") && args.size() > 3) {
        QFile::remove(args.at(3));
        const double newSeconds = save(args.at(3));
        const double replaceSeconds = newSeconds < 0 ? -1.0 : save(args.at(3));
        if (replaceSeconds < 0)
            return 1;
        timer.restart();
        app::waitForOldFileRemovals();
        const double removalSeconds = seconds(timer);
        const double megabytes = double(QFileInfo(args.at(3)).size()) / 1e6;
        std::printf(", \"saved_MB\": %.1f, \"save_new_s\": %.3f, \"save_new_MB_s\": %.0f, "
                    "\"save_replace_s\": %.3f, \"save_replace_MB_s\": %.0f, \"old_file_removal_s\": %.3f",
                    megabytes, newSeconds, megabytes / newSeconds, replaceSeconds, megabytes / replaceSeconds,
                    removalSeconds);
    } else if (mode == QLatin1String("rules")) {
        tools::RuleSet set;
        set.rules = args.size() > 3 ? args.at(3) : bench::twentyRuleText();
        // GRIDORA_RULES_COLUMNS: other columns than title and description, to see what each one costs.
        const QByteArray columns = qgetenv("GRIDORA_RULES_COLUMNS");
        set.listText = columns.isEmpty() ? QStringLiteral("3,12") : QString::fromLatin1(columns);
        set.startValue = 2;
        const int lastRow = app::GETLastRow(grid);
        const double residentBefore = bench::procStatusBytes("VmRSS");
        const double processorBefore = processorSeconds();
        const double systemBefore = systemSeconds();
        timer.restart();
        const tools::RuleSetOutcome outcome = tools::runRuleSet(workspace, slot, set, progress);
        const double runSeconds = seconds(timer);
        const double runProcessor = processorSeconds() - processorBefore;
        const double runSystem = systemSeconds() - systemBefore;
        const double cells = 2.0 * (lastRow - 1);
        std::printf(", \"rules_s\": %.3f, \"cells\": %.0f, \"cells_per_s\": %.0f, \"rules_cpu_s\": %.3f, "
                    "\"rules_system_s\": %.3f, \"changed\": %d, \"resident_growth_MB\": %.0f",
                    runSeconds, cells, cells / runSeconds, runProcessor, runSystem, outcome.changedCells,
                    (bench::procStatusBytes("VmRSS") - residentBefore) / 1e6);
        // GRIDORA_RULES_REPEAT=N: the run undone and made again N more times; the rows the undo lets go are
        // memory the next run fills without the system's first-touch cost, so the fastest of these shows
        // the work itself, steadier than one run on a machine shared with others.
        if (const int repeats = qEnvironmentVariableIntValue("GRIDORA_RULES_REPEAT"); repeats > 0) {
            double fastest = 1e300;
            QString systemTimes;
            QString processorTimes;
            std::printf(", \"repeated_rules_s\": [");
            for (int k = 0; k < repeats; ++k) {
                workspace.restoreSnapshot(slot);
                const double systemAtStart = systemSeconds();
                const double processorAtStart = processorSeconds();
                timer.restart();
                tools::runRuleSet(workspace, slot, set, progress);
                const double again = seconds(timer);
                fastest = std::min(fastest, again);
                std::printf("%s%.3f", k ? ", " : "", again);
                systemTimes += QString::asprintf("%s%.3f", k ? ", " : "", systemSeconds() - systemAtStart);
                processorTimes +=
                    QString::asprintf("%s%.3f", k ? ", " : "", processorSeconds() - processorAtStart);
            }
            std::printf(
                "], \"repeated_system_s\": [%s], \"repeated_cpu_s\": [%s], \"repeated_fastest_s\": %.3f",
                qPrintable(systemTimes), qPrintable(processorTimes), fastest);
        }
        // GRIDORA_RULES_OUT: the table after the run, saved there, to compare the cells of two builds.
        if (const QByteArray out = qgetenv("GRIDORA_RULES_OUT");
            !out.isEmpty() && save(QString::fromLocal8Bit(out)) < 0)
            return 1;
    } else if (mode == QLatin1String("runs")) {
        const auto rules = [&](const QString& text) {
            tools::RuleSet set;
            set.rules = text;
            set.listText = QStringLiteral("3,12");
            set.startValue = 2;
            tools::runRuleSet(workspace, slot, set, progress);
        };
        const auto measured = [&](const char* name, const std::function<void()>& run) {
            resetPeakResident();
            timer.restart();
            run();
            std::printf(", \"%s_s\": %.3f, \"%s_peak_MiB\": %.0f", name, seconds(timer), name,
                        bench::procStatusBytes("VmHWM") / 1048576.0);
        };
        std::printf(", \"loaded_MiB\": %.0f", bench::procStatusBytes("VmRSS") / 1048576.0);
        measured("rules20", [&] { rules(bench::twentyRuleText()); });
        // GRIDORA_RUNS_FORGET=1: the first run's undo step dropped before the second, as a reference for
        // what the second run holds of its own.
        if (qEnvironmentVariableIntValue("GRIDORA_RUNS_FORGET") > 0)
            workspace.forgetSnapshot(slot);
        const QString second = args.size() > 3 ? args.at(3) : QString();
        // A column after the tool's name takes the place of the tool's own.
        const int columnGiven = args.size() > 4 ? args.at(4).toInt() : 0;
        const auto tool = [&](const char* name, int ownColumn, const tools::TableToolBody& body) {
            const int column = columnGiven > 0 ? columnGiven : ownColumn;
            measured(name, [&] {
                tools::runTableTool(workspace, slot, {column, 2, 0}, true, body, progress, notifier);
            });
        };
        if (second == QLatin1String("split")) {
            tool("split", 13, [](tools::TableToolRun& run) {
                tools::splitColumn(run, {QStringLiteral(","), 100, false});
            });
        } else if (second == QLatin1String("join")) {
            tool("join", 1, [](tools::TableToolRun& run) {
                tools::joinColumns(run, {QStringLiteral("3, 5"), 2, QStringLiteral(" "), true});
            });
        } else if (second == QLatin1String("duplicates")) {
            tool("duplicates", 3, [](tools::TableToolRun& run) { tools::deleteDuplicateRows(run, {}, {}); });
        } else if (second == QLatin1String("multiply")) {
            tool("multiply", 13,
                 [](tools::TableToolRun& run) { tools::multiplyRows(run, {QStringLiteral(",")}); });
        } else {
            measured("rules_e_yo", [&] { rules(QStringLiteral("е|ё")); });
        }
        std::printf(", \"resident_after_MiB\": %.0f", bench::procStatusBytes("VmRSS") / 1048576.0);
    } else if (mode == QLatin1String("words")) {
        // The count's own memory: the peak above what the loaded table holds (the peak is reset first, so
        // the load's temporaries do not count). Comparable with a streaming counter's whole process.
        resetPeakResident();
        const double residentBefore = bench::procStatusBytes("VmRSS");
        timer.restart();
        const product::WordFrequencyResult result =
            product::UPDateWordsData(grid, {3, 2, 3, grid.rowCount() - 1}, {}, progress);
        std::printf(", \"words_s\": %.3f, \"entries\": %lld, \"count_extra_MB\": %.1f", seconds(timer),
                    static_cast<long long>(result.entries.size()),
                    (bench::procStatusBytes("VmHWM") - residentBefore) / 1e6);
    } else if (mode == QLatin1String("duplicates")) {
        timer.restart();
        product::DuplicateFinder finder;
        const product::DuplicateFinderSettings settings;
        finder.readTitles(grid, slot, settings);
        finder.BuildF52WordsDataArray(settings);
        const double wordsSeconds = seconds(timer);
        timer.restart();
        finder.ColorizeListBox1(progress);
        int matched = 0;
        for (const product::DuplicateTitle& t : finder.titles())
            matched += t.code != 0;
        std::printf(", \"titles\": %d, \"words_s\": %.3f, \"match_s\": %.3f, \"matched\": %d",
                    finder.titleCount(), wordsSeconds, seconds(timer), matched);
    }
    std::printf("}\n");
    return 0;
}
