/*
 * Builds the two fill windows and paints the pictures of the fill map. Buttons turn the current
 * spin box values into signals, and the receiver does the work on the table. For the map,
 * drawFillMap and drawFillMapHeader make images from a geometry, showMap places them in two
 * labels, and the event filter turns pointer positions back into rows. Picture line y stands for
 * grid row y + 1, and both images start column c at (c - 1) * columnWidth, so they fit together
 * only when drawn from the same geometry and width.
 */
#include "app/ui/colour_fill_windows.h"

#include "app/grid.h"
#include "app/highlights.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace gridora::app::ui {

namespace {

// The range must be set before the value: a new QSpinBox accepts 0 to 99, so a start value of 1000
// would be cut to 99. The box has no parent yet; the layout it is added to hands it to a widget.
QSpinBox* spin(int min, int max, int value) {
    auto* box = new QSpinBox;
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

} // namespace

FillWindow::FillWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Заливка (выделите ячейки и выберите цвет)"));
    setObjectName(QStringLiteral("fillWindow"));
    auto* colours = new QGridLayout;
    // The order here is the order on screen, filled row by row: index 5, kOrange, lands in row 1,
    // column 1 of the layout, both counted from 0. The loop bound must match the length of this
    // list.
    const int codes[] = {kLightRed, kMoneyGreen, kGreyishBlue, kNoColour, kYellow, kOrange, kPurple, kRed};
    for (int i = 0; i < 8; ++i) {
        const int code = codes[i];
        auto* button = new QPushButton;
        button->setFixedSize(44, 28);
        // A code for which colourMarkRgb gives no colour gets a white button.
        const Rgb rgb = colourMarkRgb(code).value_or(Rgb{255, 255, 255});
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: rgb(%1, %2, %3); border: 1px solid #808080; }")
                .arg(rgb.r)
                .arg(rgb.g)
                .arg(rgb.b));
        button->setToolTip(code == kNoColour ? QStringLiteral("Убрать заливку выделенных ячеек")
                                             : QStringLiteral("Залить выделенные ячейки"));
        // The code is captured by value, since the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, code] { emit colourChosen(code); });
        colours->addWidget(button, i / 4, i % 4);
        colourButtons_.append({button, code});
    }
    clearButton_ = new QPushButton(QStringLiteral("Убрать всю заливку"));
    infoButton_ = new QPushButton(QStringLiteral("Важная информация!"));
    auto* help = new QPushButton(QStringLiteral("Справка"));
    connect(clearButton_, &QPushButton::clicked, this, &FillWindow::clearRequested);
    connect(infoButton_, &QPushButton::clicked, this, &FillWindow::infoRequested);
    connect(help, &QPushButton::clicked, this, &FillWindow::helpRequested);

    auto* emptyRows = new QGroupBox(QStringLiteral("Выделение цветом незаполненных товаров "));
    startColumnSpin_ = spin(1, 7777777, 1);
    emptyRowsButton_ = new QPushButton(QStringLiteral("Выполнить"));
    auto* emptyForm = new QFormLayout(emptyRows);
    emptyForm->addRow(QStringLiteral("С какого столбца производить анализ"), startColumnSpin_);
    emptyForm->addRow(emptyRowsButton_);
    // The spin box is read at the click, so the signal carries the value shown then.
    connect(emptyRowsButton_, &QPushButton::clicked, this,
            [this] { emit emptyRowsRequested(startColumnSpin_->value()); });

    auto* longCells = new QGroupBox(QStringLiteral(" Подсветка длинных или коротких ячеек "));
    longColumnSpin_ = spin(1, 7777777, 1);
    maxLengthSpin_ = spin(1, 777777777, 1000);
    longCellsButton_ = new QPushButton(QStringLiteral("Подсветить"));
    auto* longForm = new QFormLayout(longCells);
    longForm->addRow(QStringLiteral("Какой столбец анализировать"), longColumnSpin_);
    longForm->addRow(QStringLiteral("Максимальная длина текста ячеек"), maxLengthSpin_);
    longForm->addRow(longCellsButton_);
    connect(longCellsButton_, &QPushButton::clicked, this,
            [this] { emit longCellsRequested(longColumnSpin_->value(), maxLengthSpin_->value()); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clearButton_);
    buttons->addWidget(infoButton_);
    buttons->addStretch();
    buttons->addWidget(help);
    // Installing this layout on the window makes the window the parent of the widgets added below,
    // including those in the nested layouts.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(colours);
    layout->addLayout(buttons);
    layout->addWidget(emptyRows);
    layout->addWidget(longCells);
}

// A plain QWidget, unlike QDialog, does not close on Escape by itself. Other keys go on to the
// base class.
void FillWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QImage drawFillMap(const Grid& grid, const FillMapGeometry& geometry, int clientWidth, int longerThan) {
    // The lower limits of 1 here and below keep the image from being null when the geometry is
    // empty, as a QImage without width or height has no pixels.
    const int w = std::max(geometry.columnWidth, 1);
    // The image must hold all bars, because fill_n below checks no bounds. With a client width of
    // 600 and 250 columns of 3 pixels it becomes 750 wide.
    const int width = std::max({clientWidth, geometry.lastCol * w, 1});
    QImage map(width, std::max(geometry.lastRow, 1), QImage::Format_RGB32);
    map.fill(Qt::white);
    // Each bar leaves a one-pixel gap to the next, unless the bars are only one pixel wide.
    const int bar = std::max(1, w - 1);
    const QRgb green = qRgb(0, 128, 0);
    const QRgb red = qRgb(255, 0, 0);
    for (int row = 1; row <= geometry.lastRow; ++row) {
        auto* line = reinterpret_cast<QRgb*>(map.scanLine(row - 1));
        for (int col = 1; col <= geometry.lastCol; ++col) {
            const FillMapCell cell = fillMapCell(grid.cellAtColRow(col, row), longerThan);
            if (cell == FillMapCell::Empty)
                continue;
            // With w = 5, column 3 fills pixels 10 to 13 and leaves 14 white.
            std::fill_n(line + (col - 1) * w, bar, cell == FillMapCell::Long ? red : green);
        }
    }
    return map;
}

