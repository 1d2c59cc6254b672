#pragma once

#include "app/grid.h"

#include <QString>

#include <optional>

namespace gridora::app {
class Notifier;
class Workspace;
} // namespace gridora::app

namespace gridora::product {

// Where the characteristics of a product are and how their pairs are written.
struct CharacteristicsSettings {
    int sourceColumn = 1;
    QString nameSeparator = QStringLiteral(":");    // between a name and its value; ":" when empty
    QString pairSeparator = QStringLiteral("{br}"); // between pairs; "{br}" is a line break
    friend bool operator==(const CharacteristicsSettings&, const CharacteristicsSettings&) = default;
};

inline constexpr int kCharacteristicsColumnMax = 1000000000;

struct CharacteristicsOutcome {
    int firstNewColumn = 0; // the column right of the last filled one
    int lastRow = 0;        // the last filled row
    int newColumns = 0;
    int valuesWritten = 0;
};

// Spreads the "name: value" pairs of the source column of rows 2 on into new columns right of the last
// filled column: one column per name (names compared in lower case, the header written as first seen),
// each row's value in that row, a later pair of the same name winning. The source column is kept.
CharacteristicsOutcome extractCharacteristicsToColumns(app::Grid& grid,
                                                       const CharacteristicsSettings& settings);

// The same on a tab, as one undoable edit that tells the views which columns it filled. A tab that is
// busy with a long operation is left alone (the user is told): nullopt. Nothing found changes nothing.
std::optional<CharacteristicsOutcome> extractCharacteristicsInTab(app::Workspace& workspace, int slot,
                                                                  const CharacteristicsSettings& settings,
                                                                  app::Notifier& notifier);

} // namespace gridora::product
