/*
 * Builds the merge window, whose widgets and model hold the settings, the header lists and the
 * added table. The tool fills it through setSettings and setAddedTable and reads it through
 * settings and addedTable, while the buttons mostly emit signals and leave the work to the tool.
 * The correspondence memo steers the display: a change of its text recolours both header lists,
 * and the line with the cursor decides which columns are selected in the two tables. A memo line
 * names the added column first and the main one second, both counted from 1.
 */
#include "product/ui/table_merge_window.h"

#include "app/grid_primitives.h"
#include "app/ui/memo_text.h"
#include "product/column_correspondences.h"
#include "product/ui/plain_grid_model.h"
#include "text/string_core.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace gridora::product::ui {

namespace {

// markList paints with this colour and listMarks recognises a mark by it, so both have to use the
// same constant.
const QColor kMarkedItem(0x00, 0xFF, 0x00);

QSpinBox* settingSpin(const QString& name, int value) {
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    // The range comes before the value, because a spin box clips a value to its current range, 0
    // to 99 by default. The project items use the same upper bound.
    spin->setRange(0, kTableMergeSpinMax);
    spin->setValue(value);
    return spin;
}

QPushButton* Button(const QString& name, const QString& caption, const QString& hint = {}) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setToolTip(hint);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the separator
    // field would then press one.
    button->setAutoDefault(false);
    return button;
}

QToolButton* ToolButton(const QString& name, const QString& caption, const QString& hint) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

// Puts the column number before each name, counted from 1 as in the key spins and the memo lines;
// listItems relies on the two spaces after it. The new items have no colour, so marks must be set
// again afterwards.
void fillList(QListWidget* list, const QStringList& items) {
    list->clear();
    for (int i = 0; i < items.size(); ++i)
        list->addItem(QString::number(i + 1) + u"  "_qs + items[i]);
}

// value(i) is false past the end of marks, so a short list leaves the other items plain. The empty
// brush also takes away a mark from an earlier call.
void markList(QListWidget* list, const QList<bool>& marks) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setBackground(marks.value(i) ? QBrush(kMarkedItem) : QBrush());
}

// Reads the marks back from the item backgrounds, as they are not stored anywhere else. An item
// without a brush counts as unmarked whatever colour its brush reports.
QList<bool> listMarks(const QListWidget* list) {
    QList<bool> marks;
    for (int i = 0; i < list->count(); ++i)
        marks.append(list->item(i)->background().color() == kMarkedItem &&
                     list->item(i)->background().style() != Qt::NoBrush);
    return marks;
}

// Undoes the numbering of fillList by cutting at the first pair of spaces, so "3  Red  shoes"
// gives "Red  shoes" with its own double space kept.
QStringList listItems(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text().section(u"  "_qs, 1));
    return items;
}

} // namespace

