#pragma once

#include "app/grid.h"

#include <QString>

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
    int newColumns = 0;
    int valuesWritten = 0;
};

// Spreads the "name: value" pairs of the source column of rows 2 on into new columns right of the last
// filled column: one column per name (names compared in lower case, the header written as first seen),
// each row's value in that row, a later pair of the same name winning. The source column is kept.
CharacteristicsOutcome ExtractCharacteristicsToColumns(app::Grid& grid,
                                                       const CharacteristicsSettings& settings);

} // namespace gridora::product
