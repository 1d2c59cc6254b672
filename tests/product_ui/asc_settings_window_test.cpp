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

template <typename T> T* Child(const QWidget& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Key presses carrying the text, so Cyrillic can be typed as well.
void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void TypeInto(QLineEdit* edit, const QString& text) {
    edit->clear();
    TypeText(edit, text);
}

// A radio button answers clicks on its indicator and caption, at its left end.
void ClickRadio(const QWidget& window, const char* name) {
    QRadioButton* button = Child<QRadioButton>(window, name);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    EXPECT_TRUE(button->isChecked()) << name;
}

void RunTest(AscSettingsWindow& window, const QString& first, const QString& second) {
    TypeInto(Child<QLineEdit>(window, "firstTextEdit"), first);
    TypeInto(Child<QLineEdit>(window, "secondTextEdit"), second);
    QTest::mouseClick(Child<QPushButton>(window, "testButton"), Qt::LeftButton);
}

TEST(AscSettingsWindow, StartsWithTheDefaults) {
    AscSettingsWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Advanced String Comparsion"));
    EXPECT_FALSE(window.isModal());
    EXPECT_TRUE(Child<QRadioButton>(window, "skuMode2")->isChecked());
    EXPECT_EQ(Child<QRadioButton>(window, "skuMode2")->text(), QStringLiteral("SKU+Color"));
    EXPECT_TRUE(Child<QRadioButton>(window, "wordsMode1")->isChecked());
    EXPECT_EQ(Child<QRadioButton>(window, "wordsMode2")->text(), QStringLiteral("Words Two Way"));
    const QSpinBox* spin = Child<QSpinBox>(window, "minWordsSpin");
    EXPECT_EQ(spin->value(), 3);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 77888);
    EXPECT_EQ(window.resultText(), QStringLiteral("Результат"));
    EXPECT_EQ(window.settings(), AscSettings{});
}

TEST(AscSettingsWindow, TestBenchAnswers) {
    AscSettingsWindow window;
    window.show();
    RunTest(window, QStringLiteral("Смартфон Apple iPhone 12 128GB черный"),
            QStringLiteral("Apple iPhone 12 128GB"));
    EXPECT_EQ(window.resultText(), QStringLiteral("Строки равны")); // by the SKU 128GB

    ClickRadio(window, "skuMode0");
    QTest::mouseClick(Child<QPushButton>(window, "testButton"), Qt::LeftButton);
    EXPECT_EQ(window.resultText(), QStringLiteral("Строки равны")); // by words one way

    ClickRadio(window, "wordsMode2");
    QTest::mouseClick(Child<QPushButton>(window, "testButton"), Qt::LeftButton);
    EXPECT_EQ(window.resultText(), QStringLiteral("Строки НЕ равны"));
}

TEST(AscSettingsWindow, BothModesOffNeverMatch) {
    AscSettingsWindow window;
    window.show();
    ClickRadio(window, "skuMode0");
    ClickRadio(window, "wordsMode0");
    RunTest(window, QStringLiteral("Фильтр XYZ-1234"), QStringLiteral("Фильтр XYZ-1234"));
    EXPECT_EQ(window.resultText(), QStringLiteral("Строки НЕ равны"));
}

TEST(AscSettingsWindow, MemoEditsTakeEffectAtTheNextTest) {
    AscSettingsWindow window;
    window.show();
    ClickRadio(window, "wordsMode2");
    RunTest(window, QStringLiteral("Флешка Kingston 128GB"), QStringLiteral("USB-накопитель Kingston 128"));
    EXPECT_EQ(window.resultText(), QStringLiteral("Строки НЕ равны"));

    QPlainTextEdit* remove = Child<QPlainTextEdit>(window, "removeWordsEdit");
    remove->setFocus();
    TypeText(remove, QStringLiteral("GB"));
    QTest::keyClick(remove, Qt::Key_Return);
    TypeText(remove, QStringLiteral("usb"));
    QPlainTextEdit* replace = Child<QPlainTextEdit>(window, "replaceRulesEdit");
    TypeText(replace, QStringLiteral("Флешка|накопитель"));
    QTest::mouseClick(Child<QPushButton>(window, "testButton"), Qt::LeftButton);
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
    EXPECT_TRUE(Child<QRadioButton>(window, "skuMode1")->isChecked());

    s.minWordsToMatch = 0;
    window.setSettings(s);
    EXPECT_EQ(window.settings().minWordsToMatch, 1);
}

TEST(AscSettingsWindow, EscClosesAndHelpIsAskedOfTheOwner) {
    AscSettingsWindow window;
    QSignalSpy help(&window, &AscSettingsWindow::helpRequested);
    window.show();
    QTest::mouseClick(Child<QPushButton>(window, "helpButton"), Qt::LeftButton);
    EXPECT_EQ(help.count(), 1);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
