/*
 * Counts the words of the selected cells and shows them in a list whose entries can be selected
 * and copied. A count copies the grid, passes the window itself to product::UPDateWordsData() as
 * the progress sink, keeps the result in entries_ and fills the list in the same order. A row
 * number of the list is therefore also an index into entries_, which the copy and colour commands
 * rely on. setPercent() pumps events, so the stop button stays usable during a count, and running_
 * keeps a second count from starting inside the first.
 */
#include "product/ui/word_frequency_window.h"

#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace gridora::product::ui {

namespace {

// Holds the count apart from the display text, so the item's own text stays the bare entry.
constexpr int kCountRole = Qt::UserRole + 1;

// Draws an entry as its count and, further right, the entry itself.
class CountedEntryDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // Emptied after initStyleOption(), which fills it from the display role. Otherwise the
        // style would draw the entry beneath the two texts painted below, while it is wanted here
        // only for the background and selection.
        background.text.clear();
        QStyle* style = background.widget ? background.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        const QRect r = option.rect;
        painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(kCountRole).toString());
        // The count starts at 2 pixels and the entry at 37, which leaves 35 pixels for the count.
        // Neither text is clipped to its column, so a larger list font needs a larger second
        // offset.
        painter->drawText(r.adjusted(37, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

// The id is what settings() gets back from checkedId() and setSettings() looks up with button(),
// so it must equal the enum value or the filter number. It must also stay positive, because Qt
// uses -1 for "none checked".
QRadioButton* radioButton(QButtonGroup* group, int id, const QString& name, const QString& caption) {
    auto* button = new QRadioButton(caption);
    button->setObjectName(name);
    group->addButton(button, id);
    return button;
}

} // namespace

WordFrequencyWindow::WordFrequencyWindow(app::ui::MainWindow& mainWindow)
    : QDialog(&mainWindow, Qt::Tool), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("Частотность слов"));
    setModal(false);

    modeGroup_ = new QButtonGroup(this);
    auto* words = radioButton(modeGroup_, int(WordSplitMode::Words), QStringLiteral("wordsRadio"),
                              QStringLiteral("Разбивать ячейки на слова"));
    auto* words2 = radioButton(modeGroup_, int(WordSplitMode::Words2), QStringLiteral("words2Radio"),
                               QStringLiteral("Разбивать ячейки на слова (2)"));
    words2->setToolTip(QStringLiteral(
        "В этом варианте за части слов будут считаться символы тире, нижнего подчеркивания и точки"));
    auto* separated = radioButton(modeGroup_, int(WordSplitMode::Separated), QStringLiteral("separatedRadio"),
                                  QStringLiteral("Разделенные"));
    separatorEdit_ = new QLineEdit;
    separatorEdit_->setObjectName(QStringLiteral("separatorEdit"));
    separatorEdit_->setToolTip(
        QStringLiteral("Чем разделены значения в ячейках ({br} для обозначения переносов строк)"));
    auto* whole = radioButton(modeGroup_, int(WordSplitMode::WholeValues), QStringLiteral("wholeValuesRadio"),
                              QStringLiteral("Значения ячеек целиком"));
    filterGroup_ = new QButtonGroup(this);
    auto* all = radioButton(filterGroup_, 1, QStringLiteral("allWordsRadio"), QStringLiteral("Все слова"));
    auto* russian =
        radioButton(filterGroup_, 2, QStringLiteral("onlyRussianRadio"), QStringLiteral("Только русские"));

    resultList_ = new QListWidget;
    resultList_->setObjectName(QStringLiteral("resultList"));
    resultList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // setItemDelegate() does not take ownership, so the list is also named as the delegate's
    // parent and deletes it.
    resultList_->setItemDelegate(new CountedEntryDelegate(resultList_));
    resultList_->setContextMenuPolicy(Qt::CustomContextMenu);
    resultMenu_ = new QMenu(this);
    resultMenu_->addAction(QStringLiteral("Копировать выделенное в буфер"), this,
                           [this] { copySelected(WordCopyForm::Entries); });
    resultMenu_->addAction(QStringLiteral("Копировать выделенное в буфер с добавлением вертикальной черты"),
                           this, [this] { copySelected(WordCopyForm::EntriesWithBar); });
    resultMenu_->addAction(QStringLiteral("Копировать выделенное в буфер (с частотностью)"), this,
                           [this] { copySelected(WordCopyForm::EntriesWithCounts); });
    resultMenu_->addAction(QStringLiteral("Выделить все"), resultList_, &QListWidget::selectAll);
    resultMenu_->addAction(QStringLiteral("Выделить цвета"), this, [this] { selectColourEntries(true); });
    resultMenu_->addAction(QStringLiteral("Выделить все, кроме цветов"), this,
                           [this] { selectColourEntries(false); });
    // The order matters: copySelected() reads the selection that the first call has just replaced.
    resultMenu_->addAction(QStringLiteral("Выделить все, кроме цветов и скопировать в буфер"), this, [this] {
        selectColourEntries(false);
        copySelected(WordCopyForm::Entries);
    });
    resultMenu_->addAction(QStringLiteral("Инверсия выделения"), this, &WordFrequencyWindow::invertSelection);
    // For a scroll area the point of this signal is in viewport coordinates, so the viewport maps
    // it, not the list.
    connect(resultList_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { resultMenu_->popup(resultList_->viewport()->mapToGlobal(at)); });

    gauge_ = new QProgressBar;
    gauge_->setObjectName(QStringLiteral("gauge"));
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    getDataButton_ = new QPushButton(QStringLiteral("Получить данные"));
    getDataButton_->setObjectName(QStringLiteral("getDataButton"));
    getDataButton_->setToolTip(QStringLiteral("Получить данные из выделенной области таблицы"));
    stopButton_ = new QPushButton(QStringLiteral("Остановить"));
    stopButton_->setObjectName(QStringLiteral("stopButton"));
    stopButton_->setEnabled(false);
    helpButton_ = new QPushButton(QStringLiteral("Справка"));
    helpButton_->setObjectName(QStringLiteral("helpButton"));
    for (QPushButton* b : {getDataButton_, stopButton_, helpButton_})
        b->setAutoDefault(false);

    auto* options = new QGridLayout;
    options->addWidget(words, 0, 0);
    options->addWidget(words2, 1, 0);
    options->addWidget(separated, 2, 0);
    options->addWidget(separatorEdit_, 2, 1);
    options->addWidget(whole, 3, 0);
    options->addWidget(all, 0, 2);
    options->addWidget(russian, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(getDataButton_);
    buttons->addWidget(stopButton_);
    buttons->addStretch();
    buttons->addWidget(helpButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(resultList_, 1);
    layout->addWidget(gauge_);
    layout->addLayout(buttons);
    resize(480, 560);

    connect(getDataButton_, &QPushButton::clicked, this, &WordFrequencyWindow::UPDateWordsData);
    connect(stopButton_, &QPushButton::clicked, this, &WordFrequencyWindow::stop);
    connect(helpButton_, &QPushButton::clicked, this, &WordFrequencyWindow::helpRequested);
    // Comes last because it needs both button groups and the separator field; it also gives each
    // group its first checked button.
    setSettings(WordFrequencySettings{});
}

WordFrequencySettings WordFrequencyWindow::settings() const {
    WordFrequencySettings s;
    const int mode = modeGroup_->checkedId();
    // With no button checked the id is -1, which falls back to Words.
    s.mode = mode > 0 ? WordSplitMode(mode) : WordSplitMode::Words;
    s.onlyRussian = filterGroup_->checkedId() == 2;
    s.separator = separatorEdit_->text();
    return s;
}

void WordFrequencyWindow::setSettings(const WordFrequencySettings& s) {
    // A mode that has no button leaves the present choice checked.
    if (QAbstractButton* b = modeGroup_->button(int(s.mode)))
        b->setChecked(true);
    filterGroup_->button(s.onlyRussian ? 2 : 1)->setChecked(true);
    separatorEdit_->setText(s.separator);
}

void WordFrequencyWindow::start() {
    // Clears the request left by an earlier stop(). No other code here resets the flag, so a
    // second count with the same window depends on this call.
    stopRequested_ = false;
}

void WordFrequencyWindow::setPercent(int percent) {
    gauge_->setValue(percent);
    // Lets the gauge repaint and a click on the stop button arrive while the count occupies the
    // GUI thread. Other user actions can run here too, so code that calls this must expect the
    // window and the workspace to change under it.
    QCoreApplication::processEvents();
}

void WordFrequencyWindow::stop() {
    // Only raises the flag; the counting code learns of it through stopped(). The button stays
    // disabled until the next count enables it.
    stopRequested_ = true;
    stopButton_->setEnabled(false);
}

void WordFrequencyWindow::UPDateWordsData() {
    // A call that arrives through the pumped events of a running count is dropped, not queued, so
    // the list is not cleared or filled halfway.
    if (running_)
        return;
    app::Workspace& workspace = mainWindow_.workspace();
    const int slot = workspace.activeIndex();
    app::ui::SheetPage* page = mainWindow_.pageOfSlot(slot);
    // Checked before any state changes, so without a live tab the earlier result stays on display
    // and the buttons keep their state.
    if (!workspace.isAlive(slot) || !page)
        return;
    running_ = true;
    getDataButton_->setEnabled(false);
    stopButton_->setEnabled(true);
    resultList_->clear();
    entries_.clear();
    gauge_->setValue(0);
    // The table is only read; a copy shares its rows, so a change made while events are pumped cannot
    // pull the table from under the count.
    const app::Grid grid = workspace.sheet(slot).grid();
    // The product:: prefix is needed, since inside the class the bare name finds this member. The
    // settings are read once before the count, so edits to the controls during it have no effect
    // on its result.
    const WordFrequencyResult result =
        product::UPDateWordsData(grid, page->view()->selectedGridRange(), settings(), *this);
    entries_ = result.entries;
    // Holds back repaints so that a long result is drawn once, not item by item.
    resultList_->setUpdatesEnabled(false);
    for (const WordCount& e : std::as_const(entries_)) {
        // Naming the list as parent appends the item and gives the list ownership. Appending in
        // order keeps row i equal to entries_[i]; sorting the list would break that link.
        auto* item = new QListWidgetItem(e.entry, resultList_);
        item->setData(kCountRole, QString::number(e.count));
    }
    resultList_->setUpdatesEnabled(true);
    gauge_->setValue(100);
    getDataButton_->setEnabled(true);
    stopButton_->setEnabled(false);
    running_ = false;
    // The user may have closed the window while events were pumped, and then it is left alone.
    if (isVisible())
        raise();
}

QList<int> WordFrequencyWindow::selectedIndexes() const {
    QList<int> indexes;
    // Walking the rows from the top gives ascending indexes, whatever order the user clicked them
    // in.
    for (int i = 0; i < resultList_->count(); ++i)
        if (resultList_->item(i)->isSelected())
            indexes.append(i);
    return indexes;
}

void WordFrequencyWindow::selectIndexes(const QList<int>& indexes) {
    // The new selection replaces the old one. An index outside the list yields a null item and is
    // skipped.
    resultList_->clearSelection();
    for (int i : indexes)
        if (QListWidgetItem* item = resultList_->item(i))
            item->setSelected(true);
}

void WordFrequencyWindow::copySelected(WordCopyForm form) {
    // Selected rows are used as indexes into entries_: with the first and fourth rows selected,
    // {0, 3} is passed on.
    QGuiApplication::clipboard()->setText(wordEntriesText(entries_, selectedIndexes(), form));
}

void WordFrequencyWindow::selectColourEntries(bool colours) {
    selectIndexes(colourWordIndexes(entries_, colours));
}

void WordFrequencyWindow::invertSelection() {
    // Each row is read and flipped on its own, so with only row 1 of three selected, rows 0 and 2
    // end up selected. This needs a selection mode that allows several rows.
    for (int i = 0; i < resultList_->count(); ++i)
        resultList_->item(i)->setSelected(!resultList_->item(i)->isSelected());
}

} // namespace gridora::product::ui
