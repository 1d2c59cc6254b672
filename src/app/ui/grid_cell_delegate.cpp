/*
 * Paints one grid cell per call, in one of three ways tried in order: a picture, a plain cell, or
 * a cell with a colour mark. Both text paths end in drawCellText, which keeps prepared layouts in
 * a cache keyed by cell position and checks them against the current text and font. The cache is
 * mutable because painting is const. Sheet data are read through the workspace on each paint, so a
 * closed slot simply paints nothing.
 */
#include "app/ui/grid_cell_delegate.h"

#include "app/ui/cell_pictures.h"
#include "app/ui/grid_colours.h"

#include "app/highlights.h"
#include "app/workspace.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

namespace gridora::app::ui {

namespace {

// A cell shows one line, clipped at its right edge. Characters of the grid's font are at least three
// pixels wide, so more than width / 3 of them never show, and laying out the rest of a long text would
// only cost time.
int shownCharacters(int width) {
    // A width of 100 gives 33 + 4 = 37 characters; a zero or negative width still gives 4.
    return std::max(width, 0) / 3 + 4;
}

// About two screens of cells.
constexpr int kLaidOutCells = 4000;

} // namespace

GridCellDelegate::GridCellDelegate(Workspace& workspace, int slot, QObject* parent)
    : QStyledItemDelegate(parent), workspace_(workspace), slot_(slot), laidOut_(kLaidOutCells) {}

void GridCellDelegate::drawCellText(QPainter* painter, const QRect& rect, const QString& text,
                                    const QColor& colour, const QFont& font, const QModelIndex& index) const {
    if (text.isEmpty())
        return;
    // Row and column fill the upper and lower 32 bits, so two cells never share a key: row 2,
    // column 5 gives 0x0000000200000005.
    const quint64 key = (quint64(quint32(index.row())) << 32) | quint32(index.column());
    LaidOutText* entry = laidOut_.object(key);
    // The key names only the position, so after an edit or a row move the entry may hold another
    // text; comparing text and font makes such an entry be laid out again.
    if (!entry || entry->text != text || entry->font != font) {
        entry = new LaidOutText{text, font, QStaticText(text)};
        entry->laidOut.setTextFormat(Qt::PlainText);
        entry->laidOut.prepare(QTransform(), font);
        // The cache takes ownership and deletes the entry it replaces. An entry costs 1, far below
        // the limit, so the new one survives its own insertion and the pointer stays good for the
        // drawing below.
        laidOut_.insert(key, entry);
    }
    const int y = rect.top() + (rect.height() - int(entry->laidOut.size().height())) / 2;
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawStaticText(rect.left(), y, entry->laidOut);
    painter->restore();
}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = cellDisplayLine(option->text, shownCharacters(option->rect.width()));
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (!workspace_.isAlive(slot_))
        return;
    const Sheet& sheet = workspace_.sheet(slot_);
    // Model indexes start at 0, while sheet, marks and pictures count from 1: model column 0 is
    // grid column 1.
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (pictures_) {
        if (const QImage* picture = pictures_->pictureToDraw(slot_, col, row)) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            opt.text.clear();
            const QWidget* widget = opt.widget;
            (widget ? widget->style() : QApplication::style())
                ->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            painter->save();
            painter->setClipRect(option.rect, Qt::IntersectClip);
            painter->drawImage(option.rect.topLeft(), *picture);
            painter->restore();
            return;
        }
    }
    const std::optional<Rgb> mark = cellMarkColour(sheet, col, row);
    if (!mark) {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The text is taken out of the option so that the style draws only background and
        // selection; drawCellText then adds the text from its cache.
        const QString text = std::exchange(opt.text, QString());
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const bool selected = opt.state & QStyle::State_Selected;
        const QColor colour =
            opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                              selected ? QPalette::HighlightedText : QPalette::Text);
        drawCellText(painter, opt.rect.adjusted(3, 0, -3, 0), text, colour, opt.font, index);
        return;
    }
    const QColor colour(mark->r, mark->g, mark->b);
    const QRect& r = option.rect;
    painter->save();
    if (option.state & QStyle::State_Selected) {
        // The whole cell is filled with the border colour and the inside painted over it: a cell
        // of 60 by 20 pixels keeps 54 by 14 for its mark colour.
        painter->fillRect(r, kMarkedSelectedBorder);
        painter->fillRect(r.adjusted(3, 3, -3, -3), colour);
    } else {
        painter->fillRect(r, colour);
    }
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->restore();
    const QString text = cellDisplayLine(sheet.grid().cellAtColRow(col, row), kMarkedCellTextLimit);
    drawCellText(painter, r.adjusted(5, 0, -1, 0), text, option.palette.color(QPalette::WindowText),
                 option.font, index);
}

} // namespace gridora::app::ui
