/*
 * Builds the page that edits one numbered rule set and converts between its widgets and a RuleSet
 * value. ruleSet() reads the widgets and setRuleSet() fills them, both passing the text through
 * rules() and setRules(), which translate between the \r\n line ends used outside and the \n of
 * the text box. The axis choice also decides what the start and list labels say. The edit button
 * just emits the page's number, leaving it to the receiver to act on it.
 */
#include "tools/ui/rule_set_page.h"

#include "app/grid_primitives.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace gridora::tools::ui {

namespace {

const QString kListHint = QStringLiteral(
    "В каком столбце/строке применять поиск-замену\r\nДля применения функции поиск-замены ко всей "
    "таблице установите здесь значение 0\r\nТакже можно перечислить номера столбцов/строк через запятую "
    "и/или использовать диапазоны (например, 1-10)");

struct Construction {
    const char* caption;
    const char* marker;
};
constexpr Construction kConstructions[] = {
    {"Поднять регистр первой буквы у первого слова", "{case_fix_up}"},
    {"Поднять регистр первой буквы у всех слов", "{case_fix_up_all}"},
    {"Поднять регистр всех букв", "{case_up}"},
    {"Опустить регистр всех букв", "{case_down}"},
    {"Исправить регистр всех слов", "{case_fix}"},
};

QToolButton* smallButton(const QString& text) {
    auto* b = new QToolButton;
    b->setText(text);
    return b;
}

} // namespace

RuleSetPage::RuleSetPage(int number, QWidget* parent)
    : QWidget(parent), number_(number), rules_(new QPlainTextEdit), columns_(new QRadioButton),
      rows_(new QRadioButton), matchCase_(new QCheckBox), start_(new QSpinBox), list_(new QLineEdit),
      plus_(smallButton(QStringLiteral("+"))), minus_(smallButton(QStringLiteral("-"))),
      editor_(smallButton(QStringLiteral("✎"))) {
    rules_->setLineWrapMode(QPlainTextEdit::NoWrap);
    rules_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rules_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    columns_->setText(QStringLiteral("Применять к столбцам"));
    rows_->setText(QStringLiteral("Применять к строкам"));
    auto* axis = new QButtonGroup(this);
    axis->addButton(columns_);
    axis->addButton(rows_);
    columns_->setChecked(true);
    matchCase_->setText(QStringLiteral("Учитывать регистр"));
    // The range has to come before the value, since a spin box cuts a value to the range in force.
    start_->setRange(kRuleSetStartMin, kRuleSetStartMax);
    start_->setValue(2);
    start_->setToolTip(QStringLiteral("С какой строки/столбца начинать"));
    list_->setText(QStringLiteral("1"));
    list_->setToolTip(kListHint);
    editor_->setToolTip(number == 1 ? QStringLiteral("Открыть редактор поиск-замены")
                                    : QStringLiteral("открыть редактор поиск-замены"));

    auto* options = new QHBoxLayout;
    options->addWidget(columns_);
    options->addWidget(rows_);
    options->addWidget(matchCase_);
    options->addStretch(1);
    // Visible labels that follow the axis: which rows (or columns) to start from, which columns (or rows).
    auto* startLabel = new QLabel;
    auto* listLabel = new QLabel;
    startLabel->setObjectName(QStringLiteral("startLabel"));
    listLabel->setObjectName(QStringLiteral("listLabel"));
    startLabel->setBuddy(start_);
    listLabel->setBuddy(list_);
    // The two fields lie across each other: by columns, the list names columns and the start is a
    // row; by rows, it is the other way round.
    const auto relabel = [this, startLabel, listLabel] {
        const bool byColumns = columns_->isChecked();
        startLabel->setText(byColumns ? QStringLiteral("Начать со строки:")
                                      : QStringLiteral("Начать со столбца:"));
        listLabel->setText(byColumns ? QStringLiteral("Столбцы:") : QStringLiteral("Строки:"));
    };
    relabel();
    // The group lets one button be checked at a time, so a change of axis flips columns_ and
    // watching it alone is enough. The direct call above is needed because the button was checked
    // before this connection existed.
    connect(columns_, &QRadioButton::toggled, this, relabel);
    options->addWidget(startLabel);
    options->addWidget(start_);
    options->addWidget(listLabel);
    options->addWidget(list_);
    options->addWidget(plus_);
    options->addWidget(minus_);
    options->addWidget(editor_);
    if (number == 1) {
        auto* more = smallButton(QStringLiteral("+…"));
        more->setToolTip(QStringLiteral("Добавить часто используемые конструкции"));
        constructions_ = new QMenu(more);
        for (const Construction& c : kConstructions) {
            const QString marker = QString::fromUtf8(c.marker);
            constructions_->addAction(QString::fromUtf8(c.caption), this,
                                      [this, marker] { appendRuleLine(marker); });
        }
        more->setMenu(constructions_);
        // The button has no action of its own, so a click opens the menu at once.
        more->setPopupMode(QToolButton::InstantPopup);
        options->addWidget(more);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rules_, 1);
    layout->addLayout(options);

    connect(plus_, &QToolButton::clicked, this, [this] { stepList(true); });
    connect(minus_, &QToolButton::clicked, this, [this] { stepList(false); });
    connect(editor_, &QToolButton::clicked, this, [this] { emit editorRequested(number_); });
}

QString RuleSetPage::rules() const {
    QString text = rules_->toPlainText();
    // The text box gives its lines joined by \n, so "a|b\nc|d" leaves as "a|b\r\nc|d".
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void RuleSetPage::setRules(const QString& rules) {
    QString text = rules;
    // The pairs must go first: replacing a lone \r first would turn \r\n into two line breaks.
    // "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    rules_->setPlainText(text);
}

void RuleSetPage::focusRulesEnd() {
    rules_->moveCursor(QTextCursor::End);
    rules_->setFocus();
}

// An empty text takes the line without a leading break. Adding {case_up} to "a|b" gives
// "a|b\r\n{case_up}". The whole text is set anew, which clears the box's undo history.
void RuleSetPage::appendRuleLine(const QString& line) {
    const QString current = rules();
    setRules(current.isEmpty() ? line : current + QStringLiteral("\r\n") + line);
}

RuleSet RuleSetPage::ruleSet() const {
    RuleSet set;
    set.rules = rules();
    set.axis = columns_->isChecked() ? RuleSetAxis::Columns : RuleSetAxis::Rows;
    set.matchCase = matchCase_->isChecked();
    set.startValue = start_->value();
    set.listText = list_->text();
    return set;
}

// Checking one axis button unchecks the other through the group, and the labels follow through the
// toggled signal. A start value outside the spin box's range is cut to it, so ruleSet() may then
// return another number.
void RuleSetPage::setRuleSet(const RuleSet& set) {
    setRules(set.rules);
    (set.axis == RuleSetAxis::Columns ? columns_ : rows_)->setChecked(true);
    matchCase_->setChecked(set.matchCase);
    start_->setValue(set.startValue);
    list_->setText(set.listText);
}

void RuleSetPage::stepList(bool up) {
    // The call may yield no value, and then the field keeps what was typed.
    if (const auto next = app::incDecIntText(list_->text(), kRuleSetListStepMin, kRuleSetListStepMax, up))
        list_->setText(*next);
}

} // namespace gridora::tools::ui
