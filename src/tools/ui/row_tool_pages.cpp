/*
 * Builds the pages for merging rows, multiplying rows and handling duplicate rows, and registers
 * their settings by key. Each page keeps its state in its widgets: settings() reads them,
 * setSettings() fills them, and run() passes a fresh reading to the matching function for the work
 * on the rows. The duplicate page does more. A highlight run stores its groups and the slot they
 * came from, and runFinished() then shows them in two linked lists. Choosing a group fills the row
 * list, choosing a row selects it in the active sheet, and Space marks the group's rows.
 */
#include "tools/ui/row_tool_pages.h"

#include "app/grid_view_state.h"
#include "app/notifier.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "product/ui/asc_settings_tool.h"
#include "project/settings_registry.h"
#include "tools/ui/table_tool_catalog.h"
#include "tools/ui/table_tools_tool.h"
#include "tools/ui/table_tools_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace gridora::tools::ui {

using project::SettingItem;

namespace {

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A label that acts as a link.
QLabel* linkLabel(const QString& text, const QString& hint, QWidget* parent) {
    // The text is escaped, so a "<" or "&" in it shows as typed and cannot break the anchor around
    // it. The target "#" leads nowhere: callers connect to linkActivated and do the work there.
    auto* label =
        new QLabel(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"), parent);
    label->setToolTip(hint);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
}

// The rows of a group: the row number, then its info text in dark red.
class GroupRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Holds the info text of a row item. An item without it, or with an empty string, shows just
    // its row number.
    static constexpr int kInfoRole = Qt::UserRole + 1;

    // Draws the whole item itself and does not call the base class, so nothing the base would add,
    // such as an icon or a check box, appears. The number starts 2 pixels from the left edge and
    // the info text 47 pixels from it, which lines the info texts up in a column.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const bool selected = o.state & QStyle::State_Selected;
        // The background must be painted before the texts, and in the highlight colour for a
        // selected row, because no base call does it.
        painter->fillRect(o.rect, selected ? o.palette.highlight() : o.palette.base());
        painter->setPen(selected ? o.palette.highlightedText().color() : o.palette.text().color());
        painter->drawText(o.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data().toString());
        const QString info = index.data(kInfoRole).toString();
        if (!info.isEmpty()) {
            painter->setPen(QColor(0x80, 0, 0));
            painter->drawText(o.rect.adjusted(47, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, info);
        }
    }
};

// Ties the merge page's settings to registry items. Each getter reads one field of the current
// settings and each setter changes that one field through change(), leaving the others as they
// are.
class MergeRowsUnit final : public TableToolUnitOf<MergeRowsSettings, MergeRowsPage> {
public:
    MergeRowsUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::MergeRows)) {}
    void registerItems(project::SettingsRegistry& items) override {
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT3"), [this] { return settings().extraColumns; },
            [this](const QString& v) { change([&](MergeRowsSettings& s) { s.extraColumns = v; }); }));
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT4"), [this] { return settings().separator; },
            [this](const QString& v) { change([&](MergeRowsSettings& s) { s.separator = v; }); }));
        // The limits are the same as those of the page's spin box. If they differed, the spin box
        // would clamp a value that the registry had accepted.
        items.add(SettingItem::integer(
            QStringLiteral("F11_SPIN3"), [this] { return settings().mergeColumn; },
            [this](int v) { change([&](MergeRowsSettings& s) { s.mergeColumn = v; }); }, 1, kMergeColumnMax));
    }
};

class MultiplyRowsUnit final : public TableToolUnitOf<MultiplyRowsSettings, MultiplyRowsPage> {
public:
    MultiplyRowsUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::multiplyRows)) {}
    void registerItems(project::SettingsRegistry& items) override {
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT5"), [this] { return settings().separator; },
            [this](const QString& v) { change([&](MultiplyRowsSettings& s) { s.separator = v; }); }));
    }
};

