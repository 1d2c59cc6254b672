/*
 * Matches a sheet's columns to option names and checks the values of one column at a time. Four
 * lists hold the working state, and each item carries a colour code that the delegate paints from.
 * optionLinks_ and columnNumbers_ run parallel to the option and column lists, so each pair has to
 * be filled and cleared together. Loading a column fills the value list and remembers which column
 * item it came from, and choosing a value leads back to the grid cell through that item. Commands
 * that change the sheet report failure by their result, and the lists are updated only after
 * success.
 */
#include "product/ui/product_options_window.h"

#include "app/grid_primitives.h"
#include "app/list_search.h"
#include "app/notifier.h"
#include "app/tool_texts.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/memo_text.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"
#include "product/ui/failed_values_window.h"
#include "text/string_core.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace gridora::product::ui {

namespace {

// Kept beside the item's text. An item that has not been given a code reads as 0, because toInt()
// of an empty variant is 0.
constexpr int kCodeRole = Qt::UserRole + 1;
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kOrange(0xFF, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// Paints an item by its colour code: option names and allowed values keep the normal colours for 0,
// columns and values are red for 0; 1 green, 2 orange, 3 green with an orange left half.
class CodeDelegate final : public QStyledItemDelegate {
public:
    CodeDelegate(bool zeroIsRed, QObject* parent) : QStyledItemDelegate(parent), zeroIsRed_(zeroIsRed) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int code = index.data(kCodeRole).toInt();
        if (code == 0 && !zeroIsRed_) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Code 0 arrives here only when zeroIsRed_ is set; a code other than 1, 2 or 3 also ends
        // up red.
        const QColor fill = code == 1 || code == 3 ? kGreen : code == 2 ? kOrange : kRed;
        // The painter is shared with the other items of the view, so the pen set below must not
        // leak out.
        painter->save();
        painter->fillRect(option.rect, fill);
        if (code == 3) {
            QRect half = option.rect;
            half.setRight(option.rect.right() / 2);
            painter->fillRect(half, kOrange);
        }
        // The solid fill hides the usual selection background, so a selected item gets a frame
        // instead. The inset of 1 keeps the 2 pixel pen inside the item.
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        }
        painter->setPen(Qt::white);
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    bool zeroIsRed_;
};

QPushButton* makeButton(const QString& name, const QString& caption, const QString& hint = {}) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a search field
    // would then press one of them.
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// The first item of a list whose colour code is 0 or 2.
int firstUnfitItem(const QListWidget* list) {
    // Codes 1 and 3 count as fit: for codes 1, 3, 2, 0 the result is 2. It is -1 for an empty list
    // or when nothing is unfit.
    for (int i = 0; i < list->count(); ++i) {
        const int code = list->item(i)->data(kCodeRole).toInt();
        if (code == 0 || code == 2)
            return i;
    }
    return -1;
}

} // namespace

