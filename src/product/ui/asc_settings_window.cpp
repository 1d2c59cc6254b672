/*
 * Builds a non-modal dialog for editing the title comparison settings and trying them on two typed
 * strings. The constructor creates the controls and then loads default values through
 * setSettings(), which needs them to exist. From then on the controls themselves hold the state:
 * settings() builds a fresh AscSettings from them and setSettings() writes one back. runTest()
 * goes through settings() as well, so a test uses what is on screen at that moment. Opening the
 * help page is left to whoever handles helpRequested().
 */
#include "product/ui/asc_settings_window.h"

#include "app/ui/memo_text.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace gridora::product::ui {

namespace {

// Appends one radio button per caption and uses its position as the id, which is also the mode
// number settings() reads back. With the prefix "skuMode" and three captions the buttons are named
// skuMode0 to skuMode2 and have the ids 0 to 2, so reordering captions changes what the mode
// numbers mean. The group belongs to owner; the buttons get a parent once the column joins the
// layout of a widget.
QButtonGroup* addModeButtons(QWidget* owner, QVBoxLayout* column, const QString& namePrefix,
                             std::initializer_list<QString> captions) {
    auto* group = new QButtonGroup(owner);
    int id = 0;
    for (const QString& caption : captions) {
        auto* button = new QRadioButton(caption);
        button->setObjectName(namePrefix + QString::number(id));
        group->addButton(button, id++);
        column->addWidget(button);
    }
    column->addStretch();
    return group;
}

// Clamps the mode to 0..2, the ids addModeButtons() gives to three captions: 7 checks the last
// button and -5 the first. A fourth caption would need a higher bound here.
void checkMode(QButtonGroup* group, int mode) {
    if (QAbstractButton* button = group->button(std::clamp(mode, 0, 2)))
        button->setChecked(true);
}

} // namespace

