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
    MultiplyRows,
    DuplicateRows,
    JoinColumns,
    JoinSameNamedColumns,
    SplitColumn,
    ColumnNames,
    EmptyColumns,
    HtmlToText,
    RemoveTags,
    Descriptions,
    GroupGenerator,
    ExtractSku,
    ProductTitles,
    Encoding,
    PropertiesTable,
    ExtractColour,
    CutText,
};

// The page caption and menu caption of a tool.
TableToolKind TableToolKindOf(TableToolId id);

} // namespace gridora::tools::ui