// Covers the page's own controls and those in its two companion windows, since all of them travel
// in one DuplicateRowsPageSettings.
class DuplicateRowsUnit final : public TableToolUnitOf<DuplicateRowsPageSettings, DuplicateRowsPage> {
public:
    DuplicateRowsUnit() : TableToolUnitOf(tableToolKindOf(TableToolId::DuplicateRows)) {}
    void registerItems(project::SettingsRegistry& items) override {
        using S = DuplicateRowsPageSettings;
        // The mode is kept as the plain number of its DuplicateMode value, one of 3 choices.
        // Renumbering the enum would therefore change what an already stored number means.
        items.add(SettingItem::choice(
            QStringLiteral("F11_RB2"), 3, [this] { return int(settings().rows.mode); },
            [this](int v) { change([&](S& s) { s.rows.mode = DuplicateMode(v); }); }));
        items.add(SettingItem::text(
            QStringLiteral("F11_EDIT14"), [this] { return settings().rows.extraKeyColumns; },
            [this](const QString& v) { change([&](S& s) { s.rows.extraKeyColumns = v; }); }));
        items.add(SettingItem::flag(
            QStringLiteral("F11_CHCK10"), [this] { return settings().rows.preReplace; },
            [this](bool v) { change([&](S& s) { s.rows.preReplace = v; }); }));
        items.add(SettingItem::text(
            QStringLiteral("F51_SE1"), [this] { return settings().preReplaceRules; },
            [this](const QString& v) { change([&](S& s) { s.preReplaceRules = v; }); }));
        items.add(SettingItem::integer(
            QStringLiteral("F44_SPIN1"), [this] { return settings().markTarget; },
            [this](int v) { change([&](S& s) { s.markTarget = v; }); }, 1, kFrameColumnMax));
        items.add(SettingItem::integer(
            QStringLiteral("F44_SPIN2"), [this] { return settings().markSource; },
            [this](int v) { change([&](S& s) { s.markSource = v; }); }, 1, kFrameColumnMax));
        // This range starts at 0, unlike the two above, because 0 stands for showing no info
        // column.
        items.add(SettingItem::integer(
            QStringLiteral("F44_SPIN3"), [this] { return settings().infoColumn; },
            [this](int v) { change([&](S& s) { s.infoColumn = v; }); }, 0, kInfoColumnMax));
    }
};

} // namespace

// Each unit is handed over as a unique_ptr, so the tool owns it from then on.
void installRowToolUnits(TableToolsTool& tool) {
    tool.addUnit(std::make_unique<MergeRowsUnit>());
    tool.addUnit(std::make_unique<MultiplyRowsUnit>());
    tool.addUnit(std::make_unique<DuplicateRowsUnit>());
}

// ---- merge rows

MergeRowsPage::MergeRowsPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    // The key column has no control on this page: the first label sends the user to the column
    // field above the page. What is set here is where the data is merged and how it is joined.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(
        QStringLiteral("В поле с номером столбца (выше) укажите ключевой столбец для сопоставления строк"),
        this));
    layout->addWidget(wrappedLabel(
        QStringLiteral("В поле ниже укажите номер столбца в котором нужно объединить данные"), this));
    mergeColumn_ = new QSpinBox(this);
    // A new QSpinBox stops at 99, so the range has to be set before setSettings() can put a larger
    // column number in.
    mergeColumn_->setRange(1, kMergeColumnMax);
    layout->addWidget(mergeColumn_);
    extraColumns_ = new QLineEdit(this);
    extraColumns_->setToolTip(QStringLiteral(
        "если нужно объединить данные и в других столбцах, перечислите их номера здесь через запятую (также, "
        "через запятую, можно указывать и диапазоны, например: 5-7)"));
    QLabel* extraLabel = wrappedLabel(
        QStringLiteral("Другие столбцы, в которых тоже нужно объединить данные (номера через запятую, "
                       "диапазоны через дефис, например: 5, 7-9; пусто — только столбец выше)"),
        this);
    // The buddy link tells accessibility tools which label names this field, as the field has no
    // text of its own.
    extraLabel->setBuddy(extraColumns_);
    layout->addWidget(extraLabel);
    layout->addWidget(extraColumns_);
    layout->addWidget(new QLabel(QStringLiteral("Чем отделять добавляемые в ячейку данные"), this));
    separator_ = new QLineEdit(this);
    layout->addWidget(separator_);
    layout->addStretch(1);
}

