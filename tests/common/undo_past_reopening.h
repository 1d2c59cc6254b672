#pragma once

// A text a window keeps from one opening to the next: typed in one opening, the window closed and opened
// again, typed into and Ctrl+Z pressed more often than it was typed into since. Each opening starts the undo
// history of the window's texts, so the field then shows the text it had when the window opened again.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

inline QString textOfField(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    return static_cast<QPlainTextEdit*>(field)->toPlainText();
}

// `open` shows the window as the program does; it is called twice, with the window closed in between.
inline void expectUndoStopsAtTheOpening(QWidget& window, QWidget* field, const std::function<void()>& open) {
    open();
    ASSERT_TRUE(window.isVisible());
    QTest::keyClicks(field, QStringLiteral("abc"));
    const QString atOpening = textOfField(field);
    ASSERT_TRUE(atOpening.endsWith(QStringLiteral("abc")));
    window.close();
    ASSERT_FALSE(window.isVisible());
    open();
    ASSERT_TRUE(window.isVisible());
    QTest::keyClicks(field, QStringLiteral("X"));
    ASSERT_EQ(textOfField(field), atOpening + QStringLiteral("X"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(textOfField(field), atOpening);
}
