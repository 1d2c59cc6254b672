/*
 * Keeps the shared display state of the grids and signals its changes, so a painter can read it
 * back through the const getters. Setters of a single value return early when nothing differs,
 * which spares listeners a needless repaint. Row marks are kept per tab slot in a hash whose
 * entries appear on first write access.
 */
#include "app/grid_view_state.h"

namespace gridora::app {

bool GridViewState::setActiveCell(int col, int row) {
    if (col == activeColumn_ && row == activeRow_)
        return false;
    activeColumn_ = col;
    activeRow_ = row;
    emit changed();
    return true;
}

void GridViewState::highlightRows(const QList<int>& rows) {
    rowHighlight_.set(rows);
    emit changed();
}

void GridViewState::ResetHighLightedRows() {
    rowHighlight_.reset();
}

void GridViewState::setHighlightedColumn(int col) {
    if (col == highlightedColumn_)
        return;
    highlightedColumn_ = col;
    emit changed();
}

void GridViewState::showHeaderCaptions(const QStringList& captions) {
    headerCaptions_ = captions;
    headerCaptionsShown_ = true;
    emit changed();
}

void GridViewState::hideHeaderCaptions() {
    headerCaptionsShown_ = false;
    emit changed();
}

// With three captions, columns 0 to 2 yield text and column 3 yields nothing; hiding keeps the
// list, so the flag must be tested too.
std::optional<QString> GridViewState::headerCaption(int col) const {
    if (!headerCaptionsShown_ || col < 0 || col >= headerCaptions_.size())
        return std::nullopt;
    return headerCaptions_[col];
}

bool GridViewState::ResetSGHighLight() {
    if (!rowHighlight_.isOn() && !headerCaptionsShown_)
        return false;
    // This call emits nothing itself, so the single changed() below covers both resets.
    ResetHighLightedRows();
    headerCaptionsShown_ = false;
    emit changed();
    return true;
}

void GridViewState::setDrawSelectedRows(bool draw) {
    if (draw == drawSelectedRows_)
        return;
    drawSelectedRows_ = draw;
    emit changed();
}

// Looks up without inserting, so painting an unmarked tab adds no entry.
const RowMarks* GridViewState::rowMarksOf(int slot) const {
    const auto it = rowMarks_.constFind(slot);
    return it == rowMarks_.cend() ? nullptr : &*it;
}

bool GridViewState::rowIsMarked(int slot, int row) const {
    const RowMarks* marks = rowMarksOf(slot);
    return marks && marks->isMarked(row);
}

// The reference holds only until another slot is inserted or the marks are cleared.
RowMarks& GridViewState::rowMarks(int slot) {
    return rowMarks_[slot];
}

bool GridViewState::toggleRowMark(int slot, int row) {
    const bool marked = rowMarks_[slot].toggle(row);
    notifyRowMarksChanged(slot);
    return marked;
}

void GridViewState::DisableALLSGOnDrawCell() {
    rowMarks_.clear();
    emit changed();
}

void GridViewState::notifyRowMarksChanged(int slot) {
    emit rowMarksChanged(slot);
    emit changed();
}

} // namespace gridora::app
