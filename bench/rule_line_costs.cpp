// What each line of the 20-line rule set costs on its own over the title (3) and description (12) columns
// of a CSV file, beside the cost of decoding the cells and of the whole set: shows which lines a faster
// rule run has to work on. Prints one line per rule line, slowest first.
//   rule_line_costs FILE [ROWS]
#include "app/csv_file_load.h"
#include "app/file_text_io.h"
#include "app/grid.h"
#include "app/progress.h"
#include "app/workspace.h"
#include "rules/prepared_rules.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "twenty_rules.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace gridora;

namespace {

class SilentNotifier final : public app::Notifier {
public:
    app::MessageAnswer show(const QString& text, app::MessageKind, app::MessageButtons) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return app::MessageAnswer::Ok;
    }
};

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
    SilentNotifier notifier;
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
    return 0;
}
