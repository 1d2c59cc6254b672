#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace gridora::app {
class Notifier;
class Workspace;
} // namespace gridora::app

// Price recalculation: every price of one column multiplied, divided, decreased or increased by a factor
// and rounded, in place on a tab.
namespace gridora::tools {

enum class PriceOperation { Multiply, Divide, Subtract, Add };

struct PriceRecalculationSettings {
    int column = 3;
    int startRow = 2;
    QString factor = QStringLiteral("0,1");
    PriceOperation operation = PriceOperation::Multiply;
    int roundingDigit = -2; // -2 hundredths ... 2 hundreds
    friend bool operator==(const PriceRecalculationSettings&, const PriceRecalculationSettings&) = default;
};

inline constexpr int kPriceStartRowMax = 1000000;
inline constexpr int kPriceRoundingMin = -2;
inline constexpr int kPriceRoundingMax = 2;

inline const QString kBadFactorMessage =
    QStringLiteral("Множитель имеет некорректный формат. Работа функции остановлена");

// The factor as the window shows it before use: trimmed line by line and every "." turned into ",".
QString normalizedPriceFactor(QStringView factor);

// The new text of one cell: the cell's price (strtoprice) with the operation applied and rounded to the
// digit, in the program's number format; nothing when the cell holds no price or the result is not a
// finite number (a division by zero, an overflow).
std::optional<QString> recalculatedPrice(QStringView cell, PriceOperation operation, double factor,
                                         int roundingDigit);

struct PriceRecalculationOutcome {
    bool ran = false;       // the snapshot was taken and the rows were looked at
    bool badFactor = false; // the factor could not be read (the user was told)
    bool busy = false;      // the tab was busy with another operation (the user was told)
    int changedCells = 0;
};

// Recalculates the column of the tab's rows from the start row to the column's last filled row as one
// undoable edit (the tab is marked modified when a cell changed). The factor is read after
// normalizedPriceFactor; an unreadable one is said and changes nothing. A column outside the table
// changes nothing.
PriceRecalculationOutcome recalculatePrices(app::Workspace& workspace, int slot,
                                            const PriceRecalculationSettings& settings,
                                            app::Notifier& notifier);

} // namespace gridora::tools
