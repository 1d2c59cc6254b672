/*
 * Applies one arithmetic operation with a fixed factor to the prices in a table column and rounds
 * the results. The factor is read first, then the tab is checked, and the rows are rewritten
 * inside a single table edit. Each non-empty cell goes through a conversion that works on text
 * alone and returns nothing when there is no usable price, which leaves that cell as it was.
 */
#include "tools/price_recalculation.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/workspace.h"
#include "text/number_format.h"
#include "text/price_expressions.h"
#include "text/string_core.h"

#include <cmath>

namespace gridora::tools {

// Both decimal signs are brought to the comma, so "0.1" and "0,1" give the same factor.
QString normalizedPriceFactor(QStringView factor) {
    QString text = text::ALLSpacesClear(factor);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

std::optional<QString> recalculatedPrice(QStringView cell, PriceOperation operation, double factor,
                                         int roundingDigit) {
    const QString price = text::strtoprice(cell);
    if (price.isEmpty())
        return std::nullopt;
    const std::optional<double> value = text::readNumber(price);
    if (!value)
        return std::nullopt;
    // For example, 199.99 multiplied by 0.1 is 19.999, which a rounding digit of -2 (hundredths)
    // turns into 20.
    double result = 0;
    switch (operation) {
    case PriceOperation::Multiply:
        result = *value * factor;
        break;
    case PriceOperation::Divide:
        result = *value / factor;
        break;
    case PriceOperation::Subtract:
        result = *value - factor;
        break;
    case PriceOperation::Add:
        result = *value + factor;
        break;
    }
    // Division by a zero factor is not tested beforehand: it gives an infinity or a NaN, which is
    // caught here.
    if (!std::isfinite(result))
        return std::nullopt;
    // Values this large hold no fraction to round, and scaling them could overflow.
    if (std::fabs(result * std::pow(10.0, -roundingDigit)) < 4503599627370496.0)
        result = text::roundToDigit(result, roundingDigit);
    if (!std::isfinite(result))
        return std::nullopt;
    const QString written = text::writeNumber(result);
    if (written.isEmpty())
        return std::nullopt;
    return written;
}

PriceRecalculationOutcome recalculatePrices(app::Workspace& workspace, int slot,
                                            const PriceRecalculationSettings& settings,
                                            app::Notifier& notifier) {
    PriceRecalculationOutcome outcome;
    const std::optional<double> factor = text::readNumber(normalizedPriceFactor(settings.factor));
    if (!factor) {
        outcome.badFactor = true;
        notifier.show(kBadFactorMessage, app::MessageKind::Warning);
        return outcome;
    }
    // A closed tab returns with all flags false and no message, unlike a bad factor or a busy tab.
    if (!workspace.isAlive(slot))
        return outcome;
    if (workspace.isBusy(slot)) {
        outcome.busy = true;
        notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return outcome;
    }
    const int roundingDigit = std::clamp(settings.roundingDigit, kPriceRoundingMin, kPriceRoundingMax);
    const int column = settings.column;
    const app::Grid& table = workspace.sheet(slot).grid();
    // Usable columns run from 1 to colCount() - 1. For others lastRow becomes 0, below the
    // smallest startRow of 1, and the column is never read.
    const bool inTable = column >= 1 && column < table.colCount();
    const int startRow = std::max(settings.startRow, 1);
    const int lastRow = inTable ? app::getlastcellinrow(table, column) : 0;
    // Set even when the range is empty, so the caller sees a run with zero changed cells.
    outcome.ran = true;
    if (!inTable || startRow > lastRow)
        return outcome; // nothing to change: the undo step stays as it was
    workspace.editTable(slot, app::TableExtent::block(column, startRow, column, lastRow),
                        [&](app::Grid& grid) {
                            for (int row = startRow; row <= lastRow; ++row) {
                                if (grid.cellIsEmptyAtColRow(column, row))
                                    continue;
                                const QString cell = grid.cellAtColRow(column, row);
                                const std::optional<QString> result =
                                    recalculatedPrice(cell, settings.operation, *factor, roundingDigit);
                                // Compared as text, so a cell that already reads like its result
                                // is neither written nor counted.
                                if (result && *result != cell) {
                                    grid.setCellAtColRow(column, row, *result);
                                    ++outcome.changedCells;
                                }
                            }
                            // Tells the edit whether anything changed; a pass that altered no cell
                            // returns false.
                            return outcome.changedCells > 0;
                        });
    return outcome;
}

} // namespace gridora::tools
