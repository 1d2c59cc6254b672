#pragma once

#include "tools/table_tool_frame.h"

#include <functional>
#include <optional>

// Row-by-row rewriting for the table tools that change cells in place: a function gives each row's new
// cells (or nothing when the row stays), and the rows are written back in batches through the run's edit
// frame, so a million rows cost a few hundred edits and a stop keeps the rows done before it.
namespace gridora::tools {

// rewriteRows() itself belongs to the frame (table_tool_frame.h): it is one of its two ways of taking rows.

// The frame's rows firstRow = run.startRow() .. run.lastRow().
inline bool rewriteFrameRows(TableToolRun& run, bool watchStop, const RowRewrite& rewrite) {
    return rewriteRows(run, run.startRow(), run.lastRow(), watchStop, rewrite);
}

// Replaces every "{br}" by CR LF.
QString withLineBreaks(QString text);

// A text cut to at most `length` UTF-16 units, never inside a surrogate pair (the pair is left out).
QString cutAtCodePoint(const QString& text, int length);

} // namespace gridora::tools