ProductOptionsWindow::ProductOptionsWindow(app::ui::MainWindow& mainWindow)
    : QDialog(&mainWindow), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("Работа с опциями товаров"));
    setModal(false);

    firstColumnSpin_ = new QSpinBox;
    firstColumnSpin_->setObjectName(QStringLiteral("firstColumnSpin"));
    firstColumnSpin_->setRange(0, 777777777);
    firstColumnSpin_->setValue(11);
    firstColumnSpin_->setToolTip(QStringLiteral("С какого столбца идут характеристики в таблице"));
    const QStringList listNames = {QStringLiteral("optionList"), QStringLiteral("columnList"),
                                   QStringLiteral("allowedList"), QStringLiteral("valueList")};
    // The index order is fixed and used throughout the class: 0 options, 1 columns, 2 allowed
    // values, 3 values.
    for (int i = 0; i < 4; ++i) {
        lists_[i] = new QListWidget;
        lists_[i]->setObjectName(listNames[i]);
        lists_[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Indexes 1 and 3 are the columns and the values, where code 0 is painted red. The list
        // owns its delegate as parent, since setItemDelegate() takes no ownership.
        lists_[i]->setItemDelegate(new CodeDelegate(i == 1 || i == 3, lists_[i]));
        lists_[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        // Lets eventFilter() see the Right key before the list handles it.
        lists_[i]->installEventFilter(this);
        searchEdits_[i] = new QLineEdit;
        searchEdits_[i]->setObjectName(listNames[i] + QStringLiteral("Search"));
    }
    auto* getButton = makeButton(QStringLiteral("getButton"), QStringLiteral("GET"));
    auto* delButton = makeButton(QStringLiteral("delButton"), QStringLiteral("Del"));
    auto* assignButton = makeButton(QStringLiteral("assignButton"), QStringLiteral(">"));
    auto* pasteButton = makeButton(QStringLiteral("pasteButton"), QStringLiteral("Вставить опции из буфера"));
    modes_ = new QButtonGroup(this);
    const struct {
        OptionCheckMode mode;
        const char* caption;
        const char* hint;
    } modes[] = {
        {OptionCheckMode::WholeValues, "С1",
         "Проверка соответсвий значений (проверяются целые значения ячеек)"},
        {OptionCheckMode::Integer, "I", "Проверка на целое число"},
        {OptionCheckMode::Fractional, "F", "Проверка на дробное число"},
        {OptionCheckMode::CommaSeparated, "С2",
         "Проверка соответсвий значений (в ячейках значения разделены запятой)"},
    };
    auto* modeRow = new QHBoxLayout;
    for (const auto& m : modes) {
        auto* radio = new QRadioButton(QString::fromUtf8(m.caption));
        radio->setObjectName(QStringLiteral("mode%1").arg(int(m.mode)));
        radio->setToolTip(QString::fromUtf8(m.hint));
        // The button's id is the enum's number, which mode() casts back and setMode() looks up.
        modes_->addButton(radio, int(m.mode));
        modeRow->addWidget(radio);
    }
    modes_->button(int(OptionCheckMode::WholeValues))->setChecked(true);
    auto* refreshButton = makeButton(QStringLiteral("refreshButton"), QStringLiteral("Обновить"));
    refreshButton->setFlat(true);
    modeRow->addWidget(refreshButton);
    modeRow->addStretch();

    rulesEdit_ = new QPlainTextEdit;
    rulesEdit_->setObjectName(QStringLiteral("rulesEdit"));
    replaceButton_ = makeButton(QStringLiteral("replaceButton"), QStringLiteral("Заменить"));
    auto* barLink = makeButton(QStringLiteral("barLink"), QStringLiteral("+|"));
    auto* exactLink = makeButton(QStringLiteral("exactLink"), QStringLiteral("Точная замена"));
    auto* numbersLink =
        makeButton(QStringLiteral("numbersLink"), QStringLiteral("Оставить только числа и точки"));
    auto* recalcLink = makeButton(QStringLiteral("recalculationLink"), QStringLiteral("Пересчет чисел"));
    for (QPushButton* b : {barLink, exactLink, numbersLink, recalcLink})
        b->setFlat(true);
    foundLabel_ = new QLabel(QStringLiteral("Найдено"));
    foundLabel_->setObjectName(QStringLiteral("foundLabel"));
    validityLabel_ = new QLabel(QStringLiteral("Валидность столбца"));
    validityLabel_->setObjectName(QStringLiteral("validityLabel"));
    auto* helpButton = makeButton(QStringLiteral("helpButton"), QStringLiteral("Справка"));

    auto* grid = new QGridLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Характеристики с столбца:")));
    top->addWidget(firstColumnSpin_);
    top->addWidget(getButton);
    top->addWidget(delButton);
    top->addStretch();
    top->addWidget(foundLabel_);
    top->addWidget(helpButton);
    grid->addWidget(new QLabel(QStringLiteral("Опции админ-панели")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Столбцы таблицы")), 0, 2);
    grid->addWidget(lists_[0], 1, 0);
    grid->addWidget(assignButton, 1, 1);
    grid->addWidget(lists_[1], 1, 2);
    grid->addWidget(searchEdits_[0], 2, 0);
    grid->addWidget(searchEdits_[1], 2, 2);
    grid->addWidget(pasteButton, 3, 0);
    grid->addLayout(modeRow, 3, 2);
    grid->addWidget(lists_[2], 4, 0);
    grid->addWidget(lists_[3], 4, 2);
    grid->addWidget(searchEdits_[2], 5, 0);
    grid->addWidget(searchEdits_[3], 5, 2);
    grid->addWidget(validityLabel_, 6, 2);
    auto* links = new QHBoxLayout;
    for (QPushButton* b : {barLink, exactLink, numbersLink, recalcLink})
        links->addWidget(b);
    links->addStretch();
    links->addWidget(replaceButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid, 1);
    layout->addWidget(rulesEdit_);
    layout->addLayout(links);
    resize(860, 720);

    connect(getButton, &QPushButton::clicked, this, &ProductOptionsWindow::buildColumnList);
    connect(delButton, &QPushButton::clicked, this, &ProductOptionsWindow::deleteColumn);
    connect(assignButton, &QPushButton::clicked, this, &ProductOptionsWindow::assignHeader);
    connect(pasteButton, &QPushButton::clicked, this, &ProductOptionsWindow::pasteAllowedValues);
    connect(refreshButton, &QPushButton::clicked, this, &ProductOptionsWindow::refreshValues);
    // idClicked follows a click and not setChecked(), so setMode() alone does not run the check
    // again.
    connect(modes_, &QButtonGroup::idClicked, this, [this] { checkValues(); });
    connect(replaceButton_, &QPushButton::clicked, this, &ProductOptionsWindow::replaceInColumn);
    connect(helpButton, &QPushButton::clicked, this, &ProductOptionsWindow::helpRequested);
    connect(barLink, &QPushButton::clicked, this, [this] {
        rulesEdit_->insertPlainText(QStringLiteral("|"));
        rulesEdit_->setFocus();
    });
    // Position 11 is just behind "{textstart}", which is 11 characters long, so what the user
    // types next lands between the two markers.
    connect(exactLink, &QPushButton::clicked, this,
            [this] { setRules(QStringLiteral("{textstart}{textend}|"), 11); });
    // A cursor of -1 stands for the end of the text.
    connect(numbersLink, &QPushButton::clicked, this,
            [this] { setRules(QStringLiteral("[PURGE]|[NUMBERS]."), -1); });
    // Row 2 is the first one below the header row. The column is 0 while none is loaded.
    connect(recalcLink, &QPushButton::clicked, this,
            [this] { emit recalculationRequested(loadedColumn(), 2); });
    // The double click has already made the item current, and loadColumnValues() reads the current
    // row.
    connect(lists_[1], &QListWidget::itemDoubleClicked, this, [this] {
        loadColumnValues();
        checkValues();
    });
    connect(lists_[3], &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseValue(lists_[3]->row(item)); });
    connect(lists_[0], &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openOptionPage(lists_[0]->row(item)); });
    for (int i = 0; i < 4; ++i) {
        QListWidget* list = lists_[i];
        // The list pointer is captured by value, so each handler keeps its own list after the loop
        // has moved on.
        connect(list, &QWidget::customContextMenuRequested, this, [this, list] { selectSharedWords(list); });
        // textEdited comes only from the user's typing, not from setText(). Matches replace the
        // earlier selection, and the label shows how many there are.
        connect(searchEdits_[i], &QLineEdit::textEdited, this, [this, list](const QString& text) {
            const QList<int> found = app::SearchToLB(texts(list), text);
            list->clearSelection();
            for (int index : found)
                list->item(index)->setSelected(true);
            foundLabel_->setText(app::foundCaption(int(found.size())));
        });
    }
    clipboardText = [] { return QApplication::clipboard()->text(); };
}

QStringList ProductOptionsWindow::texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

QList<int> ProductOptionsWindow::colourCodes(const QListWidget* list) const {
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->data(kCodeRole).toInt());
    return out;
}

