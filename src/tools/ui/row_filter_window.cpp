/*
 * Lays out the row filter's controls and converts them to and from RowFilterSettings. The buttons
 * and link labels do no filtering: they emit signals for the owner to act on, apart from the regex
 * link, which edits the entries here. During a run the owner calls setRunning(true), then
 * setPercent() as it advances, then setRunning(false). The condition buttons count from 0 but the
 * condition values from 1, and entries use "\n" in the editor but "\r\n" in the settings;
 * settings() and setSettings() convert both ways.
 */
#include "tools/ui/row_filter_window.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gridora::tools::ui {

namespace {

// Makes a label that acts as a small button. The "#" target leads nowhere; it only makes Qt emit
// linkActivated, which the constructor connects. The text is escaped so that characters such as
// "<" are shown and not read as markup, and the keyboard flag lets the link be reached without a
// mouse.
QLabel* linkLabel(const QString& text, const QString& hint, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setToolTip(hint);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

} // namespace

RowFilterWindow::RowFilterWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral(
        " Фильтрация строк (делайте двойной клик по ячейкам таблицы для выбора номера столбца)"));
    setObjectName(QStringLiteral("rowFilterWindow"));

    column_ = new QSpinBox(this);
    column_->setRange(1, kRowFilterColumnMax);
    column_->setToolTip(QStringLiteral("Укажите номер столбца"));
    firstRow_ = new QSpinBox(this);
    firstRow_->setRange(1, kRowFilterFirstRowMax);
    firstRow_->setToolTip(QStringLiteral("Номер строки"));
    entries_ = new QPlainTextEdit(this);
    // Keeps each entry on one visual line, so a long entry does not look like several.
    entries_->setLineWrapMode(QPlainTextEdit::NoWrap);

    // The order is fixed by settings(), where button i stands for RowFilterCondition(i + 1).
    // Moving a text here would change what the button does.
    const QString conditionTexts[4] = {
        QStringLiteral("Удалять, если ячейка содержит"), QStringLiteral("Удалять, если не содержит"),
        QStringLiteral("Удалять, если ячейка пустая"), QStringLiteral("Удалять, если ячейка не пустая")};
    auto* conditions = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        conditions_[i] = new QRadioButton(conditionTexts[i], this);
        conditions->addWidget(conditions_[i]);
    }
    full_ = new QCheckBox(QStringLiteral("Full"), this);
    full_->setToolTip(QStringLiteral("Режим поиска полного соответствия"));
    matchCase_ = new QCheckBox(QStringLiteral("Case"), this);
    matchCase_->setToolTip(QStringLiteral("Режим регистрозависимости"));
    asc_ = new QCheckBox(QStringLiteral("ASC"), this);
    asc_->setToolTip(QStringLiteral("Продвинутая функция сравнения строк (Advanced String Comparsion)"));
    skipEmpty_ = new QCheckBox(QStringLiteral("пропускать пустые"), this);
    auto* ascSettings = linkLabel(QStringLiteral("O"), QStringLiteral("Настройка функции ASC"), this);
    auto* ascHelp = linkLabel(QStringLiteral("?"),
                              QStringLiteral("Справка по функции ASC (Advanced String Comparsion)"), this);
    regexLabel_ =
        linkLabel(QStringLiteral("re:Регулярка"), QStringLiteral("Добавить регулярное выраение"), this);

    // Qt groups auto-exclusive radio buttons by parent. With this window as their parent, the two
    // action buttons would join the four conditions in one group, and choosing an action would
    // uncheck the condition.
    auto* actionBox = new QWidget(this); // its own radio group
    deleteRows_ = new QRadioButton(QStringLiteral("Удалять строки"), actionBox);
    clearCells_ = new QRadioButton(QStringLiteral("Очищать ячейки"), actionBox);
    auto* actionLayout = new QHBoxLayout(actionBox);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    actionLayout->addWidget(deleteRows_);
    actionLayout->addWidget(clearCells_);
    allColumns_ = new QCheckBox(QStringLiteral("Обработать все столбцы (только для очистки ячеек)"), this);

    hideButton_ = new QPushButton(QStringLiteral("Скрыть строки"), this);
    deleteButton_ = new QPushButton(QStringLiteral("Удалить строки"), this);
    unhide_ = linkLabel(QStringLiteral("Раскрыть все строки"), QString(), this);
    gauge_ = new QProgressBar(this);
    // The gauge keeps its place while hidden, so the buttons above it stay where they are when a run shows
    // it.
    QSizePolicy gaugePolicy = gauge_->sizePolicy();
    gaugePolicy.setRetainSizeWhenHidden(true);
    gauge_->setSizePolicy(gaugePolicy);
    gauge_->hide();

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Столбец"), this), 0, 0);
    fields->addWidget(column_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("С строки"), this), 0, 2);
    fields->addWidget(firstRow_, 0, 3);
    auto* switches = new QHBoxLayout;
    // The casts give the initializer list a single element type, which mixed check box and label
    // pointers would not.
    for (QWidget* w : {static_cast<QWidget*>(full_), static_cast<QWidget*>(matchCase_),
                       static_cast<QWidget*>(asc_), static_cast<QWidget*>(ascSettings),
                       static_cast<QWidget*>(ascHelp), static_cast<QWidget*>(regexLabel_)})
        switches->addWidget(w);
    switches->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hideButton_);
    buttons->addWidget(unhide_);
    buttons->addStretch();
    buttons->addWidget(deleteButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // The only stretch factor in this layout, so the entries take the extra height when the window
    // grows.
    layout->addWidget(entries_, 1);
    layout->addLayout(switches);
    layout->addLayout(conditions);
    layout->addWidget(skipEmpty_);
    layout->addWidget(actionBox);
    layout->addWidget(allColumns_);
    layout->addLayout(buttons);
    layout->addWidget(gauge_);

    connect(hideButton_, &QPushButton::clicked, this, &RowFilterWindow::hideRequested);
    connect(deleteButton_, &QPushButton::clicked, this, &RowFilterWindow::deleteRequested);
    connect(unhide_, &QLabel::linkActivated, this, &RowFilterWindow::unhideRequested);
    connect(regexLabel_, &QLabel::linkActivated, this, &RowFilterWindow::addRegexLine);
    connect(ascSettings, &QLabel::linkActivated, this, &RowFilterWindow::ascSettingsRequested);
    connect(ascHelp, &QLabel::linkActivated, this, &RowFilterWindow::helpRequested);

    // A plain QWidget, unlike QDialog, does not close on Escape by itself. The window-wide context
    // makes the key work from any control in the window.
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);

    // Needs all controls in place. It also checks one condition and one action, so neither radio
    // group starts without a choice.
    setSettings(RowFilterSettings{});
    resize(520, 520);
}

