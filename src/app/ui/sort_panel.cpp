/*
 * Builds the floating sort form, places it beside a grid cell and starts sorts on the active page.
 * Opening and moving both go through SETPanel7Pos, which refills the column and start row before
 * placing the frame. runSort packs the fields into a request and passes it on with range_, which
 * belongs to the panel and not to a page, so the range carries over when the active tab changes.
 */
#include "app/ui/sort_panel.h"
#include "app/ui/command_icons.h"

#include "app/grid_interaction.h"
#include "app/notifier.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

namespace gridora::app::ui {

namespace {

const QString kSortButtonHint =
    QStringLiteral("Выполнить сортировку строк таблицы (Shift+Ctrl+Клик по нужному столбцу)");
const QString kTitleModeHint =
    QStringLiteral("Вводим слова в любом порядке (ВНИМАНИЕ: Функция очень ресурсоемкая! Перед ее "
                   "использованием рекомендуется сохранить все изменения!)");

} // namespace

// All controls are children of the panel and are deleted with it. The panel itself is a child of
// the main window and sits in no layout here, which is why its size and position are set by hand.
SortPanel::SortPanel(MainWindow& window)
    : QFrame(&window), window_(window), column_(new QSpinBox(this)), startRow_(new QSpinBox(this)),
      value_(new QLineEdit(this)), sort_(new QPushButton(QStringLiteral("Выполнить сортировку"), this)),
      rangeSort_(new QPushButton(QStringLiteral("Выполнить сортировку только для диапазона"), this)),
      help_(new QPushButton(QStringLiteral("Справка"), this)), rangeLabel_(new QLabel(this)) {
    setObjectName(QStringLiteral("sortPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    // Without an explicit hide, a child made before its window is shown would appear along with
    // that window.
    hide();

    for (QSpinBox* field : {column_, startRow_})
        field->setRange(-9999999, 99999999); // no bounds of its own: the sort clamps to the table
    column_->setValue(0);
    startRow_->setValue(2);
    QFont bold = sort_->font();
    bold.setBold(true);
    sort_->setFont(bold);
    rangeLabel_->setText(sortRangeLabel(range_));

    // The order must match SortMode, whose values start at 1: mode() and modeButton() convert
    // between button position and mode by adding or subtracting one. Radio buttons with the same
    // parent exclude each other, so no button group is needed.
    const QStringList captions = {"A-Z",          "Z-A",         "1-9",      "9-1",
                                  "Начинается с", "Равно",       "Содержит", "Заканчивается на",
                                  "Не равно",     "Не содержит", "ASC"};
    for (const QString& caption : captions)
        modes_.append(new QRadioButton(caption, this));
    modes_.first()->setChecked(true);
    modes_.last()->setToolTip(kTitleModeHint);

    auto* close = new QToolButton(this);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Закрыть"));
    connect(close, &QToolButton::clicked, this, &QWidget::hide);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Столбец"), this), 0, 0);
    layout->addWidget(column_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Начальная строка"), this), 0, 2);
    layout->addWidget(startRow_, 0, 3);
    layout->addWidget(close, 0, 4, Qt::AlignRight | Qt::AlignTop);
    // Four buttons to a row, starting at layout row 1. The eleventh (i = 10) lands in row 3,
    // column 2, and a thirteenth would reach row 4, where the value field is.
    for (int i = 0; i < modes_.size(); ++i)
        layout->addWidget(modes_[i], 1 + i / 4, i % 4);
    layout->addWidget(value_, 4, 0, 1, 5);
    layout->addWidget(sort_, 5, 0, 1, 2);
    layout->addWidget(rangeSort_, 5, 2, 1, 2);
    layout->addWidget(help_, 5, 4);
    layout->addWidget(rangeLabel_, 6, 0, 1, 5);

    connect(sort_, &QPushButton::clicked, this, [this] { runSort(false); });
    connect(rangeSort_, &QPushButton::clicked, this, [this] { runSort(true); });
    connect(help_, &QPushButton::clicked, this, [this] { window_.openHelpPage(help::kSorting); });

    toggle_ = new QAction(themedIcon(QStringLiteral("view-sort-ascending"), QStyle::SP_ArrowDown),
                          QStringLiteral("Сортировка"), this);
    toggle_->setToolTip(kSortButtonHint);
    connect(toggle_, &QAction::triggered, this, &SortPanel::toggle);
    // Esc in the panel's own fields hides it (keyPressEvent); in the grid the table commands bind it.

    connect(&window, &MainWindow::sortPanelRequested, this, [this](int col, int row) {
        // An open panel is moved to the given cell, where toggle() would hide it. A hidden one is
        // opened by toggle(), which takes its position from the active page's current cell.
        if (isVisible())
            SETPanel7Pos(col, row);
        else
            toggle();
    });
}

// Returning without passing the key on leaves the event accepted, so Esc does not travel further
// to the main window.
void SortPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

// The button position plus one is the mode, so the fifth button gives SortMode(5). AZ is the
// fallback when no button is checked.
SortMode SortPanel::mode() const {
    for (int i = 0; i < modes_.size(); ++i)
        if (modes_[i]->isChecked())
            return SortMode(i + 1);
    return SortMode::AZ;
}

// Replaces whatever was typed in the column and start row fields, but leaves the mode and the
// value alone. It does not show the panel; toggle() does that.
void SortPanel::SETPanel7Pos(int col, int row) {
    const SortPanelFields fields = sortPanelFieldsForCell(col, row);
    column_->setValue(fields.column);
    startRow_->setValue(fields.startRow);
    // The size must be settled first, since width() and height() limit the position below.
    adjustSize();
    QPoint at(0, 0);
    // Without an active page the panel goes to the window's top left corner.
    if (SheetPage* page = window_.activePage()) {
        GridView* view = page->view();
        // Grid numbers are 1-based and the model's are 0-based, so cell (3, 5) is index row 4,
        // column 2. A header position of 0 is treated as the first row or column. If the cell has
        // no valid rectangle, the viewport's top left corner is used.
        const QModelIndex cell = view->model()->index(std::max(row, 1) - 1, std::max(col, 1) - 1);
        const QRect rect = view->visualRect(cell);
        at = view->viewport()->mapTo(&window_, rect.isValid() ? rect.topRight() : QPoint(0, 0));
    }
    // Kept inside the main window, so it never lands out of reach.
    at.setX(std::clamp(at.x(), 0, std::max(0, window_.width() - width())));
    // The inner max keeps the upper limit from going below 0 when the panel is taller than the
    // window, as std::clamp needs ordered limits; the panel then sits at the top edge.
    at.setY(std::clamp(at.y(), 0, std::max(0, window_.height() - height())));
    move(at);
    raise();
}

void SortPanel::toggle() {
    if (isVisible()) {
        hide();
        return;
    }
    SheetPage* page = window_.activePage();
    // The panel is placed before it is shown, so it does not appear at its old position first.
    // With no page open, cell (1, 1) is used.
    SETPanel7Pos(page ? page->view()->currentGridColumn() : 1, page ? page->view()->currentGridRow() : 1);
    show();
    raise();
}

void SortPanel::runSort(bool usePrevRange) {
    SheetPage* page = window_.activePage();
    if (!page)
        return;
    Workspace& ws = window_.workspace();
    // A busy tab is refused with a warning before any control or range is touched.
    if (ws.isBusy(page->slot())) {
        window_.notifier().show(kTableBusyMessage, MessageKind::Warning);
        return;
    }
    QPushButton* button = usePrevRange ? rangeSort_ : sort_;
    // The pressed button stays disabled until the sort call returns, whether or not it succeeded.
    button->setEnabled(false);
    const SortRequest request{column_->value(), startRow_->value(), mode(), value_->text()};
    // The label and the cell editor are refreshed only when the sort reports success. The label is
    // built from range_ after the call, so it shows the range as the sort left it.
    if (SortSGByColumn(ws, page->slot(), request, usePrevRange, range_, titleMatcher_)) {
        rangeLabel_->setText(sortRangeLabel(range_));
        page->enableeditcelltext();
    }
    button->setEnabled(true);
}

} // namespace gridora::app::ui
