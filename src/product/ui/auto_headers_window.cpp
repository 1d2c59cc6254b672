/*
 * Shows the headers of two tables as one-row grids and reports the pair of columns the user chose.
 * fill() copies the header texts, and pressing the button emits replaceRequested() with the
 * current column of each grid; the replacing itself is left to the receiver. Column numbers passed
 * in and out are grid columns, one higher than the widget's own index.
 */
#include "product/ui/auto_headers_window.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gridora::product::ui {

namespace {

QTableWidget* headerGrid(const QString& name) {
    auto* grid = new QTableWidget(1, 0);
    grid->setObjectName(name);
    grid->verticalHeader()->setVisible(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setMaximumHeight(80);
    return grid;
}

// Column i of a header grid shows grid column i + 1 of its table.
void fillHeaders(QTableWidget* grid, const app::Grid& table) {
    // Grid column 0 is left out: a table with colCount() 5 gives four widget columns, labelled 1
    // to 4, with texts from row 1. max() keeps the count at 0 for a table without columns.
    const int columns = std::max(0, table.colCount() - 1);
    // clear() also drops the selection, so a column chosen before fill() has to be chosen again.
    grid->clear();
    grid->setColumnCount(columns);
    for (int i = 0; i < columns; ++i) {
        grid->setHorizontalHeaderItem(i, new QTableWidgetItem(QString::number(i + 1)));
        grid->setItem(0, i, new QTableWidgetItem(table.cellAtColRow(i + 1, 1)));
    }
}

} // namespace

AutoHeadersWindow::AutoHeadersWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(u"Auto"_qs);
    setModal(false);
    mainHeaders_ = headerGrid(u"mainHeaders"_qs);
    addedHeaders_ = headerGrid(u"addedHeaders"_qs);
    replaceButton_ = new QPushButton(
        u"Заменить заголовки столбцов в основной (верхней) таблице (правый клик для справки)"_qs);
    replaceButton_->setObjectName(u"replaceButton"_qs);
    replaceButton_->setAutoDefault(false);
    replaceButton_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mainHeaders_);
    layout->addWidget(addedHeaders_);
    layout->addWidget(replaceButton_);
    connect(replaceButton_, &QPushButton::clicked, this,
            [this] { emit replaceRequested(mainColumn(), addedColumn()); });
}

void AutoHeadersWindow::fill(const app::Grid& main, const app::Grid& added) {
    fillHeaders(mainHeaders_, main);
    fillHeaders(addedHeaders_, added);
}

int AutoHeadersWindow::mainColumn() const {
    // Without a current cell currentColumn() is -1, which becomes 0, the value for "none"; widget
    // column 2 becomes grid column 3.
    return mainHeaders_->currentColumn() + 1;
}

int AutoHeadersWindow::addedColumn() const {
    return addedHeaders_->currentColumn() + 1;
}

void AutoHeadersWindow::setChosenColumns(int mainColumn, int addedColumn) {
    // The reverse of mainColumn(): grid column 3 selects widget column 2, while 0 gives column -1,
    // which has no cell and so clears the current one.
    mainHeaders_->setCurrentCell(0, mainColumn - 1);
    addedHeaders_->setCurrentCell(0, addedColumn - 1);
}

bool AutoHeadersWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == replaceButton_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        emit helpRequested();
        // Returning true ends the handling of the right press here; other events go on to the
        // button, so a left click still works.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace gridora::product::ui
