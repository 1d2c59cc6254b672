#pragma once

#include "tools/ui/table_tool_page.h"

// The tools of the table tools window in the order of its pages and of its tool menu.
namespace gridora::tools::ui {

enum class TableToolId {
    AddText = 1,
    TrimBlanks,
    CellDuplicates,
    ColumnRepeats,
    MergeRows,
    multiplyRows,
    DuplicateRows,
    joinColumns,
    joinSameNamedColumns,
    splitColumn,
    columnNames,
    EmptyColumns,
    HtmlToText,
    RemoveTags,
    Descriptions,
    GroupGenerator,
    extractSku,
    ProductTitles,
    Encoding,
    PropertiesTable,
    ExtractColour,
    CutText,
};

// The page caption and menu caption of a tool.
TableToolKind tableToolKindOf(TableToolId id);

} // namespace gridora::tools::ui
