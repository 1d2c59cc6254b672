#pragma once

#include "tools/table_search.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace gridora::app {
class GridRow;
}

namespace gridora::tools {

// Tells whether one stored cell (lossless UTF-8) matches the search text. One per thread: it keeps
// scratch buffers between cells so that a scan of a million cells allocates nothing per cell.
class TableSearchMatcher {
public:
    virtual ~TableSearchMatcher() = default;
    virtual std::unique_ptr<TableSearchMatcher> clone() const = 0;
    virtual bool cell(QByteArrayView utf8) = 0;
    // False only when no cell of columns 1..lastCol of the row matches; true may be a false alarm.
    virtual bool rowMayMatch(const app::GridRow& row, int lastCol) = 0;
};

// Decodes each cell and lowers it unit by unit: right for any text.
std::unique_ptr<TableSearchMatcher> makeDecodingMatcher(const QString& loweredNeedle, TableSearchMatch match);
// Folds the UTF-8 bytes when the text allows it (see folded_utf8.h), else decodes.
std::unique_ptr<TableSearchMatcher> makeTableSearchMatcher(const QString& loweredNeedle,
                                                           TableSearchMatch match);

} // namespace gridora::tools
