/*
 * Searches one column for many values at once, lists the rows of each hit and can delete them.
 * search() fills result_, and valueList_ shows the hits in the same order, so a list index is also
 * an index into result_.hits. chooseValue() then lists that hit's rows, and showRow() selects one
 * in the grid. The result remembers the slot it came from, and showing rows goes by that slot, not
 * by the active tab. After a completed deletion the result is cleared, since its row numbers no
 * longer fit the table.
 */
#include "tools/ui/multi_search_window.h"

#include "app/notifier.h"
#include "app/run_end.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"

#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace gridora::tools::ui {

namespace {

// Item role for the row count as text, written by search() and read by the delegate. Qt leaves
// roles from UserRole upwards to the application.
constexpr int kRowsRole = Qt::UserRole + 1;

// Draws a found value with the number of its rows at the right edge.
class FoundValueDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base class goes first, because it draws the background and would cover a count
        // painted earlier.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        // Keeps 6 pixels free on the right: in an item 200 wide, the count ends at 194.
        QRect r = option.rect.adjusted(0, 0, -6, 0);
        painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, index.data(kRowsRole).toString());
        painter->restore();
    }
};

} // namespace

MultiSearchWindow::MultiSearchWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("Мульти поиск"));
    setObjectName(QStringLiteral("multiSearchWindow"));
    values_ = new QPlainTextEdit(this);
    values_->setLineWrapMode(QPlainTextEdit::NoWrap);
    column_ = new QSpinBox(this);
    column_->setRange(1, kMultiSearchColumnMax);
    headerRows_ = new QSpinBox(this);
    headerRows_->setRange(0, kMultiSearchHeaderRowsMax);
    // The three radio buttons exclude one another because they share a parent; checking one
    // unchecks the others.
    full_ = new QRadioButton(QStringLiteral("Полное совпадение"), this);
    partial_ = new QRadioButton(QStringLiteral("Частичное совпадение"), this);
    separated_ = new QRadioButton(QStringLiteral("Полное совпадение с одним из разделенных символом"), this);
    separated_->setToolTip(
        QStringLiteral("Когда в ячейках таблицы несколько значений, разделенных указанным символом"));
    separator_ = new QLineEdit(this);
    separator_->setToolTip(
        QStringLiteral("Чем разделены искомые значения в ячейках ({br} для обозначения переносов строк)"));
    searchButton_ = new QPushButton(QStringLiteral("Поиск"), this);
    auto* helpButton = new QPushButton(QStringLiteral("Справка"), this);
    auto* moreButton = new QPushButton(QStringLiteral("..."), this);
    moreMenu_ = new QMenu(this);
    QAction* deleteAction =
        moreMenu_->addAction(QStringLiteral("Удалить все строки с найденными вхождениями"));
    valueList_ = new QListWidget(this);
    // A view does not own its delegate, so the list is passed as parent to have it deleted along
    // with the list.
    valueList_->setItemDelegate(new FoundValueDelegate(valueList_));
    rowList_ = new QListWidget(this);
    valueCount_ = new QLabel(QStringLiteral("0"), this);
    rowCount_ = new QLabel(QStringLiteral("0"), this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Столбец"), this), 0, 0);
    fields->addWidget(column_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Строк шапки"), this), 1, 0);
    fields->addWidget(headerRows_, 1, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(values_, 1);
    left->addLayout(fields);
    left->addWidget(full_);
    left->addWidget(partial_);
    left->addWidget(separated_);
    left->addWidget(separator_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(searchButton_);
    buttons->addWidget(helpButton);
    buttons->addWidget(moreButton);
    left->addLayout(buttons);
    auto* found = new QVBoxLayout;
    found->addWidget(valueList_, 1);
    found->addWidget(valueCount_);
    auto* rows = new QVBoxLayout;
    rows->addWidget(rowList_, 1);
    rows->addWidget(rowCount_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 2);
    layout->addLayout(found, 2);
    layout->addLayout(rows, 1);

    connect(searchButton_, &QPushButton::clicked, this, &MultiSearchWindow::search);
    connect(helpButton, &QPushButton::clicked, this, &MultiSearchWindow::helpRequested);
    connect(moreButton, &QPushButton::clicked, this, [this] { moreMenu_->popup(QCursor::pos()); });
    connect(deleteAction, &QAction::triggered, this, &MultiSearchWindow::deleteFoundRows);
    connect(valueList_, &QListWidget::currentRowChanged, this, &MultiSearchWindow::chooseValue);
    // Rows react to clicks and not to a change of the current row, because showRow() sets the
    // current row itself and would otherwise call itself again.
    connect(rowList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showRow(rowList_->row(item)); });
    // Also checks the first radio button; until here none is chosen.
    setSettings(MultiSearchSettings{});
    resize(760, 480);
}

MultiSearchSettings MultiSearchWindow::settings() const {
    MultiSearchSettings s;
    s.values = values_->toPlainText();
    s.column = column_->value();
    s.headerRows = headerRows_->value();
    // Full is the fallback, so a state with no button checked still gives a valid match kind.
    s.match = partial_->isChecked()     ? MultiSearchMatch::Partial
              : separated_->isChecked() ? MultiSearchMatch::SeparatedFull
                                        : MultiSearchMatch::Full;
    s.separator = separator_->text();
    return s;
}

void MultiSearchWindow::setSettings(const MultiSearchSettings& s) {
    values_->setPlainText(s.values);
    column_->setValue(s.column);
    headerRows_->setValue(s.headerRows);
    (s.match == MultiSearchMatch::Partial         ? partial_
     : s.match == MultiSearchMatch::SeparatedFull ? separated_
                                                  : full_)
        ->setChecked(true);
    separator_->setText(s.separator);
}

void MultiSearchWindow::clearResult() {
    result_ = {};
    // Clearing changes the current row and would call chooseValue() halfway through. With the
    // signal blocked, the row list and both counts have to be reset here by hand.
    const QSignalBlocker block(valueList_);
    valueList_->clear();
    rowList_->clear();
    valueCount_->setText(QStringLiteral("0"));
    rowCount_->setText(QStringLiteral("0"));
}

void MultiSearchWindow::search() {
    const int slot = mainWindow_.workspace().activeIndex();
    if (!mainWindow_.workspace().isAlive(slot))
        return;
    // The result goes into a local first, so a search that did not run leaves the previous hits
    // and lists in place.
    MultiSearchResult result =
        runMultiSearch(mainWindow_.workspace(), slot, settings(), mainWindow_.notifier());
    if (!result.ran)
        return;
    // Must come before the move, since it empties result_ as well.
    clearResult();
    result_ = std::move(result);
    // The blocker inside clearResult() ended with that call, so a second one is needed to keep the
    // filling from choosing a value and moving the grid's selection.
    const QSignalBlocker block(valueList_);
    for (const MultiSearchHit& hit : result_.hits) {
        // Giving the list as parent appends the item, which keeps the list in the order of the
        // hits. A value found in rows 3, 8 and 12 carries the count "3".
        auto* item = new QListWidgetItem(hit.value, valueList_);
        item->setData(kRowsRole, QString::number(hit.rows.size()));
    }
    valueCount_->setText(QString::number(result_.hits.size()));
}

void MultiSearchWindow::chooseValue(int index) {
    rowList_->clear();
    // The list reports -1 when it has no current item; the rows are already cleared by then and
    // the count goes to 0.
    if (index < 0 || index >= int(result_.hits.size())) {
        rowCount_->setText(QStringLiteral("0"));
        return;
    }
    const QList<int>& rows = result_.hits[size_t(index)].rows;
    for (int row : rows)
        rowList_->addItem(QString::number(row));
    rowCount_->setText(QString::number(rows.size()));
    // Jumps to the first row at once; for a hit without rows, showRow() returns without doing
    // anything.
    showRow(0);
}

void MultiSearchWindow::showRow(int index) {
    if (index < 0 || index >= rowList_->count())
        return;
    rowList_->setCurrentRow(index);
    // The text holds the table's row number, while index is just the position in this list.
    const int row = rowList_->item(index)->text().toInt();
    app::Workspace& workspace = mainWindow_.workspace();
    // The rows belong to the searched tab: show it when another one is active.
    if (!workspace.isAlive(result_.slot))
        return;
    if (workspace.activeIndex() != result_.slot)
        workspace.setActiveIndex(result_.slot);
    app::ui::SheetPage* page = mainWindow_.pageOfSlot(result_.slot);
    if (!page)
        return;
    const int colCount = workspace.sheet(result_.slot).grid().colCount();
    // The table may have lost rows since the search, so a row number past its present end is
    // ignored.
    if (row >= workspace.sheet(result_.slot).grid().rowCount())
        return;
    // The row's first cell becomes current (a current cell in the last column would grow the table), and
    // the rest of the row joins the selection.
    app::ui::GridView* view = page->view();
    view->selectGridCell(1, row);
    // The model counts from 0 and the grid from 1, so grid row 5 is model row 4. With a colCount
    // of 6 the span runs over model columns 0 to 4; the max() keeps the last column from going
    // negative in a very narrow grid.
    const QModelIndex first = view->model()->index(row - 1, 0);
    const QModelIndex last = view->model()->index(row - 1, std::max(0, colCount - 2));
    // Select adds these cells to the selection and leaves the current cell where selectGridCell()
    // put it.
    view->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::Select);
    view->scrollTo(first);
}

void MultiSearchWindow::deleteFoundRows() {
    // The count comes once the run is over and the status bar says what it changed, as for every tool.
    app::HeldMessages closingMessages(mainWindow_.notifier());
    const int slot = result_.slot;
    const int deleted = deleteMultiSearchRows(mainWindow_.workspace(), result_, closingMessages);
    // A negative number means that no deletion took place, and the hits stay listed. Zero counts
    // as a completed run and clears them.
    if (deleted >= 0) {
        // If the tab is gone there is nowhere to show the end text, but the result is dropped all
        // the same.
        if (mainWindow_.workspace().isAlive(slot)) {
            app::RunEnd end;
            end.changes.rowsRemoved = deleted;
            mainWindow_.showRunEnd(slot, app::runEndText(end));
        }
        clearResult();
    }
    // Placed after clearResult(), so the lists are already empty when the held message appears.
    closingMessages.release();
}

} // namespace gridora::tools::ui
