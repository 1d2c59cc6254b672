#pragma once

#include "app/grid.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace gridora::app {
class Notifier;
class Workspace;
} // namespace gridora::app

namespace gridora::product {

// Colour codes of the option lists: 0 none (red for columns and values), 1 exact (green), 2 partial
// (orange), 3 both (green with an orange left half).
enum OptionColour { kOptionNone = 0, kOptionExact = 1, kOptionPartial = 2, kOptionBoth = 3 };

// The check modes of the value list: "С1" whole values, "I" integers, "F" fractional numbers, "С2" values
// separated by commas.
enum class OptionCheckMode { WholeValues = 1, Integer = 2, Fractional = 3, CommaSeparated = 4 };

// Values are compared trimmed and lower-cased.
QString optionKey(const QString& value);

// Headers against option names: a header is 1 when it equals a name, 2 when it contains one (and equals
// none), else 0; a name is 1 (equals a header), 2 (contained in a header it does not equal), 3 (both) or 0.
// Empty texts stay 0 and match nothing; an empty name is never "contained".
struct OptionColours {
    QList<int> first;  // option names (or allowed values)
    QList<int> second; // headers (or cell values)
};
OptionColours colourOptionsAndHeaders(const QStringList& optionNames, const QStringList& headers);

struct OptionCheckResult {
    QList<int> valueCodes;        // per value: 0 red, 1 green, 2 orange
    QList<int> allowedCodes;      // per allowed value
    int valid = 0;                // values with code 1
    QString validityText() const; // "Валидность столбца: valid/all"
};
// The check of a column's values against the allowed values.
OptionCheckResult checkOptionValues(const QStringList& values, const QStringList& allowed,
                                    OptionCheckMode mode);

// "С2", a click on a value: the allowed values the value's parts equal (marked 1), the first of them, and
// the parts that match none, lower-cased and joined by CR LF.
struct CellAllowedValues {
    QList<int> allowedCodes;
    int firstFound = -1;
    QString failedText;
};
CellAllowedValues allowedValuesOfCell(const QString& value, const QStringList& allowed);

// The column's cells from row 2 to its last non-empty row (empty ones included).
QStringList optionColumnValues(const app::Grid& grid, int column);

// The option names between "Наименование опции (RU)" and "Наименование опции (KZ)" of a pasted text,
// one per non-empty line.
QStringList optionNamesFromClipboard(const QString& clipboardText);

// The option names of an admin page's table and their links: each table row's link and the text of its
// cell, the tags removed and the HTML entities decoded.
struct AdminOption {
    QString link;
    QString name;
    friend bool operator==(const AdminOption&, const AdminOption&) = default;
};
QList<AdminOption> optionsFromAdminPage(const QString& html);

// Said when a column command runs before a column was loaded into the value list.
inline const QString kNoOptionColumnMessage =
    QStringLiteral("Сначала загрузите значения столбца (двойной щелчок по столбцу в списке).");

// Removes (replacement empty) or replaces one value in the comma-separated cells of a column, rows 2 to
// the column's last non-empty row, letter case ignored. Only cells holding the value are rewritten
// (parts trimmed, joined by ", "); the others keep their text. Undoable; returns the number of parts
// removed or replaced, or -1 when refused (busy tab, no column) with a message.
int removeOrReplaceOptionValue(app::Workspace& workspace, int slot, int column, const QString& value,
                               const QString& replacement, bool replace, app::Notifier& notifier);

// "Заменить": runs the rule text over the column's cells, rows 2 to the table's last used row (case
// ignored, rules prepared once for the run). Undoable; returns the number of changed cells, or -1 when
// refused with a message.
int replaceInOptionColumn(app::Workspace& workspace, int slot, int column, const QString& rules,
                          app::Notifier& notifier);

// "Del": deletes a column (later columns move left). Undoable; false when refused.
bool deleteOptionColumn(app::Workspace& workspace, int slot, int column, app::Notifier& notifier);
// ">": the header cell of a column becomes the option name. Undoable; false when refused.
bool setOptionHeader(app::Workspace& workspace, int slot, int column, const QString& optionName,
                     app::Notifier& notifier);

} // namespace gridora::product
