/*
 * Pairs values of an added table with values of a main table by hand. The fill methods read key
 * values from the grids into the two lists; clicking a main value rebuilds the left list in ranked
 * order, with each item carrying the words and shared flags its delegate draws. Adding only emits
 * the chosen pair; the receiver does the copying and hands the written rows to showResult, which
 * marks the main value done. The table sources must be set before a fill can find anything, and
 * the added list filled before a main value can be ranked against it.
 */
#include "product/ui/manual_matching_window.h"

#include "app/ui/memo_text.h"
#include "text/string_core.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace gridora::product::ui {

namespace {

// The plain value is kept apart from the display text, because a main item shows a number before
// it and a ranked item shows the text built by itemText().
constexpr int kValueRole = Qt::UserRole;
constexpr int kWordsRole = Qt::UserRole + 1;
constexpr int kSharedRole = Qt::UserRole + 2;
constexpr int kDoneRole = Qt::UserRole + 3;
const QColor kSharedWord(0x00, 0xFF, 0x00);
const QColor kDoneItem(0x00, 0x80, 0x00);

// A ranked added value: its words one after another, each on lime when shared with the main value.
class RankedValueDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QStringList words = index.data(kWordsRole).toStringList();
        const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        // Items have no words until a main value has been selected, so they take the standard
        // painting alone. A highlighted item uses the standard painting as its background and gets
        // its words drawn over it in the highlight colour.
        if (words.isEmpty() || highlighted) {
            QStyledItemDelegate::paint(painter, option, index);
            if (words.isEmpty())
                return;
        } else {
            painter->fillRect(option.rect, option.palette.base());
        }
        const QVariantList shared = index.data(kSharedRole).toList();
        const QFontMetrics metrics(option.font);
        const int blank = metrics.horizontalAdvance(u' ');
        int x = option.rect.left() + 2;
        // The view uses one painter for many items, so the pen set below must not carry over to
        // the next one.
        painter->save();
        for (int i = 0; i < words.size(); ++i) {
            const int width = metrics.horizontalAdvance(words[i]);
            const QRect box(x, option.rect.top(), width, option.rect.height());
            if (!highlighted) {
                // value(i) yields an invalid variant past the end of the list, which reads as
                // false, so a word without a flag is drawn on white.
                painter->fillRect(box, shared.value(i).toBool() ? kSharedWord : QColor(Qt::white));
                painter->setPen(Qt::black);
            } else {
                painter->setPen(option.palette.highlightedText().color());
            }
            painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, words[i]);
            // With the item's left edge at 0, a first word 30 pixels wide and a blank of 4, the
            // words start at 2 and 36.
            x += width + blank;
        }
        painter->restore();
    }
};

// A main value: green when done, in white type while selected.
class DoneValueDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!index.data(kDoneRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->fillRect(option.rect, kDoneItem);
        const bool highlighted = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        painter->setPen(highlighted ? Qt::white : Qt::black);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
    }
};

// The minimum is 1 for key columns, which count from 1, and 0 for header rows, since a table may
// have none.
QSpinBox* spinBox(const QString& name, int minimum, int value) {
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    // The range has to come before the value, because setValue clamps to the range in force at
    // that moment.
    spin->setRange(minimum, kManualMatchingSpinMax);
    spin->setValue(value);
    return spin;
}

} // namespace

