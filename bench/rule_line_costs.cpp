// What each line of the 20-line rule set costs on its own over the title (3) and description (12) columns
// of a CSV file, beside the cost of decoding the cells and of the whole set: shows which lines a faster
// rule run has to work on. Prints one line per rule line, slowest first; then, for every line whose
// cells can be judged from their stored bytes, what that check costs against decoding and running the
// line on the cells it lets go.
//   rule_line_costs FILE [ROWS]
#include "app/csv_file_load.h"
#include "app/file_text_io.h"
#include "app/grid.h"
#include "app/progress.h"
#include "app/workspace.h"
#include "rules/prepared_rules.h"
#include "text/utf8_lossless.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "bench_support.h"
#include "twenty_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace gridora;

namespace {

// Milliseconds of running `rules` over every text; `changed` receives how many texts it changed.
double runOver(const rules::PreparedRules& rules, const QStringList& texts, int& changed) {
    QElapsedTimer timer;
    timer.start();
    changed = 0;
    for (const QString& text : texts)
        if (rules.run(text, true) != text)
            ++changed;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: rule_line_costs FILE [ROWS]\n");
        return 2;
    }
    bench::EchoingNotifier notifier;
    app::NullProgress progress;
    app::Grid grid;
    if (!app::LoadCSVFileToaStringGrid(args.at(1), app::kEncodingUtf8, QStringLiteral(";"),
                                       QStringLiteral("\""), grid, progress, notifier))
        return 1;
    const int rows = args.size() > 2 ? std::min(grid.rowCount(), args.at(2).toInt() + 1) : grid.rowCount();
    QElapsedTimer timer;
    timer.start();
    QStringList texts;
    for (int col : {3, 12})
        for (int row = 2; row <= rows; ++row)
            texts.append(grid.cellAtColRow(col, row));
    std::printf("%lld cells, decoded in %.1f ms\n", qlonglong(texts.size()),
                double(timer.nsecsElapsed()) / 1e6);

    struct Cost {
        double ms;
        int changed;
        QString line;
    };
    std::vector<Cost> costs;
    double sum = 0;
    for (const char* line : bench::kTwentyRules) {
        const QString text = QString::fromUtf8(line);
        Cost cost{0, 0, text};
        cost.ms = runOver(rules::PreparedRules::prepare(text), texts, cost.changed);
        sum += cost.ms;
        costs.push_back(cost);
    }
    int changed = 0;
    const double whole = runOver(rules::PreparedRules::prepare(bench::twentyRuleText()), texts, changed);
    std::sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.ms > b.ms; });
    for (const Cost& cost : costs)
        std::printf("%8.1f ms %8d changed  %s\n", cost.ms, cost.changed, qPrintable(cost.line));
    std::printf("%8.1f ms lines alone, %.1f ms the whole set (%d changed)\n", sum, whole, changed);

    // The same cells as stored in the grid, taken only now so that the figures above are measured as
    // they always were.
    std::vector<QByteArrayView> stored;
    std::vector<QByteArrayView> views;
    for (int col : {3, 12})
        for (int row = 2; row <= rows; ++row) {
            grid.row(row).cellViews(views);
            stored.push_back(col <= int(views.size()) ? views[size_t(col - 1)] : QByteArrayView());
        }
    // The floor: one pass over the same bytes looking for a byte no cell holds.
    timer.restart();
    qsizetype bytes = 0, zeros = 0;
    for (QByteArrayView cell : stored) {
        bytes += cell.size();
        zeros += std::memchr(cell.data(), 0, size_t(cell.size())) != nullptr;
    }
    std::printf("\n%lld stored bytes, one pass (memchr) %.1f ms%s\n", qlonglong(bytes),
                double(timer.nsecsElapsed()) / 1e6, zeros ? " (zero bytes found)" : "");
    std::printf("stored-byte check per line: check of every cell | decode + run of the cells let go\n");
    for (const char* line : bench::kTwentyRules) {
        const rules::PreparedRules prepared = rules::PreparedRules::prepare(QString::fromUtf8(line));
        if (!prepared.judgesCells()) {
            std::printf("%8s %26s  %s\n", "-", "every cell may change", line);
            continue;
        }
        timer.restart();
        std::vector<QByteArrayView> letGo;
        for (QByteArrayView bytes : stored)
            if (!prepared.mayChange(bytes, true))
                letGo.push_back(bytes);
        const double check = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        int unchanged = 0;
        for (QByteArrayView bytes : letGo) {
            const QString text = text::fromUtf8Lossless(bytes);
            unchanged += prepared.run(text, true) == text;
        }
        const double skipped = double(timer.nsecsElapsed()) / 1e6;
        std::printf("%8.1f ms %7zu let go %8.1f ms  %s%s\n", check, letGo.size(), skipped, line,
                    unchanged == int(letGo.size()) ? "" : "  (CHANGED CELLS LET GO)");
    }
    return 0;
}
