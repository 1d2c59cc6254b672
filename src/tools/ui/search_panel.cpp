/*
 * Turns the fields of the search strip into a query, lets the finder look through the active
 * sheet's grid and makes a hit the current cell of the page's view. The buttons and the keys
 * caught by the event filter lead to the same three commands, which share one path and one finder.
 * Fields and results count rows and columns from 1, the view's model from 0, and column 0 stands
 * for the whole table. On a resize the strip chooses between one line and two.
 */
#include "tools/ui/search_panel.h"

#include "app/notifier.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

#include <climits>

namespace gridora::tools::ui {

SearchPanel::SearchPanel(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent), mainWindow_(mainWindow), column_(new QSpinBox), start_(new QSpinBox),
      partial_(new QRadioButton(QStringLiteral("Поиск частичного соответствия"))),
      full_(new QRadioButton(QStringLiteral("Поиск полного соответствия"))), text_(new QLineEdit),
      close_(new QPushButton(QStringLiteral("Закрыть"))),
      multi_(new QPushButton(QStringLiteral("мульти поиск"))),
      notFound_(new QLabel(QStringLiteral("Не найдено"))), options_(new QWidget), searchRow_(new QWidget),
      layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    column_->setRange(INT_MIN, INT_MAX);
    column_->setValue(0);
    column_->setToolTip(
        QStringLiteral("В каком столбце искать (если 0, то поиск будет производиться по всей таблице)"));
    start_->setRange(1, 777777777);
    start_->setValue(1);
    start_->setToolTip(QStringLiteral("С какой строки начинать поиск"));
    partial_->setChecked(true);
    text_->setToolTip(kSearchTextHint);
    text_->installEventFilter(this);
    notFound_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    notFound_->hide();
    auto* find = new QPushButton(QStringLiteral("Искать"));
    auto* prev = new QPushButton(QStringLiteral("<"));
    auto* nextButton = new QPushButton(QStringLiteral(">"));

    // The number fields are as wide as their largest likely numbers, not their whole ranges; the search
    // text takes the room that is left; "Не найдено" keeps its place while hidden, so nothing moves.
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("-00000000")) + 32;
    column_->setMaximumWidth(numberWidth);
    start_->setMaximumWidth(numberWidth);
    text_->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 16);
    for (QPushButton* arrow : {prev, nextButton}) // not a word's width: the room is the search text's
        arrow->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("<<<")) + 24);
    QSizePolicy keepPlace = notFound_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    notFound_->setSizePolicy(keepPlace);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* options = new QHBoxLayout(options_);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(new QLabel(QStringLiteral("Столбец")));
    options->addWidget(column_);
    options->addWidget(new QLabel(QStringLiteral("Строка")));
    options->addWidget(start_);
    options->addWidget(partial_);
    options->addWidget(full_);
    auto* searchRow = new QHBoxLayout(searchRow_);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(text_, 1);
    searchRow->addWidget(find);
    searchRow->addWidget(prev);
    searchRow->addWidget(nextButton);
    searchRow->addWidget(notFound_);
    searchRow->addWidget(multi_);
    searchRow->addWidget(close_);
    layout_->setContentsMargins(4, 2, 4, 2);
    layout_->addWidget(options_);
    layout_->addWidget(searchRow_, 1);

    connect(find, &QPushButton::clicked, this, &SearchPanel::search);
    connect(nextButton, &QPushButton::clicked, this, &SearchPanel::next);
    connect(prev, &QPushButton::clicked, this, &SearchPanel::previous);
    connect(close_, &QPushButton::clicked, this, &SearchPanel::closeRequested);
    connect(multi_, &QPushButton::clicked, this, [this] {
        emit multiSearchRequested();
        emit closeRequested();
    });
}

// Adds up the parts instead of asking the layout, whose own hint changes with its direction. With
// options 400 wide, spacing 6 and a search row of at least 500, the limit is 4 + 400 + 6 + 500 + 4
// = 914. The options count at their preferred width, the search row at its minimum because its
// text field can shrink.
int SearchPanel::oneLineWidth() const {
    const QMargins m = layout_->contentsMargins();
    return m.left() + options_->sizeHint().width() + layout_->spacing() +
           searchRow_->minimumSizeHint().width() + m.right();
}

// The width is that of the wider part, as if the two stood one above the other, even while they
// share a line; otherwise a strip on one line could not be narrowed enough to switch. The height
// follows the present direction.
QSize SearchPanel::minimumSizeHint() const {
    const QMargins m = layout_->contentsMargins();
    const int width = std::max(options_->minimumSizeHint().width(), searchRow_->minimumSizeHint().width());
    return QSize(m.left() + width + m.right(), layout_->minimumSize().height());
}

