#pragma once

#include <QHash>
#include <QImage>
#include <QObject>

namespace gridora::app {
class Workspace;
struct TableExtent;
} // namespace gridora::app

namespace gridora::app::ui {

// Pictures drawn in grid cells instead of their text (the thumbnails of product images), per tab and
// cell. While drawing is on, a cell with a picture shows it; switching drawing off only hides them. A
// change of a tab's shape (rows or columns inserted, removed or moved, a new table) drops its pictures,
// since they belong to the cells they were made for; closing the tab drops them too.
class CellPictures final : public QObject {
    Q_OBJECT
public:
    explicit CellPictures(Workspace& workspace, QObject* parent = nullptr);

    bool drawing() const { return drawing_; }
    void setDrawing(bool on);

    void setPicture(int slot, int col, int row, QImage image);
    void removePicture(int slot, int col, int row);
    void clearSlot(int slot);
    // The picture to draw in a cell: null while drawing is off or when the cell has none.
    const QImage* pictureToDraw(int slot, int col, int row) const {
        if (!drawing_)
            return nullptr;
        const auto tab = pictures_.constFind(slot);
        if (tab == pictures_.constEnd())
            return nullptr;
        const auto it = tab->constFind(key(col, row));
        return it == tab->constEnd() ? nullptr : &*it;
    }
    bool hasPicture(int slot, int col, int row) const {
        const auto tab = pictures_.constFind(slot);
        return tab != pictures_.constEnd() && tab->contains(key(col, row));
    }
    int pictureCount(int slot) const { return int(pictures_.value(slot).size()); }

signals:
    // A cell's picture changed (col and row -1: any of the tab's pictures, or all tabs for slot -1).
    void changed(int slot, int col, int row);

private:
    static quint64 key(int col, int row) { return (quint64(quint32(row)) << 32) | quint32(col); }
    void tableChanged(int slot, const TableExtent& extent);

    QHash<int, QHash<quint64, QImage>> pictures_;
    bool drawing_ = false;
};

} // namespace gridora::app::ui
