/*
 * Drives the comparison settings window the way a user would, with key presses and clicks, then
 * reads back its result text and settings. Widgets are reached by object name, so those names are
 * part of what the tests rely on. A typical case picks the SKU and words modes, types two strings,
 * presses the test button and compares resultText(). Every test builds its own window, so no mode
 * or rule text carries over from one to the next.
 */
#include "product/ui/asc_settings_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using gridora::product::AscSettings;
using gridora::product::ui::AscSettingsWindow;

namespace {

// A failed lookup is reported with the name asked for, and null is still returned. Callers here
// use the pointer at once, so the name and the widget type must both match.
template <typename T> T* childNamed(const QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Key presses carrying the text, so Cyrillic can be typed as well.
void typeText(QWidget* widget, const QString& text) {
    // The widget inserts the event's text, so the key code can stay unknown. One event goes out
    // per UTF-16 unit.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void typeInto(QLineEdit* edit, const QString& text) {
    edit->clear();
    typeText(edit, text);
}

// A radio button answers clicks on its indicator and caption, at its left end.
void clickRadio(const QWidget& window, const char* name) {
    QRadioButton* button = childNamed<QRadioButton>(window, name);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    EXPECT_TRUE(button->isChecked()) << name;
}

void runWindowTest(AscSettingsWindow& window, const QString& first, const QString& second) {
    typeInto(childNamed<QLineEdit>(window, "firstTextEdit"), first);
    typeInto(childNamed<QLineEdit>(window, "secondTextEdit"), second);
    QTest::mouseClick(childNamed<QPushButton>(window, "testButton"), Qt::LeftButton);
}

TEST(AscSettingsWindow, StartsWithTheDefaults) {
    AscSettingsWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Advanced String Comparsion"));
    EXPECT_FALSE(window.isModal());
    EXPECT_TRUE(childNamed<QRadioButton>(window, "skuMode2")->isChecked());
    EXPECT_EQ(childNamed<QRadioButton>(window, "skuMode2")->text(), QStringLiteral("SKU+Color"));
    EXPECT_TRUE(childNamed<QRadioButton>(window, "wordsMode1")->isChecked());
    EXPECT_EQ(childNamed<QRadioButton>(window, "wordsMode2")->text(), QStringLiteral("Words Two Way"));
    const QSpinBox* spin = childNamed<QSpinBox>(window, "minWordsSpin");
    EXPECT_EQ(spin->value(), 3);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 77888);
    EXPECT_EQ(window.resultText(), QStringLiteral("Результат"));
    EXPECT_EQ(window.settings(), AscSettings{});
}

TEST(AscSettingsWindow, TestBenchAnswers) {
    AscSettingsWindow window;
    window.show();
    runWindowTest(window, QStringLiteral("Смартфон Apple iPhone 12 128GB черный"),
                  QStringLiteral("Apple iPhone 12 128GB"));
    EXPECT_EQ(window.resultText(), QStringLiteral("Строки равны")); // by the SKU 128GB

    // With SKU matching off the words decide: the four words of the second string all occur in the
    // first, above the default minimum of three.
    clickRadio(window, "skuMode0");
    QTest::mouseClick(childNamed<QPushButton>(window, "testButton"), Qt::LeftButton);
    EXPECT_EQ(window.resultText(), QStringLiteral("Строки равны")); // by words one way

    // Two way also needs the first string's words in the second, which lacks two of them, Смартфон
    // and черный.
    clickRadio(window, "wordsMode2");
    QTest::mouseClick(childNamed<QPushButton>(window, "testButton"), Qt::LeftButton);
    EXPECT_EQ(window.resultText(), QStringLiteral("Строки НЕ равны"));
}

TEST(AscSettingsWindow, BothModesOffNeverMatch) {
    AscSettingsWindow window;
    window.show();
    clickRadio(window, "skuMode0");
    clickRadio(window, "wordsMode0");
    // Identical strings make the strongest case: even they get no match when both modes are off.
    runWindowTest(window, QStringLiteral("Фильтр XYZ-1234"), QStringLiteral("Фильтр XYZ-1234"));
    EXPECT_EQ(window.resultText(), QStringLiteral("Строки НЕ равны"));
}

TEST(AscSettingsWindow, MemoEditsTakeEffectAtTheNextTest) {
    AscSettingsWindow window;
    window.show();
    clickRadio(window, "wordsMode2");
    runWindowTest(window, QStringLiteral("Флешка Kingston 128GB"),
                  QStringLiteral("USB-накопитель Kingston 128"));
    EXPECT_EQ(window.resultText(), QStringLiteral("Строки НЕ равны"));

    QPlainTextEdit* remove = childNamed<QPlainTextEdit>(window, "removeWordsEdit");
    remove->setFocus();
    typeText(remove, QStringLiteral("GB"));
    // Return puts the second word on its own line; settings() gives that line break back as CR LF.
    QTest::keyClick(remove, Qt::Key_Return);
    typeText(remove, QStringLiteral("usb"));
    QPlainTextEdit* replace = childNamed<QPlainTextEdit>(window, "replaceRulesEdit");
    typeText(replace, QStringLiteral("Флешка|накопитель"));
    // Removal turns 128GB into 128 and drops USB, typed here in lower case; the rule turns Флешка
    // into накопитель. Both sides are then left with накопитель, Kingston and 128.
    QTest::mouseClick(childNamed<QPushButton>(window, "testButton"), Qt::LeftButton);
    EXPECT_EQ(window.resultText(), QStringLiteral("Строки равны"));
    EXPECT_EQ(window.settings().removeWordsText, QStringLiteral("GB\r\nusb"));
}

TEST(AscSettingsWindow, SettingsRoundTripAndTheSpinStaysAboveZero) {
    AscSettingsWindow window;
    AscSettings s;
    s.skuMatchType = 1;
    s.wordsMatchType = 0;
    s.minWordsToMatch = 7;
    s.replaceRulesText = QStringLiteral("a|b\r\nc|");
    s.removeWordsText = QStringLiteral("gb");
    window.setSettings(s);
    EXPECT_EQ(window.settings(), s);
    EXPECT_TRUE(childNamed<QRadioButton>(window, "skuMode1")->isChecked());

    // Zero lies under the spin box's minimum of 1, and a spin box moves such a value to the
    // nearest bound.
    s.minWordsToMatch = 0;
    window.setSettings(s);
    EXPECT_EQ(window.settings().minWordsToMatch, 1);
}

TEST(AscSettingsWindow, EscClosesAndHelpIsAskedOfTheOwner) {
    AscSettingsWindow window;
    QSignalSpy help(&window, &AscSettingsWindow::helpRequested);
    window.show();
    QTest::mouseClick(childNamed<QPushButton>(window, "helpButton"), Qt::LeftButton);
    EXPECT_EQ(help.count(), 1);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
