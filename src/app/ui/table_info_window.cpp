/*
 * Shows three lines of facts about the active table, as computed by tableInfoLines().
 * GETActiveTableInfo() is the one place that fills the labels; the constructor, showing the
 * window, the refresh button and the workspace's signals all lead to it.
 */
#include "app/ui/table_info_window.h"

#include "app/table_navigation.h"
#include "app/ui/main_window.h"
#include "app/workspace.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gridora::app::ui {

TableInfoWindow::TableInfoWindow(MainWindow& mainWindow)
    : QWidget(&mainWindow), mainWindow_(mainWindow), rows_(new QLabel(this)), columns_(new QLabel(this)),
      products_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Информация о таблице"));
    auto* layout = new QVBoxLayout(this);
    for (QLabel* label : {rows_, columns_, products_}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
    auto* links = new QHBoxLayout;
    auto* refresh = new QPushButton(QStringLiteral("Обновить информацию"), this);
    refresh->setFlat(true);
    connect(refresh, &QPushButton::clicked, this, &TableInfoWindow::GETActiveTableInfo);
    auto* help = new QPushButton(QStringLiteral("Справка"), this);
    help->setFlat(true);
    connect(help, &QPushButton::clicked, this, &TableInfoWindow::helpRequested);
    links->addWidget(refresh);
    links->addStretch();
    links->addWidget(help);
    layout->addLayout(links);
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    auto* esc = new QAction(this);
    esc->setShortcut(Qt::Key_Escape);
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);

    Workspace& ws = mainWindow_.workspace();
    // A hidden window skips the work, since showEvent() brings it up to date anyway.
    auto follow = [this] {
        if (isVisible())
            GETActiveTableInfo();
    };
    connect(&ws, &Workspace::sheetCreated, this, follow);
    connect(&ws, &Workspace::sheetClosed, this, follow);
    connect(&ws, &Workspace::activeChanged, this, follow);
    connect(&ws, &Workspace::recordChanged, this, follow);
    // Fills the labels at once, so that lines() has content before the window is first shown.
    GETActiveTableInfo();
}

void TableInfoWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    GETActiveTableInfo();
}

void TableInfoWindow::GETActiveTableInfo() {
    const Sheet* sheet = mainWindow_.workspace().activeSheet();
    // Without an active sheet a 1 by 1 grid is described instead, so no null is dereferenced.
    const QStringList texts = tableInfoLines(sheet ? sheet->grid() : Grid(1, 1));
    // value() gives an empty string for an index the list does not have, where at() would assert.
    rows_->setText(texts.value(0));
    columns_->setText(texts.value(1));
    products_->setText(texts.value(2));
}

QStringList TableInfoWindow::lines() const {
    return {rows_->text(), columns_->text(), products_->text()};
}

} // namespace gridora::app::ui