// Widgets come first, then the layouts that give them their parents, then the connections. As the
// signals are connected last, the starting values set here trigger no handler.
TableMergeWindow::TableMergeWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(u"Добавить данные из другой таблицы"_qs);
    setModal(false);

    model_ = new PlainGridModel(this);
    model_->setGrid(app::Grid());
    addedView_ = new QTableView;
    addedView_->setObjectName(u"addedView"_qs);
    addedView_->setModel(model_);
    addedView_->horizontalHeader()->setDefaultSectionSize(150);
    addedView_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // These values last until the tool, right after creating the window, calls setSettings with
    // its own.
    const TableMergeSettings defaults;
    addedKeySpin_ = settingSpin(u"addedKeySpin"_qs, defaults.addedKeyColumn);
    mainKeySpin_ = settingSpin(u"mainKeySpin"_qs, defaults.mainKeyColumn);
    addedHeaderSpin_ = settingSpin(u"addedHeaderSpin"_qs, defaults.addedHeaderRows);
    mainHeaderSpin_ = settingSpin(u"mainHeaderSpin"_qs, defaults.mainHeaderRows);
    memo_ = new QPlainTextEdit;
    memo_->setObjectName(u"correspondencesEdit"_qs);
    joinCheck_ = new QCheckBox(u"Дозапись в ячейки"_qs);
    separatorEdit_ = new QLineEdit(defaults.separator);
    separatorEdit_->setObjectName(u"separatorEdit"_qs);
    atStartCheck_ = new QCheckBox(u"Дозапись в начало"_qs);
    atStartCheck_->setToolTip(u"Дозаписывать данные не в конец ячеек, а в начало"_qs);
    appendRowsCheck_ = new QCheckBox(u"Дозапись строк"_qs);
    appendRowsCheck_->setToolTip(u"Дозаписывать не найденные по ключевому столбцу строки в конец таблицы"_qs);
    highlightCheck_ = new QCheckBox(u"Подсветка"_qs);
    highlightCheck_->setToolTip(u"Залить цветом затронутые ячейки"_qs);
    highlightCheck_->setChecked(true);
    exactRadio_ = new QRadioButton(u"Полное соответствие"_qs);
    ascRadio_ = new QRadioButton(u"ASC"_qs);
    exactRadio_->setChecked(true);
    mainList_ = new QListWidget;
    mainList_->setObjectName(u"mainList"_qs);
    addedList_ = new QListWidget;
    addedList_->setObjectName(u"addedList"_qs);

    loadButton_ = Button(u"loadButton"_qs, u"Загрузить"_qs,
                         u"Загрузить таблицу из файла (Ctrl+Click для загрузки файла с выбором кодировки и "
                         u"разделителей)"_qs);
    takeButton_ = Button(u"takeButton"_qs, u"Получить"_qs, u"Взять таблицу из открытой вкладки"_qs);
    mergeButton_ = Button(u"mergeButton"_qs, u"Выполнить слияние"_qs);
    stopButton_ = Button(u"stopButton"_qs, u"Остановить"_qs);
    manualButton_ = Button(u"manualButton"_qs, u"Ручное сопоставление"_qs);
    helpButton_ = Button(u"helpButton"_qs, u"Справка"_qs);
    refreshButton_ = ToolButton(u"refreshButton"_qs, u"↻"_qs, u"Обновить данные"_qs);
    instructionButton_ = ToolButton(u"instructionButton"_qs, u"?"_qs, kTableMergeInstruction);
    autoButton_ =
        ToolButton(u"autoButton"_qs, u"Auto"_qs, u"Вставка заголовков столбцов и создание соответствий"_qs);
    auto* ascLink = new QLabel(u"<a href=\"asc\">Настройка ASC</a>"_qs);
    ascLink->setObjectName(u"ascLink"_qs);
    gauge_ = new QProgressBar;
    gauge_->setRange(0, 100);
    // The gauge and the stop button stay hidden until setRunning(true).
    gauge_->setVisible(false);
    stopButton_->setVisible(false);

    // Settings beside the added table's grid.
    auto* keys = new QGroupBox(u"Ключевые столбцы для объединения"_qs);
    auto* keysLayout = new QHBoxLayout(keys);
    keysLayout->addWidget(addedKeySpin_);
    keysLayout->addWidget(mainKeySpin_);
    auto* headers = new QGroupBox(u"Количество строк шапки CSV"_qs);
    auto* headersLayout = new QHBoxLayout(headers);
    headersLayout->addWidget(addedHeaderSpin_);
    headersLayout->addWidget(mainHeaderSpin_);
    auto* method = new QGroupBox(u"Метод сопоставления товаров по ключевому столбцу"_qs);
    auto* methodLayout = new QHBoxLayout(method);
    // Both radio buttons get the group box as parent, and Qt lets just one of the buttons with a
    // common parent be checked. setSettings relies on this when it checks one and does not uncheck
    // the other.
    methodLayout->addWidget(exactRadio_);
    methodLayout->addWidget(ascRadio_);
    methodLayout->addWidget(ascLink);
    auto* memoBox = new QGroupBox(u"Соответствия столбцов"_qs);
    auto* memoLayout = new QVBoxLayout(memoBox);
    memoLayout->addWidget(memo_);

    auto* listTools = new QHBoxLayout;
    listTools->addWidget(refreshButton_);
    listTools->addWidget(instructionButton_);
    listTools->addWidget(autoButton_);
    listTools->addStretch();
    auto* lists = new QHBoxLayout;
    lists->addWidget(mainList_);
    lists->addWidget(addedList_);

    auto* options = new QGridLayout;
    options->addWidget(joinCheck_, 0, 0);
    options->addWidget(separatorEdit_, 0, 1);
    options->addWidget(atStartCheck_, 1, 0);
    options->addWidget(appendRowsCheck_, 1, 1);
    options->addWidget(highlightCheck_, 2, 0);

    auto* side = new QVBoxLayout;
    side->addWidget(keys);
    side->addWidget(headers);
    side->addWidget(method);
    side->addLayout(listTools);
    side->addLayout(lists, 1);
    side->addWidget(memoBox, 1);
    side->addLayout(options);

    auto* commands = new QHBoxLayout;
    commands->addWidget(loadButton_);
    commands->addWidget(takeButton_);
    commands->addWidget(mergeButton_);
    commands->addWidget(gauge_, 1);
    commands->addWidget(stopButton_);
    commands->addStretch();
    commands->addWidget(manualButton_);
    commands->addWidget(helpButton_);

    auto* body = new QHBoxLayout;
    body->addWidget(addedView_, 3);
    body->addLayout(side, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(commands);

    // Ctrl is looked up at the moment of the click and becomes the withParameters argument of the
    // tool's loadAddedTable.
    connect(loadButton_, &QPushButton::clicked, this,
            [this] { emit loadRequested(QApplication::keyboardModifiers().testFlag(Qt::ControlModifier)); });
    connect(takeButton_, &QPushButton::clicked, this, &TableMergeWindow::takeRequested);
    connect(mergeButton_, &QPushButton::clicked, this, &TableMergeWindow::mergeRequested);
    // Raises a flag and ends nothing itself; the merge learns of it through MergeGauge::stopped.
    connect(stopButton_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    connect(manualButton_, &QPushButton::clicked, this, &TableMergeWindow::manualMatchingRequested);
    connect(helpButton_, &QPushButton::clicked, this, &TableMergeWindow::helpRequested);
    connect(ascLink, &QLabel::linkActivated, this, &TableMergeWindow::ascSettingsRequested);
    connect(refreshButton_, &QToolButton::clicked, this, &TableMergeWindow::refreshHeaderLists);
    connect(instructionButton_, &QToolButton::clicked, this, &TableMergeWindow::instructionRequested);
    connect(autoButton_, &QToolButton::clicked, this, &TableMergeWindow::autoRequested);
    // List rows count from 0 and key columns from 1, so a double click on the third item sets the
    // spin to 3.
    connect(mainList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { mainKeySpin_->setValue(mainList_->row(item) + 1); });
    connect(addedList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { addedKeySpin_->setValue(addedList_->row(item) + 1); });
    // A new text can change both the marks and the columns named on the current line, so both are
    // redone. A mere cursor move, connected below, needs just the selection.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        colorizeHeaderLists();
        selectplacedcols();
    });
    connect(memo_, &QPlainTextEdit::cursorPositionChanged, this, &TableMergeWindow::selectplacedcols);
    // Points at the key column below the header rows: with 1 header row the selection starts at
    // row 2. The isVisible test, here and in pointMain, keeps a project loaded behind a hidden
    // window from changing the selection in the tables.
    auto pointAdded = [this] {
        if (isVisible())
            selectAddedColumn(addedKeySpin_->value(), addedHeaderSpin_->value() + 1);
    };
    auto pointMain = [this] {
        if (isVisible())
            emit mainColumnPointed(mainKeySpin_->value(), mainHeaderSpin_->value() + 1);
    };
    connect(addedKeySpin_, &QSpinBox::valueChanged, this, pointAdded);
    connect(addedHeaderSpin_, &QSpinBox::valueChanged, this, pointAdded);
    connect(mainKeySpin_, &QSpinBox::valueChanged, this, pointMain);
    connect(mainHeaderSpin_, &QSpinBox::valueChanged, this, pointMain);
    // The filter gets the keys of both lists before the lists act on them.
    mainList_->installEventFilter(this);
    addedList_->installEventFilter(this);
    resize(1100, 650);
}