// The braces fill the struct by position: column, extra columns, separator. The last two are both
// strings, so swapping them would still compile and would mix up their meaning.
MergeRowsSettings MergeRowsPage::settings() const {
    return {mergeColumn_->value(), extraColumns_->text(), separator_->text()};
}

// The spin box clamps the column to 1..kMergeColumnMax, so a 0 passed in reads back from
// settings() as 1.
void MergeRowsPage::setSettings(const MergeRowsSettings& settings) {
    mergeColumn_->setValue(settings.mergeColumn);
    extraColumns_->setText(settings.extraColumns);
    separator_->setText(settings.separator);
}

// The settings are read from the widgets when the run starts, so the latest edits count without a
// separate apply step.
void MergeRowsPage::run(TableToolRun& run) {
    mergeRowsByKey(run, settings());
}

// ---- multiply rows

MultiplyRowsPage::MultiplyRowsPage(TableToolsWindow& window) : TableToolPage(window.pages()) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(QStringLiteral("В поле с номером столбца (выше) укажите столбец в котором "
                                                  "находятся значения, по которым нужно размножить строки"),
                                   this));
    layout->addWidget(new QLabel(QStringLiteral("Чем разделены значения в ячейках"), this));
    separator_ = new QLineEdit(this);
    layout->addWidget(separator_);
    layout->addStretch(1);
}

// The separator is taken exactly as typed, without trimming, so a space in the field is part of
// it.
MultiplyRowsSettings MultiplyRowsPage::settings() const {
    return {separator_->text()};
}

void MultiplyRowsPage::setSettings(const MultiplyRowsSettings& settings) {
    separator_->setText(settings.separator);
}

void MultiplyRowsPage::run(TableToolRun& run) {
    multiplyRows(run, settings());
}

// ---- companion windows of the duplicate page

DuplicateMarkWindow::DuplicateMarkWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Дополнительно"));
    auto* layout = new QFormLayout(this);
    layout->addRow(new QLabel(QStringLiteral("Хоткей - пробел"), this));
    targetSpin = new QSpinBox(this);
    sourceSpin = new QSpinBox(this);
    infoSpin = new QSpinBox(this);
    // These limits repeat those of the registry items F44_SPIN1 to F44_SPIN3 and must change
    // together with them. The info column may be 0, which turns the info text off.
    targetSpin->setRange(1, kFrameColumnMax);
    sourceSpin->setRange(1, kFrameColumnMax);
    infoSpin->setRange(0, kInfoColumnMax);
    layout->addRow(QStringLiteral("Куда вставить"), targetSpin);
    layout->addRow(QStringLiteral("Откуда брать"), sourceSpin);
    layout->addRow(QStringLiteral("Номер столбца для отображения информации"), infoSpin);
}

PreReplaceWindow::PreReplaceWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Предварительная поиск-замена для функций проверки на дубли"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Что заменить|на что заменить"), this));
    rulesEdit = new QPlainTextEdit(this);
    // Without wrapping, a long line of rules stays one visible line and cannot be mistaken for
    // two.
    rulesEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(rulesEdit);
    resize(520, 360);
}

// ---- duplicate rows

