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

// The settings of "Ручное сопоставление товаров" (none kept in project files).
struct ManualMatchingSettings {
    int addedKeyColumn = 1;
    int addedHeaderRows = 1;
    int mainKeyColumn = 1;
    int mainHeaderRows = 1;
    QString correspondences; // "added-main" lines, as in the merge
};

inline constexpr int kManualMatchingSpinMax = 778;

inline const QString kManualMatchingNoSelection =
    QStringLiteral("Сначала выделите соответствующие элементы в первом и втором списке.");

// The key values of a table's rows from headerRows + 1 to the last row whose key cell is filled, each
// trimmed; with `keepEmpty` the empty ones too (the added list keeps them, so its values stay in row order).
QStringList manualKeyValues(const app::Grid& grid, int keyColumn, int headerRows, bool keepEmpty);

// The words of Title2 as it writes them (case and "ё" unchanged) with a flag per word: true when it is
// paired with a word of Title1 (each word of Title2, in order, takes the first still unpaired equal word of
// Title1, compared lower-cased with "ё" as "е" and look-alike letters folded). Returns the number of pairs.
int CountSimilarWords777888(const QString& Title1, const QString& Title2, QStringList& words,
                            QList<bool>& shared);

// One added value ranked against the selected main value.
struct RankedValue {
    int score = 0; // words shared with the main value
    QString value;
    QStringList words; // the value's words as written
    QList<bool> shared;
    QString itemText() const { return QString::number(score) + u'|' + value; }
};

// The added values that share a word with `mainValue`, most shared words first; among equal scores the
// value from the later row comes first. Empty values never appear.
QList<RankedValue> rankAddedValues(const QString& mainValue, const QStringList& addedValues);

// The rows the data went into, and whether the table changed.
struct ManualMatchResult {
    QList<int> rows; // main rows with the selected main value
    bool changed = false;
    bool busy = false;
};

// "Добавить данные": copies the cells of the first added row whose key is `addedValue` into every main row
// whose key is `mainValue` (both trimmed, letter case ignored) through the correspondences: a main cell is
// replaced when its line asks for overwriting or it is empty, and only by a non-empty added cell; each
// replaced cell gets colour mark 5. One undoable edit of the tab; a busy tab is refused with
// app::kTableBusyMessage.
ManualMatchResult addMatchedData(app::Workspace& workspace, int slot, const app::Grid& added,
                                 const ManualMatchingSettings& settings, const QString& mainValue,
                                 const QString& addedValue, app::Notifier& notifier);

// The result line: "Данные вставлены в строки основной таблицы: " and the rows joined by ", ", or "-".
QString manualMatchResultText(const QList<int>& rows);

} // namespace gridora::product
