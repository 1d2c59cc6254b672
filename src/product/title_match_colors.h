#pragma once

#include "app/grid.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace gridora::app {
class Workspace;
}

namespace gridora::product {

// The colour marks of two title cells by how far their words agree (after look-alike folding): both 1
// when every word of each is found in the other, both 2 when every word of one is, otherwise both 0.
void GetTitleMatchColors(const QString& Title1, const QString& Title2, int& Color1, int& Color2);

// The mark GetTitleMatchColors gives both title cells of every row from 2 to the last filled row,
// worked out on all cores; element 0 is row 2. Columns outside the grid read as empty.
std::vector<std::uint8_t> titleMatchMarks(const app::Grid& grid, int column1, int column2);

// "Подсветить ячейки таблицы": writes those marks into both title cells of rows 2 to the last filled row
// of a tab (0 removes a mark). A CSV file does not keep such marks, so the tab's modified flag stays as
// it was. Returns the number of rows coloured, -1 for a closed tab.
int colorizeTitleMatches(app::Workspace& workspace, int slot, int column1, int column2);

// The words of two titles as they are drawn side by side: each word of the first takes the first
// free word of the second that is equal after look-alike folding.
struct TitleWordPairs {
    QStringList first;
    QStringList second;
    QList<int> firstPartner; // index in `second` of each first word's partner, -1 for none
    QList<bool> secondPaired;
};
TitleWordPairs pairTitleWords(const QString& Title1, const QString& Title2);

} // namespace gridora::product