DuplicateRowsPage::DuplicateRowsPage(TableToolsWindow& window)
    : TableToolPage(window.pages()), window_(window) {
    // The controls go in the left half. The right half is the group panel, which stays hidden
    // until a run finds groups.
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 1);
    left->addWidget(new QLabel(QStringLiteral("Номер столбца для проверки на дубли указывается выше"), this));
    // The two labels are kept in a list so that updateModeControls() can grey them out together
    // with the field they describe.
    extraKeyLabels_ = {
        wrappedLabel(
            QStringLiteral("Если нужно выполнять проверку сразу по нескольким ДОПОЛНИТЕЛЬНЫМ столбцам, то "
                           "укажите их номера (через запятую) в текстовом поле ниже"),
            this),
        wrappedLabel(
            QStringLiteral("Для ввода диапазона можно вводить не один номер столбца, а, например, 3-7"),
            this)};
    left->addWidget(extraKeyLabels_[0]);
    left->addWidget(extraKeyLabels_[1]);
    extraKeyColumns_ = new QLineEdit(this);
    left->addWidget(extraKeyColumns_);

    modes_ = new QButtonGroup(this);
    auto* simple = new QRadioButton(QStringLiteral("Удаление дублей (простое)"), this);
    simple->setToolTip(QStringLiteral("Обычное сравнение строковых значений (работает быстро)"));
    auto* highlight = new QRadioButton(QStringLiteral("Подсветка дублей"), this);
    auto* titles = new QRadioButton(QStringLiteral("Удаление дублей (ASC)"), this);
    titles->setToolTip(
        QStringLiteral("Продвинутое сравнение строк со сложными алгоритмами (работает долго, ссылка "
                       "на справку есть в опциях)"));
    // The button ids are the DuplicateMode numbers, so checkedId() can be cast straight back to a
    // mode and a mode can be used to find its button.
    modes_->addButton(simple, int(DuplicateMode::Delete));
    modes_->addButton(highlight, int(DuplicateMode::Highlight));
    modes_->addButton(titles, int(DuplicateMode::DeleteByTitle));
    // One button has to be checked from the start. The group is exclusive, so from here on a user
    // cannot leave it without a choice, and settings() can cast checkedId() without testing for
    // -1.
    simple->setChecked(true);
    left->addWidget(simple);
    left->addWidget(highlight);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(titles);
    auto* options = linkLabel(QStringLiteral("Опции"), QString(), this);
    auto* log =
        linkLabel(QStringLiteral("Log"),
                  QStringLiteral("Скопировать в буфер лог удаленных дублей (вставить его можно в  любую "
                                 "вкладку редактора с помощью Ctrl+V)"),
                  this);
    titleRow->addWidget(options);
    titleRow->addWidget(log);
    titleRow->addStretch(1);
    left->addLayout(titleRow);

    auto* preRow = new QHBoxLayout;
    preReplace_ = new QCheckBox(QStringLiteral("Предварительная поиск-замена"), this);
    preReplace_->setToolTip(
        QStringLiteral("Поиск-замена для каждого значения перед проверкой на дубли (действует на "
                       "простое удаление дублей и на подсветку дублей)"));
    auto* configure = linkLabel(QStringLiteral("Настроить"),
                                QStringLiteral("Прописать правила предварительной поиск-замены"), this);
    preRow->addWidget(preReplace_);
    preRow->addWidget(configure);
    preRow->addStretch(1);
    left->addLayout(preRow);

    auto* summaryRow = new QHBoxLayout;
    summary_ = new QLabel(this);
    extrasLink_ = linkLabel(QStringLiteral("Дополнительно >"), QString(), this);
    summaryRow->addWidget(summary_);
    summaryRow->addWidget(extrasLink_);
    summaryRow->addStretch(1);
    left->addLayout(summaryRow);
    left->addStretch(1);
    // The summary and its link describe a finished highlight run, so they stay hidden until
    // showResults() reveals them.
    summary_->hide();
    extrasLink_->hide();

    groupPanel_ = new QWidget(this);
    auto* panelLayout = new QHBoxLayout(groupPanel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    groupList_ = new QListWidget(groupPanel_);
    rowList_ = new QListWidget(groupPanel_);
    // A view does not take ownership of its delegate; making the list the parent frees the
    // delegate together with it.
    rowList_->setItemDelegate(new GroupRowDelegate(rowList_));
    // The page sees key presses before the list does, which lets eventFilter() take Space for
    // marking.
    rowList_->installEventFilter(this);
    panelLayout->addWidget(groupList_, 2);
    panelLayout->addWidget(rowList_, 1);
    layout->addWidget(groupPanel_, 1);
    groupPanel_->hide();

    // Both belong to the main window like every tool window, so they stay above it.
    markWindow_ = new DuplicateMarkWindow;
    preReplaceWindow_ = new PreReplaceWindow;
    window.mainWindow().adoptToolWindow(*markWindow_);
    window.mainWindow().adoptToolWindow(*preReplaceWindow_);
    // The windows are not children of this page, so they would outlive it. Its destruction
    // schedules theirs, and if a window goes first, Qt drops the connection, so it is not deleted
    // twice.
    connect(this, &QObject::destroyed, markWindow_, &QObject::deleteLater);
    connect(this, &QObject::destroyed, preReplaceWindow_, &QObject::deleteLater);

    // idClicked comes from clicks and not from setChecked(), which is why setSettings() calls
    // updateModeControls() itself. A click on simple deletion hides the earlier results, while a
    // click on highlighting leaves them on screen.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == int(DuplicateMode::Delete)) {
            summary_->hide();
            extrasLink_->hide();
            groupPanel_->hide();
        }
        updateModeControls();
    });
    // The settings tool is looked up at each click, so it need not exist when this page is built.
    // If it is not found, the click does nothing.
    connect(options, &QLabel::linkActivated, this, [this] {
        if (auto* asc = window_.mainWindow().findChild<product::ui::AscSettingsTool*>())
            asc->showWindow();
    });
    connect(log, &QLabel::linkActivated, this, &DuplicateRowsPage::copyTitleLog);
    connect(configure, &QLabel::linkActivated, this, [this] { app::ui::showToolWindow(*preReplaceWindow_); });
    connect(extrasLink_, &QLabel::linkActivated, this, [this] { app::ui::showToolWindow(*markWindow_); });
    // These two connections form the chain from group to row to sheet. Both slots accept -1, which
    // the lists report when they have no current row.
    connect(groupList_, &QListWidget::currentRowChanged, this, &DuplicateRowsPage::showGroup);
    connect(rowList_, &QListWidget::currentRowChanged, this, &DuplicateRowsPage::showRow);
    // Brings the enabled state in line with the mode checked above, before the first click or
    // setSettings().
    updateModeControls();
}

