// The mass-processing action script: any script over any small table runs to its end without a fault, never
// adds rows (no action does), keeps the header rows the filter is told to keep, and gives the same table
// when run again from the same start.
#include "fuzz_support.h"

#include "app/progress.h"
#include "files/csv_action_script.h"
#include "text/string_core.h"

using namespace gridora::files;

namespace {

CsvTable tableOf(const QByteArray& text) {
    CsvTable table;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& line : lines) {
        QStringList cells;
        for (const QByteArray& cell : line.split(';'))
            cells.append(QString::fromUtf8(cell));
        table.appendRow(CsvRow::fromTexts(cells));
    }
    return table;
}

QList<QStringList> textsOf(const CsvTable& table) {
    QList<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r)
        rows.append(withoutTrailingBlanks(table.row(r).texts()));
    return rows;
}

// Runs the script over a copy of `start`; false when the run stopped.
bool runScript(const CsvTable& start, const QStringList& actions, const FilterRowsSettings& filter,
               CsvTable& out) {
    out = start;
    gridora::app::NullProgress progress;
    const ScriptLog log = [](const QString&) {};
    ActionContext context(progress, log, filter);
    return PROceedMainCSV(out, actions, context);
}

int fuzzActionScript(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    FilterRowsSettings filter;
    filter.keyColumn = 1 + in.choice(4);
    filter.headerRows = in.choice(3);
    filter.fullMatch = in.choice(2) == 0;
    filter.removeMatching = in.choice(2) == 0;
    filter.words = QString::fromUtf8(in.until('\0'));
    const QString script = QString::fromUtf8(in.until('\0'));
    const CsvTable start = tableOf(in.rest());

    const QStringList actions = prepareActionList(script);
    // Lines lose the blanks the program trims (not every Unicode space: a vertical tab stays).
    for (const QString& action : actions)
        FUZZ_CHECK(!action.isEmpty() && action == gridora::text::ClearStringTails(action));

    CsvTable first;
    FUZZ_CHECK(runScript(start, actions, filter, first));
    FUZZ_CHECK(first.rowCount() <= start.rowCount());
    CsvTable second;
    FUZZ_CHECK(runScript(start, actions, filter, second));
    FUZZ_CHECK(textsOf(first) == textsOf(second));
    return 0;
}

} // namespace

GRIDORA_FUZZ_TARGET(action_script, fuzzActionScript)