// Reads the widgets as they stand, so an edit counts at once and needs no confirmation.
TableMergeSettings TableMergeWindow::settings() const {
    TableMergeSettings s;
    s.addedKeyColumn = addedKeySpin_->value();
    s.mainKeyColumn = mainKeySpin_->value();
    s.addedHeaderRows = addedHeaderSpin_->value();
    s.mainHeaderRows = mainHeaderSpin_->value();
    s.correspondences = app::ui::memoText(memo_);
    s.joinCells = joinCheck_->isChecked();
    s.separator = separatorEdit_->text();
    s.joinAtStart = atStartCheck_->isChecked();
    s.appendUnmatched = appendRowsCheck_->isChecked();
    s.highlight = highlightCheck_->isChecked();
    s.method = ascRadio_->isChecked() ? TableMergeMethod::Asc : TableMergeMethod::Exact;
    return s;
}

// The setters fire the change handlers one after another, while part of the values are still old.
// Column numbers and header counts outside 0 to kTableMergeSpinMax are clipped by the spin boxes.
void TableMergeWindow::setSettings(const TableMergeSettings& s) {
    addedKeySpin_->setValue(s.addedKeyColumn);
    mainKeySpin_->setValue(s.mainKeyColumn);
    addedHeaderSpin_->setValue(s.addedHeaderRows);
    mainHeaderSpin_->setValue(s.mainHeaderRows);
    // An equal text is not written again, so the memo keeps its cursor, whose line decides the
    // selected columns. This matters because the tool passes the whole set of settings for each
    // project item it loads.
    if (app::ui::memoText(memo_) != s.correspondences)
        app::ui::setMemoText(memo_, s.correspondences);
    joinCheck_->setChecked(s.joinCells);
    separatorEdit_->setText(s.separator);
    atStartCheck_->setChecked(s.joinAtStart);
    appendRowsCheck_->setChecked(s.appendUnmatched);
    highlightCheck_->setChecked(s.highlight);
    (s.method == TableMergeMethod::Asc ? ascRadio_ : exactRadio_)->setChecked(true);
}