// Collects one value from three places: the page, the rules window and the marking window. The
// windows hold their values even while hidden, so they need not have been opened.
DuplicateRowsPageSettings DuplicateRowsPage::settings() const {
    DuplicateRowsPageSettings s;
    s.rows.mode = DuplicateMode(modes_->checkedId());
    s.rows.extraKeyColumns = extraKeyColumns_->text();
    s.rows.preReplace = preReplace_->isChecked();
    s.preReplaceRules = preReplaceWindow_->rulesEdit->toPlainText();
    s.markTarget = markWindow_->targetSpin->value();
    s.markSource = markWindow_->sourceSpin->value();
    s.infoColumn = markWindow_->infoSpin->value();
    return s;
}

void DuplicateRowsPage::setSettings(const DuplicateRowsPageSettings& s) {
    // button() returns null for a number that matches no mode; the current choice then stays.
    if (QAbstractButton* b = modes_->button(int(s.rows.mode)))
        b->setChecked(true);
    extraKeyColumns_->setText(s.rows.extraKeyColumns);
    preReplace_->setChecked(s.rows.preReplace);
    // setPlainText() throws away the undo history and moves the cursor to the start, so the text
    // is replaced just when it differs. Otherwise applying unchanged settings would disturb
    // someone typing rules.
    if (preReplaceWindow_->rulesEdit->toPlainText() != s.preReplaceRules)
        preReplaceWindow_->rulesEdit->setPlainText(s.preReplaceRules);
    markWindow_->targetSpin->setValue(s.markTarget);
    markWindow_->sourceSpin->setValue(s.markSource);
    markWindow_->infoSpin->setValue(s.infoColumn);
    updateModeControls();
}

// Returns null if no button was added for the mode.
QRadioButton* DuplicateRowsPage::modeButton(DuplicateMode mode) const {
    return qobject_cast<QRadioButton*>(modes_->button(int(mode)));
}