void ProductOptionsWindow::setCodes(QListWidget* list, const QList<int>& codes) {
    // Stops at the shorter of the two: surplus codes are ignored and surplus items keep the code
    // they had.
    for (int i = 0; i < list->count() && i < codes.size(); ++i)
        list->item(i)->setData(kCodeRole, codes[i]);
    list->viewport()->update();
}

OptionCheckMode ProductOptionsWindow::mode() const {
    // checkedId() is -1 when no button is checked, and the whole value check is then the fallback.
    const int id = modes_->checkedId();
    return id > 0 ? OptionCheckMode(id) : OptionCheckMode::WholeValues;
}

void ProductOptionsWindow::setMode(OptionCheckMode mode) {
    modes_->button(int(mode))->setChecked(true);
}

int ProductOptionsWindow::loadedColumn() const {
    // Goes by the item remembered at loading, not by the column list's current row. With
    // columnNumbers_ 11, 12, 13 and remembered item 1 the result is 12; an item out of range gives
    // 0.
    return valuesParentItem_ >= 0 && valuesParentItem_ < columnNumbers_.size()
               ? columnNumbers_[valuesParentItem_]
               : 0;
}

void ProductOptionsWindow::takeOptions(const QList<AdminOption>& options, bool replaceList) {
    if (replaceList) {
        lists_[0]->clear();
        // Cleared together with the names, since openOptionPage() uses a row of the option list as
        // an index into the links.
        optionLinks_.clear();
    }
    for (const AdminOption& o : options) {
        optionLinks_.append(o.link);
        lists_[0]->addItem(o.name);
    }
    // Needed for appended options, where the column list stays as it is. With replaceList,
    // buildColumnList() colours once more against the newly read headers.
    colourOptions();
    if (replaceList)
        buildColumnList();
}

