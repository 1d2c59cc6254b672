#pragma once

#include "app/grid.h"
#include "app/grid_selection.h"

#include <QString>
#include <optional>

// The counting commands over the selected cells of a table. None of them changes the table.
namespace gridora::app {

// A cell's number for the counting commands: its text trimmed, every "." read as the decimal ","; any
// other text (a space inside "1 000" included) is no number.
std::optional<double> countedNumber(QStringView cellText);

struct SelectionNumbers {
    double sum = 0;
    int count = 0; // cells that were numbers
    double average() const { return count > 0 ? sum / count : 0; }
};

struct SelectionCellCounts {
    int total = 0;
    int filled = 0; // trimmed text not empty
    int empty = 0;
};

// The selection's cells, row by row, clipped to the grid; nothing when its right column is below 1.
SelectionNumbers numbersInSelection(const Grid& grid, const GridSelection& selection);
SelectionCellCounts cellCountsInSelection(const Grid& grid, const GridSelection& selection);

// The message of "Посчитать количество не пустых и пустых выделенных ячеек".
QString cellCountsMessage(const SelectionCellCounts& counts);

} // namespace gridora::app
