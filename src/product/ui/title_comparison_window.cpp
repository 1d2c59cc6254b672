/*
 * Compares the titles of two columns in two ways. The button passes the active tab and both column
 * numbers to colorizeTitleMatches() and then repaints the grid, while a move of the current cell
 * in the main window reads the two cells of that row and hands them to the words view. Both paths
 * read the spin boxes at the moment they run, so a changed column number takes effect on the next
 * click or cell move.
 */
#include "product/ui/title_comparison_window.h"

#include "app/ui/main_window.h"
#include "app/workspace.h"
#include "product/title_match_colors.h"
#include "product/ui/shared_words_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gridora::product::ui {

namespace {

QSpinBox* columnSpin(const QString& name, const QString& hint, int value) {
    auto* spin = new QSpinBox;
    // Columns count from 1 here. The spin box clamps what it is given, so setColumns(0, 1200)
    // leaves 1 and 1000.
    spin->setObjectName(name);
    spin->setRange(1, 1000);
    spin->setValue(value);
    spin->setToolTip(hint);
    return spin;
}

} // namespace

TitleComparisonWindow::TitleComparisonWindow(app::ui::MainWindow& mainWindow)
    : QDialog(&mainWindow, Qt::Tool), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("Сравнение заголовков"));
    setModal(false);

    firstColumnSpin_ =
        columnSpin(QStringLiteral("firstColumnSpin"), QStringLiteral("Столбец с наименованиями 1"), 1);
    secondColumnSpin_ =
        columnSpin(QStringLiteral("secondColumnSpin"), QStringLiteral("Столбец с наименованиями 2"), 2);
    colorizeButton_ = new QPushButton(QStringLiteral("Подсветить ячейки таблицы"));
    colorizeButton_->setObjectName(QStringLiteral("colorizeButton"));
    colorizeButton_->setToolTip(
        QStringLiteral("Для сравнения выборочных заголовков можете просто кликать по строкам таблицы"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a spin box could click
    // the button and start the colouring.
    colorizeButton_->setAutoDefault(false);
    auto* russianWords = new QCheckBox(QStringLiteral("Учитывать русские слова"));
    russianWords->setChecked(true);
    russianWords->setEnabled(false);
    helpButton_ = new QPushButton(QStringLiteral("Справка"));
    helpButton_->setObjectName(QStringLiteral("helpButton"));
    helpButton_->setAutoDefault(false);
    wordsView_ = new SharedWordsView;
    wordsView_->setObjectName(QStringLiteral("wordsView"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(firstColumnSpin_);
    controls->addWidget(secondColumnSpin_);
    controls->addWidget(colorizeButton_);
    controls->addWidget(russianWords);
    controls->addStretch();
    controls->addWidget(helpButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(wordsView_, 1);

    connect(colorizeButton_, &QPushButton::clicked, this, &TitleComparisonWindow::colorizeRows);
    connect(helpButton_, &QPushButton::clicked, this, &TitleComparisonWindow::helpRequested);
    // Only the third value of the signal, the row, is used, since the columns come from the spin
    // boxes. A hidden window skips the work.
    connect(&mainWindow_, &app::ui::MainWindow::currentCellChanged, this, [this](int, int, int row) {
        if (isVisible())
            F55HighLightSimillarWords(row);
    });
}

int TitleComparisonWindow::firstColumn() const {
    return firstColumnSpin_->value();
}

int TitleComparisonWindow::secondColumn() const {
    return secondColumnSpin_->value();
}

void TitleComparisonWindow::setColumns(int first, int second) {
    firstColumnSpin_->setValue(first);
    secondColumnSpin_->setValue(second);
}

void TitleComparisonWindow::colorizeRows() {
    app::Workspace& workspace = mainWindow_.workspace();
    // A negative result skips the repaint; zero still repaints.
    if (colorizeTitleMatches(workspace, workspace.activeIndex(), firstColumn(), secondColumn()) >= 0)
        mainWindow_.RePaintCurrentSG();
}

void TitleComparisonWindow::F55HighLightSimillarWords(int ARow) {
    const app::Sheet* sheet = mainWindow_.workspace().activeSheet();
    if (!sheet)
        return;
    // A cell outside the grid gives an empty title, so column 50 on a sheet of 10 columns still
    // reaches the view, with that side blank.
    auto cell = [&](int col) {
        return sheet->grid().contains(col, ARow) ? sheet->grid().cellAtColRow(col, ARow) : QString();
    };
    wordsView_->showTitles(cell(firstColumn()), cell(secondColumn()));
}

} // namespace gridora::product::ui
