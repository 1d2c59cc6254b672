#pragma once

#include "tools/table_tool_frame.h"

#include <QString>

namespace gridora::text {
class RandomSource;
}

// The cell text tools of the table tools window: each rewrites cells one by one, in the frame's column (or
// across whole rows where its settings say so), from the frame's start row to its last row, and ends at a
// stop request keeping the rows done.
namespace gridora::tools {

struct AddTextSettings {
    QString startText;        // put before the cell text ("{br}": a line break)
    QString endText;          // put after it
    bool onlyEmpty = false;   // "Только в пустые": write only into empty cells
    bool alsoEmpty = false;   // "И в пустые": empty cells too
    bool wholeTable = false;  // every filled cell of each row instead of the column
    bool randomWords = false; // "{a|b}" groups choose one alternative per row (column mode only)
};
void addTextToCells(TableToolRun& run, const AddTextSettings& settings, text::RandomSource& random);

struct TrimBlanksSettings {
    bool wholeTable = true; // rows from 1 (header included), cells up to the last filled one of each row
};
void trimCellBlanks(TableToolRun& run, const TrimBlanksSettings& settings);

struct CellDuplicatesSettings {
    QString separator = QStringLiteral(",");       // between the values of a cell
    QString outputSeparator = QStringLiteral(","); // between the values written back
};
void removeCellDuplicates(TableToolRun& run, const CellDuplicatesSettings& settings);

// Empties each cell whose trimmed, lower-cased text equals that of the cell above it (as it was before the
// run); the first row of the range stays.
void clearColumnRepeats(TableToolRun& run);

inline const QString kDefaultKeptTags = QStringLiteral("img\r\nbr\r\np");

struct HtmlToTextSettings {
    bool wholeTable = false;
    QString keptTags = kDefaultKeptTags; // tag names kept, one per line
};
void convertHtmlToText(TableToolRun& run, const HtmlToTextSettings& settings);

struct RemoveTagsSettings {
    QString tags = kDefaultKeptTags; // one tag pattern per line
};
void removeGivenTags(TableToolRun& run, const RemoveTagsSettings& settings);

void transliterateCells(TableToolRun& run);

struct CutTextSettings {
    int length = 70;
};
inline constexpr int kCutLengthMax = 77777777;
void cutCellTexts(TableToolRun& run, const CutTextSettings& settings);

} // namespace gridora::tools