// Comparing by title does not use the extra key columns, as run() does not pass them on in that
// mode, so their field and labels are disabled. Leaving the mode enables them again but does not
// bring hidden results back; the next highlight run does.
void DuplicateRowsPage::updateModeControls() {
    const bool titles = modes_->checkedId() == int(DuplicateMode::DeleteByTitle);
    extraKeyColumns_->setEnabled(!titles);
    for (QLabel* label : std::as_const(extraKeyLabels_))
        label->setEnabled(!titles);
    if (titles) {
        groupPanel_->hide();
        summary_->hide();
        extrasLink_->hide();
    }
}

// Highlighting collects groups for display, while the two other modes delete rows, so Highlight is
// the one mode that answers false.
bool DuplicateRowsPage::takesSnapshot() const {
    return modes_->checkedId() != int(DuplicateMode::Highlight);
}

void DuplicateRowsPage::run(TableToolRun& run) {
    const DuplicateRowsPageSettings s = settings();
    // Cleared before the work starts. Otherwise a deleting run that follows a highlight run would
    // make runFinished() show the old groups again.
    groupsFound_ = false;
    switch (s.rows.mode) {
    case DuplicateMode::Delete:
        deleteDuplicateRows(run, s.rows, s.preReplaceRules);
        break;
    case DuplicateMode::Highlight:
        groups_ = findDuplicateGroups(run, s.rows, s.preReplaceRules);
        // The slot is remembered with the groups because the user may switch to another sheet
        // before opening a group or marking its rows.
        groupsSlot_ = run.slot();
        groupsFound_ = true;
        break;
    case DuplicateMode::DeleteByTitle: {
        // The old log goes first, so if the call below does not return normally, copyTitleLog()
        // cannot offer the log of an earlier run.
        titleLog_.clear();
        // Default settings are used when the settings tool is not found, so the run goes ahead in
        // either case.
        product::AscSettings asc;
        if (auto* tool = window_.mainWindow().findChild<product::ui::AscSettingsTool*>())
            asc = tool->settings();
        titleLog_ = deleteTitleDuplicates(run, asc).log;
        break;
    }
    }
}

// All three conditions are needed: the run was a highlight run that stored its groups, it really
// ran, and it did not fail.
void DuplicateRowsPage::runFinished(const TableToolOutcome& outcome) {
    if (groupsFound_ && outcome.ran && !outcome.failed)
        showResults();
}

void DuplicateRowsPage::showResults() {
    app::ui::MainWindow& main = window_.mainWindow();
    app::GridViewState& state = main.gridViewState();
    // With no groups the panel is hidden and the old row highlighting is reset, but the summary
    // below is still shown, so the user sees that the run finished.
    groupPanel_->setVisible(groups_.groupCount() > 0);
    if (groups_.groupCount() > 0)
        state.highlightRows(groups_.allRows());
    else
        state.ResetHighLightedRows();
    // The highlighting lives in the view state, so the grid is repainted after that state changes.
    main.RePaintCurrentSG();
    {
        // Keeps showGroup() from being called while the list is half filled. The groups are added
        // in their stored order, so a list row can serve directly as an index into groups_.
        const QSignalBlocker block(groupList_);
        groupList_->clear();
        rowList_->clear();
        for (const DuplicateGroup& g : groups_.groups())
            groupList_->addItem(DuplicateGroups::displayKey(g.key));
    }
    summary_->setText(groups_.summary());
    summary_->show();
    extrasLink_->show();
    if (groupList_->count() > 0) {
        // setCurrentRow() signals just when the current row changes, so showGroup() is also called
        // directly. Running it twice is harmless because it rebuilds the row list from scratch.
        groupList_->setCurrentRow(0);
        showGroup(0);
    }
}

