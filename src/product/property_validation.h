#pragma once

#include "app/grid.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace gridora::app {
class Notifier;
class Workspace;
} // namespace gridora::app

namespace gridora::product {

// A dictionary of allowed property values: one entry per line, its elements cut at "|": the first kept
// element is the canonical value, the others its synonyms. Elements are trimmed; empty ones and "no brand"
// (any letter case) are dropped; "{sep}" in an element stands for "|".
struct PropertyDictionary {
    QList<QStringList> entries;      // elements lower-cased (ValidatorDataArray)
    QList<QStringList> originalCase; // elements as written (ValidatorDataArrayOriginalCase)

    // How a cell value stands against the dictionary.
    enum class Kind { Empty, Canonical, Synonym, Unmatched };
    struct Match {
        Kind kind = Kind::Unmatched;
        int entry = -1;
    };
    // Looks a cell text up (trimmed, lower-cased): the first entry, in text order, with an element equal
    // to it decides, and within it the first such element. A hash keeps the lookup constant-time.
    Match lookup(const QString& cellText) const;
    const QString& canonicalAsWritten(int entry) const { return originalCase.at(entry).first(); }

    // Where each lower-cased element occurs first (entry, then element, in text order).
    struct Place {
        int entry = 0;
        int element = 0;
    };
    QHash<QString, Place> index;
};

PropertyDictionary LoadPropertiesValidatorDataFromStr(const QString& Str);

// The colour mark each command gives a cell (codes of the table's colour marks).
enum PropertyMark {
    kMarkSynonymChecked = 1, // light red: a synonym found by the check
    kMarkCanonical = 2,      // light green
    kMarkEmpty = 4,          // yellow
    kMarkReplaced = 5,       // orange: a synonym replaced by its canonical value
    kMarkUnmatched = 7,      // red
};

enum class PropertyCommand { Check, Replace };

struct UnmatchedValue {
    QString text; // the cell as it is, untrimmed
    int row = 0;
    friend bool operator==(const UnmatchedValue&, const UnmatchedValue&) = default;
};

struct PropertyValidationResult {
    bool done = false; // false: refused (busy tab, column out of range) with a message
    QList<UnmatchedValue> unmatched;
    int replaced = 0;
};

inline const QString kCheckColumnMessage =
    QStringLiteral("Укажите корректный столбец таблицы для проверки!)");
inline const QString kReplaceColumnMessage =
    QStringLiteral("Укажите корректный столбец таблицы для валидации!)");

// The marks of the rows 2..last of one column (index 0 is row 2) and, with replace, the new texts.
struct PropertyColumnMarks {
    QByteArray marks;
    QList<QPair<int, QString>> replacements; // row, canonical value as written
    QList<UnmatchedValue> unmatched;
};
PropertyColumnMarks markPropertyColumn(const app::Grid& grid, int column,
                                       const PropertyDictionary& dictionary, PropertyCommand command);

// "Проверить" / "Заменить" on a tab: removes every colour mark of the tab, checks the column (grid column
// index, 1 = first), marks every cell from row 2 to the last used row, and with replace writes the
// canonical values into synonym cells (undoable; the tab is marked modified).
PropertyValidationResult runPropertyValidation(app::Workspace& workspace, int slot, int column,
                                               const QString& dictionaryText, PropertyCommand command,
                                               app::Notifier& notifier);

// "Убрать заливку": removes every colour mark of the tab.
void clearColourMarks(app::Workspace& workspace, int slot);

// Keeps of a text its letters, digits, "|", CR and LF, in their order (MakeSearchableStr).
QString MakeSearchableStr(QStringView text);

struct FoundLine {
    QString text;   // the dictionary line as written
    int number = 0; // from 0
    friend bool operator==(const FoundLine&, const FoundLine&) = default;
};
// The dictionary lines that resemble a value: those that hold the whole value, then ever shorter
// beginnings of it (fromEnd: the last character removed in each pass; otherwise the first), down to two
// characters; blanks and punctuation ignored on both sides; each line once, in the order found. A line
// break (CR LF, lone CR or lone LF) ends a line exactly as the dictionary is split into lines.
QList<FoundLine> F60SmartSearch(const QString& SearchStr, const QString& dictionary, bool fromEnd = true);

// The first place of `needle` in `text` at or after `from`, letter case ignored; -1 when none (an empty
// needle is never found).
qsizetype findInDictionaryText(const QString& text, const QString& needle, qsizetype from);

} // namespace gridora::product