void ProductOptionsWindow::colourOptions() {
    // One comparison yields the codes of both lists, so a change in either list calls for
    // colouring both.
    const OptionColours c = colourOptionsAndHeaders(texts(lists_[0]), texts(lists_[1]));
    setCodes(lists_[0], c.first);
    setCodes(lists_[1], c.second);
}

void ProductOptionsWindow::buildColumnList() {
    lists_[1]->clear();
    columnNumbers_.clear();
    firstColumnCached_ = firstColumnSpin_->value();
    // Without an active sheet the column list stays empty, and the rest of the method still resets
    // the values and the colours.
    if (const app::Sheet* sheet = mainWindow_.workspace().activeSheet()) {
        const app::Grid& grid = sheet->grid();
        const int last = app::GETLastNotEmptyCellInRow(grid, 1);
        // A first column of 0 is treated as 1. With 11 in the spin box and a last column of 14,
        // the list gets columns 11, 12, 13 and 14, whatever their headers hold.
        for (int c = std::max(1, firstColumnCached_); c <= last; ++c) {
            columnNumbers_.append(c);
            lists_[1]->addItem(grid.cellAtColRow(c, 1));
        }
    }
    // The remembered item was a row of the old list, so it is dropped and loadedColumn() gives 0
    // until a column is loaded again.
    valuesParentItem_ = -1;
    colourOptions();
    lists_[3]->clear();
    // Run on the emptied value list so that the allowed values' codes and the validity label do
    // not keep the last column's result.
    checkValues();
}

void ProductOptionsWindow::loadColumnValues() {
    lists_[3]->clear();
    const int item = lists_[1]->currentRow();
    const app::Sheet* sheet = mainWindow_.workspace().activeSheet();
    // columnNumbers_ is indexed with the list's row, so the range is checked first. The value list
    // has been cleared by now and stays empty on this return.
    if (item < 0 || item >= columnNumbers_.size() || !sheet)
        return;
    // Kept apart from the current row, because the user may select another column while these
    // values are still shown.
    valuesParentItem_ = item;
    const int column = columnNumbers_[item];
    const QStringList values = optionColumnValues(sheet->grid(), column);
    lists_[3]->addItems(values);
    if (app::ui::SheetPage* page = mainWindow_.activePage()) {
        // The range takes in the header: 3 values select rows 1 to 4 of the column.
        page->view()->selectGridRange({column, 1, column, std::max(1, int(values.size()) + 1)});
        page->view()->scrollToGridPosition(1, column);
    }
}

