#include "tools/table_tool_rows.h"

#include <algorithm>
#include <vector>

namespace gridora::tools {

namespace {
constexpr int kRowsPerWrite = 4096;

class RowBatch {
public:
    explicit RowBatch(TableToolRun& run) : run_(run) {}
    void add(int row, app::GridRow cells) {
        widest_ = std::max(widest_, cells.length());
        rows_.push_back({row, std::move(cells)});
        if (rows_.size() >= size_t(kRowsPerWrite))
            flush();
    }
    void flush() {
        if (rows_.empty())
            return;
        const int first = rows_.front().first;
        const int last = rows_.back().first;
        run_.editCells(app::TableExtent::block(1, first, std::max(widest_, 1), last), [this](app::Grid& g) {
            if (g.colCount() <= widest_)
                g.setColCount(widest_ + 1);
            for (auto& [row, cells] : rows_)
                g.setRow(row, std::move(cells));
            return true;
        });
        rows_.clear();
        widest_ = 0;
    }

private:
    TableToolRun& run_;
    std::vector<std::pair<int, app::GridRow>> rows_;
    int widest_ = 0;
};
} // namespace

bool rewriteRows(TableToolRun& run, int firstRow, int lastRow, bool watchStop, const RowRewrite& rewrite) {
    RowBatch batch(run);
    const app::Grid& grid = run.grid();
    for (int row = std::max(firstRow, 1); row <= lastRow && row < grid.rowCount(); ++row) {
        if (!run.rowDone(row) && watchStop) {
            batch.flush();
            run.markStopped();
            return false;
        }
        if (std::optional<app::GridRow> cells = rewrite(row, grid.row(row)))
            batch.add(row, std::move(*cells));
    }
    batch.flush();
    return true;
}

QString withLineBreaks(QString text) {
    return text.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
}

QString cutAtCodePoint(const QString& text, int length) {
    if (length < 0)
        length = 0;
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}

} // namespace gridora::tools
