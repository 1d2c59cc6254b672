#pragma once

#include <QCache>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace gridora::app {
class Workspace;
}

namespace gridora::app::ui {

class CellPictures;

// Paints the cells of one tab's grid: the platform's cell background and selection, the text on one
// line clipped at the cell's edge, and over it the cell's colour mark. A marked cell is filled with its
// colour (inside a 3-pixel blue border when selected) and shows the start of its text on one line in
// the normal text colour. The laid-out texts of the cells in view are kept, so a repaint or a scroll
// step lays out only the cells that came into view.
class GridCellDelegate final : public QStyledItemDelegate {
public:
    GridCellDelegate(Workspace& workspace, int slot, QObject* parent = nullptr);

    // Pictures drawn instead of the text of their cells (at the cell's top left, clipped to it).
    void setCellPictures(const CellPictures* pictures) { pictures_ = pictures; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    void drawCellText(QPainter* painter, const QRect& rect, const QString& text, const QColor& colour,
                      const QFont& font, const QModelIndex& index) const;

    struct LaidOutText {
        QString text;
        QFont font;
        QStaticText laidOut;
    };

    Workspace& workspace_;
    int slot_;
    const CellPictures* pictures_ = nullptr;
    mutable QCache<quint64, LaidOutText> laidOut_;
};

} // namespace gridora::app::ui