void ProductOptionsWindow::checkValues() {
    const OptionCheckResult r = checkOptionValues(texts(lists_[3]), texts(lists_[2]), mode());
    setCodes(lists_[3], r.valueCodes);
    setCodes(lists_[2], r.allowedCodes);
    validityLabel_->setText(r.validityText());
    // Green needs as many valid values as there are value codes; a single value that fails turns
    // the label red.
    validityLabel_->setStyleSheet(r.valid == r.valueCodes.size() ? QStringLiteral("color: #008000")
                                                                 : QStringLiteral("color: #ff0000"));
}

void ProductOptionsWindow::pasteAllowedValues() {
    lists_[2]->clear();
    // An unset clipboardText counts as empty text. The pasted names replace the allowed list and
    // are not added to it.
    lists_[2]->addItems(optionNamesFromClipboard(clipboardText ? clipboardText() : QString()));
    checkValues();
}

void ProductOptionsWindow::assignHeader() {
    const int option = lists_[0]->currentRow();
    const int item = lists_[1]->currentRow();
    if (option >= 0 && item >= 0 && item < columnNumbers_.size()) {
        const QString name = lists_[0]->item(option)->text();
        // The item takes the new name only when the header was set, so the list does not show a
        // name that the sheet refused.
        if (setOptionHeader(mainWindow_.workspace(), mainWindow_.workspace().activeIndex(),
                            columnNumbers_[item], name, mainWindow_.notifier()))
            lists_[1]->item(item)->setText(name);
    }
    // Runs even when nothing was selected or set, which merely computes the same colours again.
    colourOptions();
}

