/*
 * Supplies command icons by two separate routes. A named icon is searched for in a chain of
 * sources that stops at the first hit. A GridPicture is painted afresh on each call: its case
 * draws one or two grids and, for many pictures, lays a sign, an arrow or other marks over them.
 * The drawing helpers share one QPainter and leave their pen and brush set in it, so the order of
 * calls decides both what lies on top and which pen or brush a later shape uses.
 */
#include "app/ui/command_icons.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace gridora::app::ui {

// The result can be a null icon: when neither the theme nor the resources have the name and
// lastResort is left at SP_CustomBase, which here stands for "no last resort".
QIcon themedIcon(const QString& name, QStyle::StandardPixmap lastResort) {
    // A desktop without a theme of its own (or without these icons in it) looks in Adwaita next.
    static const bool fallbackSet = [] {
        const QString fallback = QIcon::fallbackThemeName();
        // A fallback the platform has already named is kept; only an empty one or the bare hicolor
        // theme is replaced. The initializer of the static runs once, on the first call, so it
        // comes before the first lookup below.
        if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(fallbackSet);
    QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull()) {
        const QString shipped = QStringLiteral(":/icons/commands/") + name + QStringLiteral(".png");
        // The check is needed because a QIcon made from a file name loads its file later and need
        // not be null when the file is missing; the style's icon below would then never get its
        // turn.
        if (QFile::exists(shipped))
            icon = QIcon(shipped);
    }
    if (icon.isNull() && lastResort != QStyle::SP_CustomBase)
        icon = QApplication::style()->standardIcon(lastResort);
    return icon;
}

namespace {

// Side of the square pixmap in pixels. The pictures below use absolute coordinates within 0 to 24,
// so changing this alone crops them or leaves a margin instead of scaling them.
constexpr int kSize = 24;
const QColor kLine(0x50, 0x58, 0x66);
const QColor kCell(0xff, 0xff, 0xff);
const QColor kMarked(0x5b, 0x9b, 0xd5);
const QColor kPlus(0x2e, 0x8b, 0x3e);
const QColor kMinus(0xc6, 0x28, 0x28);

// A grid of `cols` x `rows` cells in the rectangle, with the cells `marked` tells filled.
template <class Marked> void drawGrid(QPainter& p, QRectF area, int cols, int rows, Marked marked) {
    // Both counts must be above zero. An area 19 wide with 3 columns gives cells 6.33 wide, so
    // inner lines may fall between pixels while the outer ones stay where the area puts them.
    const double w = area.width() / cols;
    const double h = area.height() / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const QRectF cell(area.left() + c * w, area.top() + r * h, w, h);
            p.fillRect(cell, marked(c, r) ? kMarked : kCell);
        }
    p.setPen(QPen(kLine, 1));
    // Lines come after all the fills, or the next cell's fill would cover half of a line. The
    // loops run to rows and cols inclusive, since 3 cells need 4 lines.
    for (int r = 0; r <= rows; ++r)
        p.drawLine(QPointF(area.left(), area.top() + r * h), QPointF(area.right(), area.top() + r * h));
    for (int c = 0; c <= cols; ++c)
        p.drawLine(QPointF(area.left() + c * w, area.top()), QPointF(area.left() + c * w, area.bottom()));
}

// A plus or a minus in a small circle at a corner.
void drawSign(QPainter& p, QPointF centre, bool plus) {
    p.setPen(Qt::NoPen);
    p.setBrush(plus ? kPlus : kMinus);
    // With a radius of 5.5 the centre must stay at least that far from the edges: at (18, 18) the
    // circle ends at 23.5 of 24.
    p.drawEllipse(centre, 5.5, 5.5);
    // The circle was drawn without a pen, so the strokes need one set again. A minus is the
    // horizontal stroke alone.
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(centre + QPointF(-3, 0), centre + QPointF(3, 0));
    if (plus)
        p.drawLine(centre + QPointF(0, -3), centre + QPointF(0, 3));
}

void drawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    const QPointF d = to - from;
    // The floor of 1 avoids a division by zero when both points coincide; the head then shrinks to
    // a dot.
    const double len = std::max(1.0, std::hypot(d.x(), d.y()));
    const QPointF u = d / len;
    // n is u turned by a right angle, and the head's two strokes run 4 back and 3 to either side.
    // From (5, 12) to (19, 12), u is (1, 0) and n is (0, 1), so the strokes end at (15, 15) and
    // (15, 9).
    const QPointF n(-u.y(), u.x());
    p.drawLine(to, to - u * 4 + n * 3);
    p.drawLine(to, to - u * 4 - n * 3);
}

} // namespace