const app::Grid& TableMergeWindow::addedTable() const {
    return model_->grid();
}

// Takes the grid by value, so a caller can move one in or hand over a copy. The header lists are
// not rebuilt here; that is the work of refreshHeaderLists.
void TableMergeWindow::setAddedTable(app::Grid grid) {
    model_->setGrid(std::move(grid));
    addedView_->scrollToTop();
}

// Colouring comes last because fillList replaces the items and their marks with them. The main
// list is left empty when no source is set or no table is active.
void TableMergeWindow::refreshHeaderLists() {
    const app::Grid* main = mainTable_ ? mainTable_() : nullptr;
    fillList(mainList_, main ? SGItemsToLB(*main) : QStringList());
    fillList(addedList_, SGItemsToLB(addedTable()));
    colorizeHeaderLists();
}

QStringList TableMergeWindow::mainHeaderItems() const {
    return listItems(mainList_);
}

QStringList TableMergeWindow::addedHeaderItems() const {
    return listItems(addedList_);
}

QList<bool> TableMergeWindow::mainHeaderMarks() const {
    return listMarks(mainList_);
}

QList<bool> TableMergeWindow::addedHeaderMarks() const {
    return listMarks(addedList_);
}

// Works the marks out anew from the whole memo text and the current list lengths, so it has to run
// after a change of either.
void TableMergeWindow::colorizeHeaderLists() {
    const HeaderListMarks marks =
        ColorizeF41LB1(app::ui::memoText(memo_), mainList_->count(), addedList_->count());
    markList(mainList_, marks.main);
    markList(addedList_, marks.added);
}