RowFilterSettings RowFilterWindow::settings() const {
    RowFilterSettings s;
    s.column = column_->value();
    s.firstRow = firstRow_->value();
    // The editor separates lines with "\n" alone, so "a\nb" becomes "a\r\nb" here; setSettings()
    // turns it back, and the text survives the round trip.
    s.entries = entries_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    // The second button, i = 1, gives condition 2. If no button were checked, the default
    // condition of RowFilterSettings would stay.
    for (int i = 0; i < 4; ++i)
        if (conditions_[i]->isChecked())
            s.condition = RowFilterCondition(i + 1);
    s.action = clearCells_->isChecked() ? RowFilterAction::ClearCells : RowFilterAction::DeleteRows;
    s.full = full_->isChecked();
    s.matchCase = matchCase_->isChecked();
    s.asc = asc_->isChecked();
    s.skipEmpty = skipEmpty_->isChecked();
    s.allColumns = allColumns_->isChecked();
    return s;
}

void RowFilterWindow::setSettings(const RowFilterSettings& s) {
    column_->setValue(s.column);
    firstRow_->setValue(s.firstRow);
    // A copy, because QString::replace works in place and s is const.
    QString entries = s.entries;
    entries_->setPlainText(entries.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The reverse of the i + 1 in settings(): condition 4 checks conditions_[3]. The value must be
    // 1 to 4, as it indexes the array directly.
    conditions_[int(s.condition) - 1]->setChecked(true);
    (s.action == RowFilterAction::ClearCells ? clearCells_ : deleteRows_)->setChecked(true);
    full_->setChecked(s.full);
    matchCase_->setChecked(s.matchCase);
    asc_->setChecked(s.asc);
    skipEmpty_->setChecked(s.skipEmpty);
    allColumns_->setChecked(s.allColumns);
}

// Changes the column alone and leaves the other controls as the user set them. The spin box clamps
// the value, so 0 becomes 1.
void RowFilterWindow::setColumn(int column) {
    column_->setValue(column);
}

void RowFilterWindow::setRunning(bool running) {
    // The gauge goes as the run ended (full), and starts empty next time.
    if (!running)
        gauge_->hide();
    // Comes after the hide above, so at the end of a run the bar is not seen dropping from full to
    // empty; at the start it clears the bar before it is shown.
    gauge_->setValue(0);
    gauge_->setVisible(running);
    // Only deletion is blocked during a run; the hide button stays enabled.
    deleteButton_->setEnabled(!running);
}

// The bar keeps Qt's default range of 0 to 100, and a value outside it leaves the bar as it was.
void RowFilterWindow::setPercent(int percent) {
    gauge_->setValue(percent);
}

void RowFilterWindow::addRegexLine() {
    const QString text = entries_->toPlainText();
    // With "abc" in the editor the result is "abc" and a second line "re:", ready for a pattern.
    // Setting the whole text also clears the editor's undo history.
    entries_->setPlainText(text.isEmpty() ? QStringLiteral("re:") : text + QStringLiteral("\nre:"));
}

} // namespace gridora::tools::ui