void DuplicateRowsPage::showGroup(int index) {
    {
        // The list is emptied before the index is checked, so index -1, as after clearing the
        // group list, leaves no rows of an earlier group behind.
        const QSignalBlocker block(rowList_);
        rowList_->clear();
    }
    if (index < 0 || index >= groups_.groupCount())
        return;
    app::Workspace& workspace = window_.mainWindow().workspace();
    // The sheet may have been closed since the run. The grid is then null, and the rows are still
    // listed but without info text.
    const app::Grid* grid = workspace.isAlive(groupsSlot_) ? &workspace.sheet(groupsSlot_).grid() : nullptr;
    int infoColumn = markWindow_->infoSpin->value();
    // Column numbers must stay below colCount(). With a colCount() of 5, a setting of 4 shows
    // column 4, while 5 falls back to 0 and no info is shown. The setting is read on each call, so
    // a changed number takes effect the next time a group is opened.
    if (!grid || infoColumn >= grid->colCount())
        infoColumn = 0;
    {
        const QSignalBlocker block(rowList_);
        for (int row : groups_.groups()[size_t(index)].rows) {
            // The item's text is the bare row number, and showRow() and markSelectedGroup() turn
            // it back into an int. Extra text belongs in kInfoRole, not here.
            auto* item = new QListWidgetItem(QString::number(row), rowList_);
            // A column above 0 implies that the grid exists, so it can be used here. Rows may have
            // been removed since the run: with a rowCount() of 10, row 9 shows its cell and row 10
            // shows "Err".
            if (infoColumn > 0)
                item->setData(GroupRowDelegate::kInfoRole, row < grid->rowCount()
                                                               ? grid->cellAtColRow(infoColumn, row)
                                                               : QStringLiteral("Err"));
        }
    }
    // The signals are on again here, and the direct call covers the case where this one does not
    // signal.
    rowList_->setCurrentRow(0);
    showRow(0);
}

// item() returns null for -1 or an empty list, so there is nothing to select then.
void DuplicateRowsPage::showRow(int index) {
    QListWidgetItem* item = rowList_->item(index);
    if (!item)
        return;
    app::ui::MainWindow& main = window_.mainWindow();
    app::ui::SheetPage* page = main.activePage();
    if (!page)
        return;
    const int row = item->text().toInt();
    // Row 0 is left out and the last valid row is rowCount() - 1: with a rowCount() of 10, rows 1
    // to 9 can be selected. The test uses the active page's own grid, as that is where the
    // selection happens.
    if (row >= 1 && row < main.workspace().sheet(page->slot()).grid().rowCount())
        page->SelectSGRow2(row);
}

// Needs a current row and a valid group; without them it shows a message and changes nothing. It
// passes on all rows of the group, the chosen row, and the source and target columns from the
// marking window. The slot is the one the groups came from, not the active page.
void DuplicateRowsPage::markSelectedGroup() {
    app::ui::MainWindow& main = window_.mainWindow();
    QListWidgetItem* item = rowList_->currentItem();
    const int group = groupList_->currentRow();
    if (!item || group < 0 || group >= groups_.groupCount()) {
        main.notifier().show(kSelectItemFirstMessage, app::MessageKind::Information);
        return;
    }
    markDuplicatesOf(main.workspace(), groupsSlot_, groups_.groups()[size_t(group)].rows,
                     item->text().toInt(), markWindow_->sourceSpin->value(), markWindow_->targetSpin->value(),
                     main.notifier());
}

// With no log the clipboard keeps its content and a message appears. The header is added to the
// copy alone, so titleLog_ stays the bare log and its emptiness remains a valid test.
void DuplicateRowsPage::copyTitleLog() {
    if (titleLog_.isEmpty()) {
        window_.mainWindow().notifier().show(kNoTitleLogMessage, app::MessageKind::Information);
        return;
    }
    QGuiApplication::clipboard()->setText(kTitleLogHeader + titleLog_);
}

// Returning true for Space stops the list from handling the key as well, which would act on its
// own selection. Modifiers are not checked, so Shift+Space marks too. Other events go on to the
// base class.
bool DuplicateRowsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rowList_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        markSelectedGroup();
        return true;
    }
    return TableToolPage::eventFilter(watched, event);
}

} // namespace gridora::tools::ui