QIcon gridPictureIcon(GridPicture picture) {
    QPixmap pixmap(kSize, kSize);
    // A new pixmap holds undefined pixels, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF full(2.5, 3.5, 19, 17);
    const QRectF left(2.5, 3.5, 14, 17);
    using G = GridPicture;
    const auto none = [](int, int) { return false; };
    // There is no default on purpose of the enum: each GridPicture has its case, and a new value
    // without one would give a fully transparent icon.
    switch (picture) {
    case G::InsertRowAbove:
        drawGrid(p, full, 3, 3, [](int, int r) { return r == 0; });
        drawSign(p, {18, 6}, true);
        break;
    case G::InsertRowBelow:
        drawGrid(p, full, 3, 3, [](int, int r) { return r == 2; });
        drawSign(p, {18, 18}, true);
        break;
    case G::InsertColumnLeft:
        drawGrid(p, full, 3, 3, [](int c, int) { return c == 0; });
        drawSign(p, {6, 18}, true);
        break;
    case G::InsertColumnRight:
        drawGrid(p, full, 3, 3, [](int c, int) { return c == 2; });
        drawSign(p, {18, 18}, true);
        break;
    case G::DeleteRow:
        drawGrid(p, full, 3, 3, [](int, int r) { return r == 1; });
        drawSign(p, {18, 18}, false);
        break;
    case G::DeleteColumn:
        drawGrid(p, full, 3, 3, [](int c, int) { return c == 1; });
        drawSign(p, {18, 18}, false);
        break;
    case G::SelectTableWithoutHeader:
        // Four rows instead of three, so that three marked rows remain under the unmarked header,
        // row 0.
        drawGrid(p, full, 3, 4, [](int, int r) { return r > 0; });
        break;
    case G::SelectRow:
        drawGrid(p, full, 3, 3, [](int, int r) { return r == 1; });
        break;
    case G::SelectColumn:
        drawGrid(p, full, 3, 3, [](int c, int) { return c == 1; });
        break;
    case G::SelectColumnWithoutHeader:
        drawGrid(p, full, 3, 4, [](int c, int r) { return c == 1 && r > 0; });
        break;
    case G::DuplicateColumn:
        // Marks columns 0 and 1 as the equal pair and leaves column 2 plain.
        drawGrid(p, full, 3, 3, [](int c, int) { return c != 2; });
        break;
    case G::CopyColumnRight:
        drawGrid(p, full, 2, 3, [](int c, int) { return c == 0; });
        drawArrow(p, {5, 12}, {19, 12}, kPlus);
        break;
    case G::Transpose:
        // The same three cells appear twice, as one row at the top left and as one column at the
        // right, with the arrow leading between them.
        drawGrid(p, QRectF(2.5, 2.5, 12, 6), 3, 1, [](int, int) { return true; });
        drawGrid(p, QRectF(15.5, 9.5, 6, 12), 1, 3, [](int, int) { return true; });
        drawArrow(p, {6, 12}, {12, 18}, kLine);
        break;
    case G::SplitColumn:
        drawGrid(p, QRectF(2.5, 4.5, 6, 15), 1, 3, [](int, int) { return true; });
        drawGrid(p, QRectF(14.5, 4.5, 8, 15), 2, 3, [](int, int) { return true; });
        drawArrow(p, {8.5, 12}, {14, 12}, kPlus);
        break;
    case G::MergeColumns:
        drawGrid(p, QRectF(1.5, 4.5, 8, 15), 2, 3, [](int, int) { return true; });
        drawGrid(p, QRectF(16.5, 4.5, 6, 15), 1, 3, [](int, int) { return true; });
        drawArrow(p, {10, 12}, {16, 12}, kPlus);
        break;
    case G::MarkRows:
        // The narrower area ends at x = 16.5, which leaves room at the right for the tick.
        drawGrid(p, left, 2, 4, [](int, int r) { return r == 1 || r == 3; });
        p.setPen(QPen(kPlus, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(15, 11), QPointF(18, 15), QPointF(23, 6)}));
        break;
    case G::FillCells:
        // c + r == 2 picks the diagonal (2, 0), (1, 1), (0, 2).
        drawGrid(p, full, 3, 3, [](int c, int r) { return c + r == 2; });
        // The grid ends at y = 20.5, so the colour bar from 21 to 23.5 lies just below it.
        p.fillRect(QRectF(2.5, 21, 19, 2.5), QColor(0xf4, 0xb4, 0x00));
        break;
    case G::FillCounts: {
        drawGrid(p, full, 3, 3, none);
        p.setPen(Qt::NoPen);
        p.setBrush(kMarked);
        // Bars stand on the grid's lower edge, y = 20.5, so a height of 14 starts at 6.5. The step
        // 6.33 is the column width, 19 / 3, which puts one bar in each column.
        const double heights[] = {14, 8, 11};
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(4.5 + c * 6.33, 20.5 - heights[c], 3, heights[c]));
        break;
    }
    case G::FillMap: {
        const QColor shades[] = {QColor(0x2e, 0x8b, 0x3e), QColor(0xf4, 0xb4, 0x00),
                                 QColor(0xc6, 0x28, 0x28)};
        drawGrid(p, full, 4, 4, none);
        // The steps 4.75 and 4.25 are the cell sizes, 19 / 4 and 17 / 4; the patches are smaller
        // than that, so the grid lines stay visible between them.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                p.fillRect(QRectF(3 + c * 4.75, 4 + r * 4.25, 3.8, 3.3), shades[(c * 3 + r) % 3]);
        break;
    }
    case G::CollapseColumns:
        drawGrid(p, QRectF(9.5, 4.5, 5, 15), 1, 3, [](int, int) { return true; });
        drawArrow(p, {1, 12}, {8, 12}, kLine);
        drawArrow(p, {23, 12}, {16, 12}, kLine);
        break;
    case G::ExpandColumns:
        drawGrid(p, QRectF(7.5, 4.5, 9, 15), 1, 3, [](int, int) { return true; });
        drawArrow(p, {7, 12}, {1, 12}, kLine);
        drawArrow(p, {17, 12}, {23, 12}, kLine);
        break;
    case G::AutoSizeColumns:
        drawGrid(p, QRectF(2.5, 4.5, 19, 15), 2, 3, none);
        drawArrow(p, {12, 12}, {20, 12}, kPlus);
        drawArrow(p, {12, 12}, {4, 12}, kPlus);
        break;
    case G::Spreadsheet:
        drawGrid(p, full, 3, 4, [](int, int r) { return r == 0; });
        p.setPen(QPen(kPlus, 2));
        p.drawLine(QPointF(6, 10), QPointF(12, 18));
        p.drawLine(QPointF(12, 10), QPointF(6, 18));
        break;
    case G::PasteLines:
        drawGrid(p, QRectF(2.5, 2.5, 9, 19), 1, 4, [](int, int r) { return r > 0; });
        p.setPen(QPen(kLine, 1.5));
        for (int k = 0; k < 3; ++k)
            p.drawLine(QPointF(14, 5 + k * 3), QPointF(22, 5 + k * 3));
        drawArrow(p, {18, 13}, {18, 22}, kPlus);
        break;
    case G::PasteValue:
        drawGrid(p, QRectF(2.5, 8.5, 19, 13), 3, 2, [](int, int) { return true; });
        drawArrow(p, {12, 1}, {12, 7.5}, kPlus);
        break;
    case G::CopyColumnText:
        drawGrid(p, QRectF(2.5, 2.5, 7, 19), 1, 4, [](int, int r) { return r > 0; });
        p.setPen(QPen(kLine, 1.5));
        // Odd lines end at 19 and even ones at 22, which gives the ragged edge of a text.
        for (int k = 0; k < 5; ++k)
            p.drawLine(QPointF(12.5, 5 + k * 3.5), QPointF(k % 2 ? 19 : 22, 5 + k * 3.5));
        break;
    case G::NextEmptyCell:
    case G::NextFilledCell:
        // Both pictures mark the top cell; only NextFilledCell also marks the bottom one, the cell
        // the frame below is drawn around.
        drawGrid(p, QRectF(2.5, 2.5, 9, 19), 1, 4, [picture](int, int r) {
            return r == 0 || (r == 3 && picture == GridPicture::NextFilledCell);
        });
        p.setPen(QPen(kMarked, 2));
        // Only an outline: drawGrid fills with fillRect and never sets a brush, so the painter
        // still has none.
        p.drawRect(QRectF(3, 17.5, 8, 3.5));
        drawArrow(p, {18, 4}, {18, 20}, kLine);
        break;
    }
    // Painting ends before the pixmap is copied into the icon; the painter's destructor would run
    // only after the return value is built.
    p.end();
    return QIcon(pixmap);
}

} // namespace gridora::app::ui