AscSettingsWindow::AscSettingsWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Advanced String Comparsion"));
    setModal(false);

    auto* methods = new QGroupBox(QStringLiteral("Выбор методов сравнения "));
    auto* skuColumn = new QVBoxLayout;
    auto* wordsColumn = new QVBoxLayout;
    // Both columns end up in the same group box, where sibling radio buttons exclude one another
    // by default. A separate QButtonGroup per column lets one SKU mode and one words mode be
    // checked together.
    skuModeGroup_ =
        addModeButtons(this, skuColumn, QStringLiteral("skuMode"),
                       {QStringLiteral("Off"), QStringLiteral("SKU"), QStringLiteral("SKU+Color")});
    wordsModeGroup_ = addModeButtons(
        this, wordsColumn, QStringLiteral("wordsMode"),
        {QStringLiteral("Off"), QStringLiteral("Words One Way"), QStringLiteral("Words Two Way")});
    auto* methodsLayout = new QHBoxLayout(methods);
    methodsLayout->addLayout(skuColumn);
    methodsLayout->addLayout(wordsColumn);

    minWordsSpin_ = new QSpinBox;
    minWordsSpin_->setObjectName(QStringLiteral("minWordsSpin"));
    // The spin box forces later values into this range, so setSettings() cannot show a number
    // outside it.
    minWordsSpin_->setRange(kAscMinWordsLowest, kAscMinWordsHighest);
    auto* minWordsRow = new QHBoxLayout;
    minWordsRow->addWidget(new QLabel(QStringLiteral("Минимальное количество совпавших слов")));
    minWordsRow->addWidget(minWordsSpin_);
    minWordsRow->addStretch();

    replaceRulesEdit_ = new QPlainTextEdit;
    replaceRulesEdit_->setObjectName(QStringLiteral("replaceRulesEdit"));
    auto* replaceNote = new QLabel(QStringLiteral("Что заменить|На что заменить"));
    replaceNote->setStyleSheet(QStringLiteral("color: grey"));

    removeWordsEdit_ = new QPlainTextEdit;
    removeWordsEdit_->setObjectName(QStringLiteral("removeWordsEdit"));
    auto* removeCaption = new QLabel(QStringLiteral("Удаление слов состоящих только из букв"));
    const QString removeHint =
        QStringLiteral("и могут примыкать к числам, например, 7GB (при указании GB удалится только GB)");
    removeCaption->setToolTip(removeHint);
    removeWordsEdit_->setToolTip(removeHint);

    // Row 1 holds only the note on the left, so that both editors sit side by side in row 2.
    auto* rules = new QGridLayout;
    rules->addWidget(new QLabel(QStringLiteral("Замена слов (целиком)")), 0, 0);
    rules->addWidget(replaceNote, 1, 0);
    rules->addWidget(replaceRulesEdit_, 2, 0);
    rules->addWidget(removeCaption, 0, 1);
    rules->addWidget(removeWordsEdit_, 2, 1);

    auto* test = new QGroupBox(QStringLiteral(" Тест "));
    firstTextEdit_ = new QLineEdit;
    firstTextEdit_->setObjectName(QStringLiteral("firstTextEdit"));
    secondTextEdit_ = new QLineEdit;
    secondTextEdit_->setObjectName(QStringLiteral("secondTextEdit"));
    auto* testButton = new QPushButton(QStringLiteral("Тест сравнения строк"));
    testButton->setObjectName(QStringLiteral("testButton"));
    resultLabel_ = new QLabel(QStringLiteral("Результат"));
    resultLabel_->setObjectName(QStringLiteral("resultLabel"));
    auto* testLayout = new QGridLayout(test);
    testLayout->addWidget(new QLabel(QStringLiteral("Строка 1")), 0, 0);
    testLayout->addWidget(firstTextEdit_, 0, 1);
    testLayout->addWidget(new QLabel(QStringLiteral("Строка 2")), 1, 0);
    testLayout->addWidget(secondTextEdit_, 1, 1);
    testLayout->addWidget(testButton, 2, 0);
    testLayout->addWidget(resultLabel_, 2, 1);

    auto* helpButton = new QPushButton(QStringLiteral("Справка"));
    helpButton->setObjectName(QStringLiteral("helpButton"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in one of the
    // text fields would then press one.
    helpButton->setAutoDefault(false);
    testButton->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(helpButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(methods);
    layout->addLayout(minWordsRow);
    layout->addLayout(rules, 1);
    layout->addWidget(test);
    layout->addLayout(bottom);

    connect(testButton, &QPushButton::clicked, this, &AscSettingsWindow::runTest);
    connect(helpButton, &QPushButton::clicked, this, &AscSettingsWindow::helpRequested);

    setSettings(AscSettings{});
}

AscSettings AscSettingsWindow::settings() const {
    AscSettings s;
    // checkedId() is -1 when no button of the group is checked; max() turns that into mode 0,
    // "Off".
    s.skuMatchType = std::max(0, skuModeGroup_->checkedId());
    s.wordsMatchType = std::max(0, wordsModeGroup_->checkedId());
    s.minWordsToMatch = minWordsSpin_->value();
    s.replaceRulesText = app::ui::memoText(replaceRulesEdit_);
    s.removeWordsText = app::ui::memoText(removeWordsEdit_);
    return s;
}

// Values are adjusted to what the controls can hold: a mode of 7 checks button 2, and settings()
// then returns 2.
void AscSettingsWindow::setSettings(const AscSettings& settings) {
    checkMode(skuModeGroup_, settings.skuMatchType);
    checkMode(wordsModeGroup_, settings.wordsMatchType);
    minWordsSpin_->setValue(settings.minWordsToMatch);
    app::ui::setMemoText(replaceRulesEdit_, settings.replaceRulesText);
    app::ui::setMemoText(removeWordsEdit_, settings.removeWordsText);
}

// The answer stays on the label until the next test, even if the texts or settings are edited
// meanwhile.
void AscSettingsWindow::runTest() {
    const bool same = compareTitlesWithAsc(settings(), firstTextEdit_->text(), secondTextEdit_->text());
    resultLabel_->setText(same ? QStringLiteral("Строки равны") : QStringLiteral("Строки НЕ равны"));
}

QString AscSettingsWindow::resultText() const {
    return resultLabel_->text();
}

} // namespace gridora::product::ui