QSize SearchPanel::sizeHint() const {
    // Never asks for more width than it needs on two lines: the main window must not grow for it.
    return QSize(minimumSizeHint().width(), layout_->sizeHint().height());
}

void SearchPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const auto direction = width() >= oneLineWidth() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Acting just on a real change keeps the relayout from repeating itself. updateGeometry()
    // makes the parent ask for the height again, which differs between one line and two.
    if (layout_->direction() != direction) {
        layout_->setDirection(direction);
        updateGeometry();
    }
}

bool SearchPanel::onOneLine() const {
    return layout_->direction() == QBoxLayout::LeftToRight;
}

void SearchPanel::search() {
    run(Kind::First);
}
void SearchPanel::next() {
    run(Kind::Next);
}
void SearchPanel::previous() {
    run(Kind::Previous);
}

void SearchPanel::run(Kind kind) {
    const app::Sheet* sheet = mainWindow_.workspace().activeSheet();
    app::ui::SheetPage* page = mainWindow_.activePage();
    if (!sheet || !page)
        return;
    const TableSearchQuery query{text_->text(), column_->value(), start_->value(),
                                 full_->isChecked() ? TableSearchMatch::Full : TableSearchMatch::Partial};
    // Paired with enableeditcelltext() on each way out below, so a new early return has to call it
    // too.
    page->disableeditcelltext();
    TableSearchResult result;
    switch (kind) {
    case Kind::First:
        result = finder_.search(sheet->grid(), query);
        break;
    case Kind::Next:
        result = finder_.next(sheet->grid(), query);
        break;
    case Kind::Previous:
        result = finder_.previous(sheet->grid(), query);
        break;
    }
    switch (result.status) {
    // The "Не найдено" label keeps its state here, and the focus goes to the column field so that
    // the number can be changed at once.
    case TableSearchStatus::EmptyColumn:
        page->enableeditcelltext();
        mainWindow_.notifier().show(kEmptySearchColumnMessage, app::MessageKind::Information);
        column_->setFocus();
        return;
    case TableSearchStatus::NotSearched:
        page->enableeditcelltext();
        page->view()->viewport()->update();
        return;
    case TableSearchStatus::Found:
        showHit(result);
        notFound_->hide();
        break;
    case TableSearchStatus::NotFound:
        notFound_->show();
        break;
    }
    page->enableeditcelltext();
    page->view()->viewport()->update();
}

void SearchPanel::showHit(const TableSearchResult& hit) {
    QTableView* view = mainWindow_.activePage()->view();
    // The hit counts from 1 and the model from 0: row 3, column 2 becomes index(2, 1). run() has
    // already checked that there is an active page.
    const QModelIndex index = view->model()->index(hit.row - 1, hit.col - 1);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    view->scrollTo(index);
}

void SearchPanel::focusSearchText() {
    text_->selectAll();
    text_->setFocus();
}

void SearchPanel::takeCurrentColumn() {
    if (app::ui::SheetPage* page = mainWindow_.activePage()) {
        // The field counts from 1, so model column 2 shows as 3. Without a current cell the field
        // keeps its number.
        const QModelIndex current = page->view()->currentIndex();
        if (current.isValid() && current.column() + 1 >= 1)
            column_->setValue(current.column() + 1);
    }
}

void SearchPanel::stepColumn(bool right) {
    const app::Sheet* sheet = mainWindow_.workspace().activeSheet();
    app::ui::SheetPage* page = mainWindow_.activePage();
    if (!sheet || !page)
        return;
    // Steps from the number in the field, not from the selected cell, so a typed column counts as
    // the starting point.
    const int column = stepSearchColumn(column_->value(), sheet->grid().colCount(), right);
    column_->setValue(column);
    QTableView* view = page->view();
    // At 0 or below there is no single column in the model to select. Arriving there by a step to
    // the left drops the selection; a step to the right leaves it alone.
    if (column <= 0) {
        if (!right)
            view->clearSelection();
    } else {
        // The top cell of the column stands for it: 3 in the field selects index(0, 2) and scrolls
        // there.
        const QModelIndex header = view->model()->index(0, column - 1);
        view->selectionModel()->setCurrentIndex(header, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(header);
    }
    page->loadeditcelltext();
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != text_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tests the one bit, so Ctrl held together with Shift or Alt counts too.
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        search();
        return true;
    case Qt::Key_Escape:
        emit closeRequested();
        return true;
    case Qt::Key_Right:
    case Qt::Key_Left:
        // Plain arrows go on to the text field to move the caret. With Ctrl the key is consumed,
        // or the field would also jump by a word.
        if (!ctrl)
            break;
        stepColumn(key->key() == Qt::Key_Right);
        return true;
    case Qt::Key_Down:
        if (!ctrl)
            break;
        next();
        return true;
    case Qt::Key_Up:
        if (!ctrl)
            break;
        previous();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace gridora::tools::ui