// Adds a line made of the current items, the added column first: row 1 in the added list and row 4
// in the main list give "2-5". Without a current item currentRow is -1, and nothing is added.
void TableMergeWindow::addCorrespondenceFromLists() {
    const int main = mainList_->currentRow();
    const int added = addedList_->currentRow();
    if (main < 0 || added < 0)
        return;
    const QString line = QString::number(added + 1) + u'-' + QString::number(main + 1);
    const QString text = app::ui::memoText(memo_);
    // The break goes before the new line, and an empty memo gets none, so no blank line appears at
    // the top.
    app::ui::setMemoText(memo_, text.isEmpty() ? line : text + u"\r\n"_qs + line);
}

void TableMergeWindow::setCorrespondences(const QString& text) {
    app::ui::setMemoText(memo_, text);
}

// Called on both sides of a run. Clearing stopRequested_ keeps an earlier click from stopping the
// next run at once, and the disabled button keeps a second merge from being started while the
// gauge handles events.
void TableMergeWindow::setRunning(bool running) {
    mergeButton_->setEnabled(!running);
    gauge_->setValue(0);
    gauge_->setVisible(running);
    stopButton_->setVisible(running);
    stopRequested_ = false;
}

void TableMergeWindow::setPercent(int percent) {
    gauge_->setValue(percent);
}

// Lets the user pair columns from the keyboard: the arrows move between the lists and Space adds
// the pair. Returning true keeps the key from the list itself; other keys and events go on to
// QDialog.
bool TableMergeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == mainList_ || watched == addedList_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space) {
            addCorrespondenceFromLists();
            return true;
        }
        // Right works in the main list and Left in the added one, matching their places side by
        // side. The opposite arrow in each list keeps its usual effect.
        if (key == Qt::Key_Right && watched == mainList_) {
            addedList_->setFocus();
            return true;
        }
        if (key == Qt::Key_Left && watched == addedList_) {
            mainList_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Selects, in both tables, the columns named on the memo line that holds the cursor. The main
// table belongs to the tool, so its column goes out as a signal that ends in pointMainColumn.
void TableMergeWindow::selectplacedcols() {
    if (!isVisible())
        return;
    QString line = text::lowerCaseUnits(memo_->textCursor().block().text());
    // Removes the letter o wherever it stands, in both cases since the text is already in lower
    // case. "O2-5" becomes "2-5", so the left part 2 is the added column and the right part 5 the
    // main one.
    line.remove(u'o');
    const qsizetype dash = line.indexOf(u'-');
    if (dash < 0) {
        // Column 0 is out of range for both tables, so a line without a dash clears both
        // selections.
        selectAddedColumn(0, 0);
        emit mainColumnPointed(0, 0);
        return;
    }
    // The 0 for fromRow is raised to 1 on the other side, so the selection starts at the top with
    // the header rows, unlike that of the key columns.
    selectAddedColumn(correspondenceColumn(QStringView(line).left(dash)), 0);
    emit mainColumnPointed(correspondenceColumn(QStringView(line).mid(dash + 1)), 0);
}

// Turns grid positions into model positions, which are one lower: column 3 from row 2, with last
// row 10 in a grid of 11 rows, selects model rows 1 to 9 in column 2. A column out of range leaves
// the selection cleared.
void TableMergeWindow::selectAddedColumn(int column, int fromRow) {
    addedView_->clearSelection();
    const app::Grid& grid = addedTable();
    if (column < 1 || column >= grid.colCount())
        return;
    const int first = std::max(1, fromRow);
    // Raised to first when the start lies beyond the last row of data; below it is also limited to
    // rowCount - 1, the last row of the grid.
    const int last = std::max(first, app::GETLastRow(grid));
    const QItemSelection selection(model_->index(first - 1, column - 1),
                                   model_->index(std::min(last, grid.rowCount() - 1) - 1, column - 1));
    addedView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    addedView_->scrollTo(model_->index(first - 1, column - 1));
}

} // namespace gridora::product::ui