void ProductOptionsWindow::deleteColumn() {
    const int item = lists_[1]->currentRow();
    app::Notifier& notifier = mainWindow_.notifier();
    if (item < 0 || item >= columnNumbers_.size()) {
        notifier.show(QStringLiteral("Сначала выделите нужный столбец для удаления. Спасибо =)"),
                      app::MessageKind::Warning);
        return;
    }
    // Any answer other than Yes leaves the sheet untouched.
    if (notifier.show(QStringLiteral("Пожалуйста, подтвердите удаление столбца ") +
                          lists_[1]->item(item)->text(),
                      app::MessageKind::Confirmation, app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return;
    if (!deleteOptionColumn(mainWindow_.workspace(), mainWindow_.workspace().activeIndex(),
                            columnNumbers_[item], notifier))
        return;
    // The stored column numbers and headers describe the sheet before the deletion, so they are
    // read afresh and not patched.
    buildColumnList();
    lists_[3]->clear();
}

void ProductOptionsWindow::replaceInColumn() {
    // Keeps the button from being pressed again until the call returns. It is enabled again before
    // the result is looked at, so a failure does not leave it disabled.
    replaceButton_->setEnabled(false);
    const int column = loadedColumn();
    const int count = replaceInOptionColumn(mainWindow_.workspace(), mainWindow_.workspace().activeIndex(),
                                            column, app::ui::memoText(rulesEdit_), mainWindow_.notifier());
    replaceButton_->setEnabled(true);
    // A negative count means failure and keeps the label and the values as they were; 0 is a
    // normal result and goes on to the refresh.
    if (count < 0)
        return;
    foundLabel_->setText(QStringLiteral(" Затронуто ячеек: ") + QString::number(count));
    // The refresh loads the current row's column, and the user may have moved it since loading.
    // Without this line the values of another column could replace the ones just rewritten.
    lists_[1]->setCurrentRow(valuesParentItem_);
    refreshValues();
}

void ProductOptionsWindow::refreshValues() {
    // Loading comes first because it creates new items without codes, which the check then
    // colours.
    loadColumnValues();
    checkValues();
}

bool ProductOptionsWindow::eventFilter(QObject* watched, QEvent* event) {
    // Right jumps to the first unfit item of the column or value list. The search starts from the
    // top each time, so pressing it again stays on the same item until that one is fit.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Right &&
        (watched == lists_[1] || watched == lists_[3])) {
        auto* list = static_cast<QListWidget*>(watched);
        const int item = firstUnfitItem(list);
        if (item >= 0) {
            list->clearSelection();
            list->setCurrentRow(item);
            list->scrollToItem(list->item(item));
            // Changing the current row in code emits no itemClicked, so the choice is made here
            // directly.
            if (list == lists_[3])
                chooseValue(item);
        }
        // The key is consumed even when nothing is unfit, so the list's own handling of Right does
        // not run.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ProductOptionsWindow::setRules(const QString& rules, int cursor) {
    rulesEdit_->setPlainText(rules);
    QTextCursor c = rulesEdit_->textCursor();
    // Set after setPlainText(), which puts the cursor back at the start.
    c.setPosition(cursor < 0 ? int(rules.size()) : cursor);
    rulesEdit_->setTextCursor(c);
    rulesEdit_->setFocus();
}

FailedValuesWindow* ProductOptionsWindow::failedValuesWindow() {
    // Built at the first request and connected once. failedValues_ is a QPointer, so if the window
    // is destroyed the next call builds another.
    if (!failedValues_) {
        failedValues_ = new FailedValuesWindow(this);
        connect(failedValues_, &FailedValuesWindow::addRequested, this,
                &ProductOptionsWindow::addFailedValue);
        connect(failedValues_, &FailedValuesWindow::deleteRequested, this,
                &ProductOptionsWindow::deleteFailedValue);
        connect(failedValues_, &FailedValuesWindow::replaceRequested, this,
                &ProductOptionsWindow::replaceFailedValue);
    }
    return failedValues_;
}

void ProductOptionsWindow::chooseValue(int item) {
    if (item < 0 || item >= lists_[3]->count())
        return;
    if (mode() == OptionCheckMode::CommaSeparated) {
        const CellAllowedValues r = allowedValuesOfCell(lists_[3]->item(item)->text(), texts(lists_[2]));
        // Replaces the codes that checkValues() gave for the whole column with those for this one
        // cell, until the next check.
        setCodes(lists_[2], r.allowedCodes);
        if (r.firstFound >= 0)
            lists_[2]->scrollToItem(lists_[2]->item(r.firstFound), QAbstractItemView::PositionAtTop);
        FailedValuesWindow* failed = failedValuesWindow();
        // Set even when empty, so that the failed parts of the cell chosen before do not linger.
        // The window is opened only when there is something to show.
        failed->setFailedText(r.failedText);
        if (!r.failedText.isEmpty() && !failed->isVisible())
            failed->show();
    }
    const int column = loadedColumn();
    app::ui::SheetPage* page = mainWindow_.activePage();
    if (column > 0 && page) {
        // Values start below the header, so item 0 is grid row 2 and item 3 is row 5.
        page->view()->selectGridCell(column, item + 2);
        page->loadeditcelltext();
    }
}

void ProductOptionsWindow::openOptionPage(int item) {
    if (item < 0 || item >= optionLinks_.size())
        return;
    // With no adminPrefix set the address is the option's link alone.
    emit openAddressRequested((adminPrefix ? adminPrefix() : QString()) + optionLinks_[item]);
}

void ProductOptionsWindow::selectSharedWords(QListWidget* from) {
    // The lists work in pairs: options with columns, allowed values with values. A list that is
    // none of the first three is taken as the value list.
    QListWidget* to = from == lists_[0]   ? lists_[1]
                      : from == lists_[1] ? lists_[0]
                      : from == lists_[2] ? lists_[3]
                                          : lists_[2];
    QListWidgetItem* current = from->currentItem();
    if (!current)
        return;
    // Words come from the current item alone, even if several items are selected in the source
    // list.
    const QList<int> found = app::itemsSharingAWord(current->text(), texts(to));
    to->clearSelection();
    for (int index : found)
        to->item(index)->setSelected(true);
    foundLabel_->setText(app::foundCaption(int(found.size())));
}

void ProductOptionsWindow::addFailedValue() {
    const QString value = failedValuesWindow()->chosenValue();
    if (value.isEmpty()) {
        mainWindow_.notifier().show(QStringLiteral("Сначала выделите текст значения для добавления"),
                                    app::MessageKind::Warning);
        return;
    }
    // Extends only the allowed list of this window; the sheet is not changed.
    lists_[2]->addItem(value);
    checkValues();
    // Must follow checkValues(), which recolours the allowed list for the whole column. Choosing
    // the value again brings back its cell's view and, in the comma mode, refreshes the failed
    // text.
    if (lists_[3]->currentRow() >= 0)
        chooseValue(lists_[3]->currentRow());
}

void ProductOptionsWindow::deleteFailedValue() {
    const QString value = failedValuesWindow()->chosenValue();
    app::Notifier& notifier = mainWindow_.notifier();
    if (value.isEmpty()) {
        notifier.show(QStringLiteral("Сначала выделите текст значения для удаления"),
                      app::MessageKind::Warning);
        return;
    }
    const int column = loadedColumn();
    // Used only in the question below, and left empty when no column is loaded or no sheet is
    // active.
    const QString header = column > 0 && mainWindow_.workspace().activeSheet()
                               ? mainWindow_.workspace().activeSheet()->grid().cellAtColRow(column, 1)
                               : QString();
    // The two-argument arg() fills both places in one pass, so a value that itself contains "%2"
    // is shown as it is.
    if (notifier.show(
            QStringLiteral("Подтвердите удаление значения \"%1\" из ячеек столбца \"%2\"").arg(value, header),
            app::MessageKind::Confirmation, app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return;
    // The empty replacement with false asks for removal; replaceFailedValue() passes its text with
    // true.
    const int count = removeOrReplaceOptionValue(
        mainWindow_.workspace(), mainWindow_.workspace().activeIndex(), column, value, {}, false, notifier);
    if (count < 0)
        return;
    failedValuesWindow()->setStatus(QStringLiteral("Удалено значений: ") + QString::number(count));
    // Read before the refresh, which clears the value list and its current row with it.
    const int chosen = lists_[3]->currentRow();
    refreshValues();
    // The reloaded list may be shorter than before, so the old row is checked against the new
    // count.
    if (chosen >= 0 && chosen < lists_[3]->count()) {
        lists_[3]->setCurrentRow(chosen);
        chooseValue(chosen);
    }
}

void ProductOptionsWindow::replaceFailedValue() {
    FailedValuesWindow* failed = failedValuesWindow();
    const QString value = failed->chosenValue();
    app::Notifier& notifier = mainWindow_.notifier();
    if (value.isEmpty()) {
        notifier.show(QStringLiteral("Сначала выделите текст значения для замены"),
                      app::MessageKind::Warning);
        return;
    }
    const QString with = failed->replacement();
    // An empty replacement is turned down before anything is asked; taking a value out is the job
    // of deleteFailedValue().
    if (with.isEmpty()) {
        notifier.show(QStringLiteral("Сначала выделите на что нужно заменить"), app::MessageKind::Warning);
        return;
    }
    if (notifier.show(QStringLiteral("Подтвердите замену значения \"%1\" на \"%2\"").arg(value, with),
                      app::MessageKind::Confirmation, app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return;
    const int count =
        removeOrReplaceOptionValue(mainWindow_.workspace(), mainWindow_.workspace().activeIndex(),
                                   loadedColumn(), value, with, true, notifier);
    // A negative count ends here, with the status text and the lists left alone.
    if (count < 0)
        return;
    failed->setStatus(QStringLiteral("Заменено значений: ") + QString::number(count));
    // Saved for the same reason as in deleteFailedValue(): the row is restored after the reload,
    // so the user can go on with the same cell.
    const int chosen = lists_[3]->currentRow();
    refreshValues();
    if (chosen >= 0 && chosen < lists_[3]->count()) {
        lists_[3]->setCurrentRow(chosen);
        chooseValue(chosen);
    }
}

} // namespace gridora::product::ui