// Applies the same width rule as drawFillMap, so equal arguments give a strip as wide as the map.
QImage drawFillMapHeader(const FillMapGeometry& geometry, int width) {
    const int w = std::max(geometry.columnWidth, 1);
    QImage header(std::max({width, geometry.lastCol * w, 1}), kFillMapHeaderHeight, QImage::Format_RGB32);
    header.fill(Qt::white);
    QPainter painter(&header);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int nextFree = 0; // numbers that would overlap the previous one are left out
    for (int col = 1; col <= geometry.lastCol; ++col) {
        // With w = 5 and digits 6 pixels wide, "1" is drawn at x = 2 and nextFree becomes 10;
        // column 2 at x = 7 is skipped and column 3 at x = 12 is drawn.
        const int x = (col - 1) * w + 2;
        if (x < nextFree)
            continue;
        const QString number = QString::number(col);
        painter.drawText(QPoint(x, kFillMapHeaderHeight - 3), number);
        nextFree = x + painter.fontMetrics().horizontalAdvance(number) + 2;
    }
    return header;
}

FillMapWindow::FillMapWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Карта заполненности таблицы"));
    setObjectName(QStringLiteral("fillMapWindow"));
    resize(640, 520);
    drawButton_ = new QPushButton(QStringLiteral("Получить карту"));
    longerThanSpin_ = spin(0, 777777777, 0);
    longerThanSpin_->setToolTip(
        QStringLiteral("Подсветить в карте ячейки, длина текста которых больше указанного здесь значения"));
    rowLabel_ = new QLabel(QStringLiteral("Строка"));
    auto* help = new QPushButton(QStringLiteral("Справка"));
    // The header stands outside the scroll area, so the column numbers stay visible while the map
    // scrolls down.
    headerLabel_ = new QLabel;
    headerLabel_->setFixedHeight(kFillMapHeaderHeight);
    headerLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mapLabel_ = new QLabel;
    mapLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without tracking, Qt sends move events only while a mouse button is held, and the row label
    // would not follow the pointer.
    mapLabel_->setMouseTracking(true);
    mapLabel_->installEventFilter(this);
    scrollArea_ = new QScrollArea;
    scrollArea_->setWidget(mapLabel_);
    // The label keeps the size showMap gives it, so a position on the label is also a position in
    // the picture.
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Of several filters on one object, the last installed runs first, so the wheel reaches this
    // window before the scroll area handles it.
    scrollArea_->viewport()->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(drawButton_);
    top->addWidget(longerThanSpin_);
    top->addWidget(rowLabel_, 1);
    top->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(headerLabel_);
    layout->addWidget(scrollArea_, 1);
    connect(drawButton_, &QPushButton::clicked, this, &FillMapWindow::mapRequested);
    connect(help, &QPushButton::clicked, this, &FillMapWindow::helpRequested);
}

// The viewport is measured, not the scroll area, so the frame and a visible scroll bar are left
// out.
int FillMapWindow::mapClientWidth() const {
    return scrollArea_->viewport()->width();
}

int FillMapWindow::longerThan() const {
    return longerThanSpin_->value();
}

// Keeping the image also switches on the mouse handling in eventFilter, which waits for a non-null
// map_. The label is resized by hand because the scroll area does not resize it, and the view
// returns to row 1.
void FillMapWindow::showMap(const QImage& map, const QImage& header) {
    map_ = map;
    mapLabel_->setPixmap(QPixmap::fromImage(map));
    mapLabel_->resize(map.size());
    headerLabel_->setPixmap(QPixmap::fromImage(header));
    scrollArea_->verticalScrollBar()->setValue(0);
}

void FillMapWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FillMapWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mapLabel_ && !map_.isNull()) {
        if (event->type() == QEvent::MouseMove) {
            // The position is relative to the whole label, including the part scrolled out of
            // view, so no scroll offset is added: y = 41 is row 42.
            const int line = static_cast<QMouseEvent*>(event)->position().toPoint().y();
            rowLabel_->setText(QStringLiteral("Строка: ") + QString::number(line + 1));
        } else if (event->type() == QEvent::MouseButtonPress) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            emit mapPressed(at.y(), at.x());
            // A press ends here, while a move goes on to the base class below.
            return true;
        }
    }
    if (watched == scrollArea_->viewport() && event->type() == QEvent::Wheel) {
        // Qt reports 120 units for a notch, positive when the wheel turns away from the user. A
        // delta of -240 is -2 notches and moves the map 8 lines down; setValue keeps the result
        // within the bar's range.
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        QScrollBar* bar = scrollArea_->verticalScrollBar();
        bar->setValue(bar->value() - notches * 4);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace gridora::app::ui
