/*
 * Keeps images by tab slot and cell and emits changed() when they or the drawing switch change. In
 * that signal -1 stands for no particular slot or cell: a cleared tab sends its slot with -1, -1.
 */
#include "app/ui/cell_pictures.h"

#include "app/table_extent.h"
#include "app/workspace.h"

namespace gridora::app::ui {

CellPictures::CellPictures(Workspace& workspace, QObject* parent) : QObject(parent) {
    connect(&workspace, &Workspace::tableChanged, this, &CellPictures::tableChanged);
    connect(&workspace, &Workspace::sheetClosed, this, &CellPictures::clearSlot);
}

void CellPictures::setDrawing(bool on) {
    if (drawing_ == on)
        return;
    drawing_ = on;
    emit changed(-1, -1, -1);
}

void CellPictures::setPicture(int slot, int col, int row, QImage image) {
    pictures_[slot].insert(key(col, row), std::move(image));
    emit changed(slot, col, row);
}

void CellPictures::removePicture(int slot, int col, int row) {
    // Looked up with find, since operator[] would add an empty entry for a tab without pictures.
    auto tab = pictures_.find(slot);
    if (tab != pictures_.end() && tab->remove(key(col, row)))
        emit changed(slot, col, row);
}

void CellPictures::clearSlot(int slot) {
    if (pictures_.remove(slot))
        emit changed(slot, -1, -1);
}

void CellPictures::tableChanged(int slot, const TableExtent& extent) {
    // Pictures are keyed by position, so they survive only changes of a cell or a block; other
    // kinds drop the whole tab's pictures.
    if (extent.kind != TableExtent::Kind::Cell && extent.kind != TableExtent::Kind::Block)
        clearSlot(slot);
}

} // namespace gridora::app::ui
