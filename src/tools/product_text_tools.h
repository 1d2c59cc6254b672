#pragma once

#include "tools/table_tool_frame.h"

#include <QString>

// The product text tools of the table tools window: SKU extraction from titles, title clean-up, attribute
// columns gathered into one HTML table or text per product, and colour extraction.
namespace gridora::tools {

struct ExtractSkuSettings {
    int minTrustLevel = 3;
    int minLength = 2;
};
inline constexpr int kSkuTrustLevelMax = 777888;
inline constexpr int kSkuLengthMax = 1000;
// Replaces each title of the frame's column by its SKU, or empties it when the SKU scores too low.
void extractSkuFromTitles(TableToolRun& run, const ExtractSkuSettings& settings);

struct CleanTitlesSettings {
    QString rules; // "what|with what" per line (whole words); an empty replacement removes the word
};
// Each title of the frame's column becomes its words joined by single spaces, the rules applied.
void cleanProductTitles(TableToolRun& run, const CleanTitlesSettings& settings);

enum class PropertiesForm { HtmlTable = 1, Text = 2 };

struct PropertiesSettings {
    int firstColumn = 5;
    int targetColumn = 2;
    PropertiesForm form = PropertiesForm::HtmlTable;
    bool clearColumns = false; // empty the converted values afterwards (and the headers, see below)
};
inline constexpr int kPropertiesColumnMax = 777777;
inline const QString kGroupColumnMark = QStringLiteral("[GN]");
// Writes each product's non-empty attributes (columns from firstColumn, named by their headers) into the
// target column, from row 2 at the earliest. With clearColumns the group and attribute columns are emptied
// in the rows converted, and in the header row unless they hold text in a data row outside those rows (the
// end-of-run message counts such columns); columns with an empty header, never converted, stay.
void propertiesToTable(TableToolRun& run, const PropertiesSettings& settings);

// The colour phrases the colour extraction starts with, one per line.
QString defaultColourPhrases();

struct ExtractColourSettings {
    int targetColumn = 2;
    QString phrases = defaultColourPhrases();
};
inline constexpr int kColourTargetMax = 777777777;
// Writes the colour a title (the frame's column) names into the target column; a title naming none
// leaves the target as it was.
void extractColours(TableToolRun& run, const ExtractColourSettings& settings);

} // namespace gridora::tools