ManualMatchingWindow::ManualMatchingWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(u"Ручное сопоставление товаров"_qs);
    setModal(false);
    addedKeySpin_ = spinBox(u"addedKeySpin"_qs, 1, 1);
    addedHeaderSpin_ = spinBox(u"addedHeaderSpin"_qs, 0, 1);
    mainKeySpin_ = spinBox(u"mainKeySpin"_qs, 1, 1);
    mainHeaderSpin_ = spinBox(u"mainHeaderSpin"_qs, 0, 1);
    addedFillButton_ = new QPushButton(u"Получить данные"_qs);
    addedFillButton_->setObjectName(u"addedFillButton"_qs);
    mainFillButton_ = new QPushButton(u"Получить данные"_qs);
    mainFillButton_->setObjectName(u"mainFillButton"_qs);
    addButton_ = new QPushButton(u"Добавить данные"_qs);
    addButton_->setObjectName(u"addButton"_qs);
    helpButton_ = new QPushButton(u"Справка"_qs);
    helpButton_->setObjectName(u"helpButton"_qs);
    // Otherwise Enter in a spin box would click one of these buttons.
    for (QPushButton* b : {addedFillButton_, mainFillButton_, addButton_, helpButton_})
        b->setAutoDefault(false);
    valueLabel_ = new QLabel(u"ItemText"_qs);
    valueLabel_->setObjectName(u"valueLabel"_qs);
    resultLabel_ = new QLabel(u"Результат"_qs);
    resultLabel_->setObjectName(u"resultLabel"_qs);
    memo_ = new QPlainTextEdit;
    memo_->setObjectName(u"correspondencesEdit"_qs);
    addedList_ = new QListWidget;
    addedList_->setObjectName(u"addedList"_qs);
    // A view does not own its delegate, so the list is made its parent and deletes it.
    addedList_->setItemDelegate(new RankedValueDelegate(addedList_));
    mainList_ = new QListWidget;
    mainList_->setObjectName(u"mainList"_qs);
    mainList_->setItemDelegate(new DoneValueDelegate(mainList_));

    auto panel = [](const QString& title, QSpinBox* key, QSpinBox* header, QPushButton* fill,
                    QListWidget* list) {
        auto* box = new QGroupBox(title);
        auto* controls = new QHBoxLayout;
        controls->addWidget(key);
        controls->addWidget(header);
        controls->addWidget(fill);
        controls->addStretch();
        auto* layout = new QVBoxLayout(box);
        layout->addLayout(controls);
        layout->addWidget(list, 1);
        return box;
    };
    auto* lists = new QHBoxLayout;
    lists->addWidget(
        panel(u"Добавляемый файл"_qs, addedKeySpin_, addedHeaderSpin_, addedFillButton_, addedList_), 1);
    lists->addWidget(panel(u"Основной файл"_qs, mainKeySpin_, mainHeaderSpin_, mainFillButton_, mainList_),
                     1);
    auto* memoBox = new QGroupBox(u"Соответствия столбцов (добавляемый-основной)"_qs);
    auto* memoLayout = new QVBoxLayout(memoBox);
    memoLayout->addWidget(memo_);
    memo_->setMaximumHeight(90);
    auto* commands = new QHBoxLayout;
    commands->addWidget(addButton_);
    commands->addWidget(
        new QLabel(
            u"Выберите соответствующие элементы в левом и правом списке и добавьте данные (хоткей - пробел)"_qs),
        1);
    commands->addWidget(helpButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(valueLabel_);
    layout->addLayout(lists, 1);
    layout->addWidget(memoBox);
    layout->addLayout(commands);
    layout->addWidget(resultLabel_);

    connect(addedFillButton_, &QPushButton::clicked, this, &ManualMatchingWindow::fillAddedList);
    connect(mainFillButton_, &QPushButton::clicked, this, &ManualMatchingWindow::fillMainList);
    connect(addButton_, &QPushButton::clicked, this, &ManualMatchingWindow::requestAdd);
    connect(helpButton_, &QPushButton::clicked, this, &ManualMatchingWindow::helpRequested);
    // itemClicked reports mouse clicks; moving through the list with the arrow keys does not rank
    // anything.
    connect(mainList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectMainValue(mainList_->row(item)); });
    // Grey marks the result text as belonging to an earlier add; showResult turns it green again.
    connect(addedList_, &QListWidget::itemClicked, this,
            [this] { resultLabel_->setStyleSheet(u"color: #808080"_qs); });
    // Calling an empty std::function throws, so the source is tested first; a null grid leaves the
    // label as it is.
    connect(addedKeySpin_, &QSpinBox::valueChanged, this,
            [this](int column) { showHeaderOf(addedTable_ ? addedTable_() : nullptr, column); });
    connect(mainKeySpin_, &QSpinBox::valueChanged, this,
            [this](int column) { showHeaderOf(mainTable_ ? mainTable_() : nullptr, column); });
    // The filter sees Space before the lists do, so they cannot use it for their own selection
    // handling.
    addedList_->installEventFilter(this);
    mainList_->installEventFilter(this);
    resize(900, 600);
}

// Functions are stored rather than grids, so each use asks for the table that is current then, and
// no grid pointer is held between calls.
void ManualMatchingWindow::setTableSources(std::function<const app::Grid*()> added,
                                           std::function<const app::Grid*()> main) {
    addedTable_ = std::move(added);
    mainTable_ = std::move(main);
}

ManualMatchingSettings ManualMatchingWindow::settings() const {
    ManualMatchingSettings s;
    s.addedKeyColumn = addedKeySpin_->value();
    s.addedHeaderRows = addedHeaderSpin_->value();
    s.mainKeyColumn = mainKeySpin_->value();
    s.mainHeaderRows = mainHeaderSpin_->value();
    s.correspondences = app::ui::memoText(memo_);
    return s;
}

void ManualMatchingWindow::setCorrespondences(const QString& text) {
    app::ui::setMemoText(memo_, text);
}

// Lists the added values unranked, in row order. Empty keys stay in addedValues_ but get no item,
// so positions differ: keys "A", "", "B" give two items, with "B" at 1 in the list and at 2 in
// addedValues_. Read a value from its item, never by list index.
void ManualMatchingWindow::fillAddedList() {
    addedList_->clear();
    ranked_.clear();
    const app::Grid* grid = addedTable_ ? addedTable_() : nullptr;
    addedValues_ = grid ? manualKeyValues(*grid, addedKeySpin_->value(), addedHeaderSpin_->value(), true)
                        : QStringList();
    for (const QString& value : std::as_const(addedValues_)) {
        if (value.isEmpty())
            continue;
        auto* item = new QListWidgetItem(value, addedList_);
        item->setData(kValueRole, value);
    }
}

// Rebuilding the items drops all done marks. The left list keeps its present order until a main
// value is selected again.
void ManualMatchingWindow::fillMainList() {
    mainList_->clear();
    ranked_.clear();
    const app::Grid* grid = mainTable_ ? mainTable_() : nullptr;
    const QStringList values =
        grid ? manualKeyValues(*grid, mainKeySpin_->value(), mainHeaderSpin_->value(), false) : QStringList();
    for (int i = 0; i < values.size(); ++i) {
        // The number is for display only: the first value "A" appears as "2   A", while kValueRole
        // keeps the bare "A" that requestAdd sends.
        auto* item = new QListWidgetItem(QString::number(i + 2) + u"   "_qs + values[i], mainList_);
        item->setData(kValueRole, values[i]);
        item->setData(kDoneRole, false);
    }
}

// An index without an item only greys the result. Otherwise the left list is rebuilt, which also
// clears its selection, so an added value has to be chosen again before the next add.
void ManualMatchingWindow::selectMainValue(int index) {
    resultLabel_->setStyleSheet(u"color: #808080"_qs);
    QListWidgetItem* item = mainList_->item(index);
    if (!item)
        return;
    // A click has already made the item current; this does the same for callers that pass an
    // index.
    mainList_->setCurrentItem(item);
    const QString mainValue = item->data(kValueRole).toString();
    valueLabel_->setText(mainValue);
    addedList_->setUpdatesEnabled(false);
    addedList_->clear();
    // Ranking starts from addedValues_, not from the items shown, so an earlier ranking has no
    // influence on this one.
    ranked_ = rankAddedValues(mainValue, addedValues_);
    for (const RankedValue& r : std::as_const(ranked_)) {
        auto* added = new QListWidgetItem(r.itemText(), addedList_);
        added->setData(kValueRole, r.value);
        added->setData(kWordsRole, r.words);
        // The flags are stored as a list of variants, parallel to the words, which is the form the
        // delegate and drawnShared read back.
        QVariantList shared;
        for (bool s : r.shared)
            shared.append(s);
        added->setData(kSharedRole, shared);
    }
    addedList_->setUpdatesEnabled(true);
}

// Changing the item's data also makes the view repaint it. An index without an item, such as -1
// for no current row, does nothing.
void ManualMatchingWindow::toggleDone(int index) {
    if (QListWidgetItem* item = mainList_->item(index))
        item->setData(kDoneRole, !item->data(kDoneRole).toBool());
}

bool ManualMatchingWindow::isDone(int index) const {
    const QListWidgetItem* item = mainList_->item(index);
    return item && item->data(kDoneRole).toBool();
}

QString ManualMatchingWindow::addedValueOf(int index) const {
    const QListWidgetItem* item = addedList_->item(index);
    return item ? item->data(kValueRole).toString() : QString();
}

QStringList ManualMatchingWindow::drawnWords(int index) const {
    const QListWidgetItem* item = addedList_->item(index);
    return item ? item->data(kWordsRole).toStringList() : QStringList();
}

QList<bool> ManualMatchingWindow::drawnShared(int index) const {
    QList<bool> shared;
    if (const QListWidgetItem* item = addedList_->item(index))
        for (const QVariant& v : item->data(kSharedRole).toList())
            shared.append(v.toBool());
    return shared;
}

// Shared by the button and by Space in the left list. An item can be current without being
// selected, so both conditions are checked for both lists.
void ManualMatchingWindow::requestAdd() {
    QListWidgetItem* added = addedList_->currentItem();
    QListWidgetItem* main = mainList_->currentItem();
    if (!added || !main || !added->isSelected() || !main->isSelected()) {
        emit selectionMissing();
        return;
    }
    // Directly connected receivers run inside the emit, so the button stays disabled until they
    // return and cannot be clicked again if one of them processes events.
    addButton_->setEnabled(false);
    emit addRequested(main->data(kValueRole).toString(), added->data(kValueRole).toString());
    addButton_->setEnabled(true);
}

// The mark goes to whichever main value is current now, so call this before the selection moves.
// An empty list of rows leaves an existing mark in place, but the text is still updated.
void ManualMatchingWindow::showResult(const QList<int>& rows) {
    if (!rows.isEmpty())
        if (QListWidgetItem* main = mainList_->currentItem())
            main->setData(kDoneRole, true);
    resultLabel_->setText(manualMatchResultText(rows));
    resultLabel_->setStyleSheet(u"color: #008000"_qs);
}

// Returning true ends the handling of the key there; other keys and other widgets go on to
// QDialog.
bool ManualMatchingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        if (watched == addedList_) {
            requestAdd();
            return true;
        }
        if (watched == mainList_) {
            toggleDone(mainList_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Shows the cell in row 1 of the chosen column as a preview. Column 0 and colCount() itself are
// excluded: with colCount() at 5, columns 1 to 4 are accepted, and for others the label keeps its
// text.
void ManualMatchingWindow::showHeaderOf(const app::Grid* grid, int column) {
    if (grid && column >= 1 && column < grid->colCount())
        valueLabel_->setText(grid->cellAtColRow(column, 1));
}

} // namespace gridora::product::ui
