/*
 * Exercises the rule editor window as a user would: running rules, stepping through the log,
 * editing, closing with or without saving, searching the panes and using their menus. Each test
 * builds its own Editor, opens a set with open(), types or presses keys, and then checks the
 * panes, the notifier's messages and the rulesSaved signals. An answer to a question has to be
 * queued with answerNext() before the step that asks it. A set's text serves as the baseline for
 * hasChanges(), and much of the checking is about when that baseline moves.
 */
#include "tools/ui/rule_editor_window.h"

#include "scripted_notifier.h"
#include "tools/ui/scintilla_positions.h"
#include "tools/ui/text_panes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>
#include <functional>
#include <gtest/gtest.h>

using namespace gridora;
using app::MessageAnswer;
using tools::TextSelection;
using tools::ui::RuleEditorWindow;

namespace {

// Members are built in this order: the window needs the notifier, and the spy needs the window.
// The spy is connected before any set is opened, so it sees each save of the test.
struct Editor {
    ScriptedNotifier notifier;
    RuleEditorWindow window{notifier};
    QSignalSpy saved{&window, &RuleEditorWindow::rulesSaved};

    // Types any text, Cyrillic included, as key presses.
    static void type(QWidget* widget, const QString& text) {
        widget->setFocus();
        for (QChar c : text) {
            // The character travels in the event's text with key code 0, so no Qt::Key value is
            // needed for Cyrillic letters. Each character is sent as a separate press, which means
            // that handlers of text changes run after each one.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }
    // Opens a set as the search-replace window does; the window's keys need it to be active.
    void open(int set, const QString& rules) {
        // With unsaved changes this call itself asks the question, so the caller queues the answer
        // before open().
        window.openSet(set, rules);
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void setCaretLine(int line) { window.rulesEdit()->setCursorPosition(line, 0); }
};

TEST(RuleEditorWindow, RunAllAndRunLineShowTheResultCaseInsensitively) {
    Editor e;
    e.open(1, QStringLiteral("КОТ|пёс\r\nпёс|волк"));
    e.window.inputPane()->setText(QStringLiteral("кот и кот"));
    // The rules run in turn, each on the result of the one before: "кот" matches "КОТ" and becomes
    // "пёс", which the second line turns into "волк".
    e.window.runAll();
    EXPECT_EQ(e.window.resultPane()->text(), QStringLiteral("волк и волк"));
    // Lines count from 0. Ctrl+E runs only the caret's line, so the result stops at "пёс". The run
    // starts again from the input pane, which the earlier run left as it was.
    e.setCaretLine(0);
    QTest::keyClick(&e.window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(e.window.resultPane()->text(), QStringLiteral("пёс и пёс"));
    QTest::keyClick(&e.window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(e.window.resultPane()->text(), QStringLiteral("волк и волк"));
}

TEST(RuleEditorWindow, StepLogListsTheLinesRunAndClicksReplayThem) {
    Editor e;
    // The input "a" becomes "b", then nothing, and {break_if_nil} stops on the empty text. The
    // last rule is never reached, so three records are logged.
    e.open(2, QStringLiteral("a|b\r\nb|\r\n{break_if_nil}\r\nx|y"));
    e.window.inputPane()->setText(QStringLiteral("a"));
    e.window.runWithLog();
    ASSERT_TRUE(e.window.logMode());
    ASSERT_EQ(e.window.logList()->count(), 3); // the stopping line included, none after it
    EXPECT_EQ(e.window.logList()->item(2)->text(), QStringLiteral("{break_if_nil}"));
    EXPECT_EQ(e.window.resultPane()->text(), QString());

    // Records count from 0. Record 1 is the rule "b|", so the input pane shows what the first rule
    // produced and the result is empty.
    e.window.showLogRecord(1);
    EXPECT_EQ(e.window.inputPane()->text(), QStringLiteral("b"));
    EXPECT_EQ(e.window.resultPane()->text(), QString());
    e.window.showLogRecord(7); // no such record: nothing happens
    EXPECT_EQ(e.window.inputPane()->text(), QStringLiteral("b"));

    // Run all first puts back the input of the logged run, then runs every rule on it.
    e.window.runAll();
    EXPECT_FALSE(e.window.logMode());
    EXPECT_EQ(e.window.inputPane()->text(), QStringLiteral("a"));
    EXPECT_EQ(e.window.logList()->count(), 0);
    EXPECT_TRUE(e.notifier.messages.isEmpty());
}

TEST(RuleEditorWindow, StepLogAgainRunsOnTheTextThePaneShows) {
    Editor e;
    e.open(2, QStringLiteral("a|b\r\nb|c"));
    e.window.inputPane()->setText(QStringLiteral("a"));
    e.window.runWithLog();
    e.window.showLogRecord(1); // input shows "b"
    // The second logged run starts from "b": the first rule finds nothing and the second gives
    // "c". This run's input replaces the remembered "a", so leaving log mode gives back "b".
    e.window.runWithLog();
    EXPECT_EQ(e.window.resultPane()->text(), QStringLiteral("c"));
    e.window.leaveLogMode();
    EXPECT_EQ(e.window.inputPane()->text(), QStringLiteral("b"));
}

TEST(RuleEditorWindow, AutomaticTestFollowsRuleEditsButNotInputEditsInLogMode) {
    Editor e;
    e.open(1, QString());
    // Automatic testing is on before the rule is typed, so the run follows the edits without any
    // explicit call. The finished rule "a|x" turns "ab" into "xb".
    e.window.autoTestAction()->setChecked(true);
    e.window.inputPane()->setText(QStringLiteral("ab"));
    e.type(e.window.rulesEdit(), QStringLiteral("a|x"));
    EXPECT_EQ(e.window.resultPane()->text(), QStringLiteral("xb"));
    e.window.runWithLog();
    // A run on this input would give "xxx", so the unchanged "xb" shows that none took place.
    e.window.inputPane()->setText(QStringLiteral("aaa"));
    EXPECT_EQ(e.window.resultPane()->text(), QStringLiteral("xb"));
    EXPECT_TRUE(e.window.logMode());
}

TEST(RuleEditorWindow, EscClosesWithoutAQuestionUnlessTheRulesChanged) {
    Editor e;
    e.open(2, QStringLiteral("a|b"));
    QTest::keyClick(&e.window, Qt::Key_Escape);
    EXPECT_FALSE(e.window.isVisible());
    EXPECT_TRUE(e.notifier.messages.isEmpty());

    e.open(2, QStringLiteral("a|b"));
    e.type(e.window.rulesEdit(), QStringLiteral("c"));
    EXPECT_TRUE(e.window.hasChanges());
    // The key press below asks the question while it is being handled, so the answer has to be
    // waiting already.
    e.notifier.answerNext(MessageAnswer::No);
    QTest::keyClick(&e.window, Qt::Key_Escape);
    EXPECT_FALSE(e.window.isVisible());
    EXPECT_EQ(e.notifier.texts(), QStringList{RuleEditorWindow::kApplyChangesQuestion});
    EXPECT_EQ(e.saved.count(), 0);

    // The "No" above saved nothing, so the spy is still at 0 and the single save counted below
    // belongs to this "Yes".
    e.open(2, QStringLiteral("a|b"));
    e.type(e.window.rulesEdit(), QStringLiteral("d"));
    e.notifier.answerNext(MessageAnswer::Yes);
    e.window.close();
    ASSERT_EQ(e.saved.count(), 1);
    EXPECT_EQ(e.saved[0][0].toInt(), 2);
    // The typed letter follows the opened text: after openSet() the caret is at the end, which the
    // other tests that type rules also depend on.
    EXPECT_EQ(e.saved[0][1].toString(), QStringLiteral("a|bd"));
}

// «отмена» asks only when the rule text differs from the set's: text typed and taken back again, by the
// editor's undo or by erasing it, is no change.
TEST(RuleEditorWindow, CancelDoesNotAskWhenTheTextIsBackAsItWas) {
    struct Case {
        const char* name;
        std::function<void(QsciScintilla*)> takeBack;
    };
    // Both ways take back the two letters "cd". One Ctrl+Z is enough because the typing forms one
    // undo step, while Backspace needs a press for each letter.
    const Case cases[] = {
        {"Ctrl+Z", [](QsciScintilla* rules) { QTest::keyClick(rules, Qt::Key_Z, Qt::ControlModifier); }},
        {"Backspace",
         [](QsciScintilla* rules) {
             QTest::keyClick(rules, Qt::Key_Backspace);
             QTest::keyClick(rules, Qt::Key_Backspace);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        QAction* cancel = nullptr;
        for (QAction* action : e.window.operatorBar()->actions())
            if (action->text() == QStringLiteral("отмена"))
                cancel = action;
        ASSERT_NE(cancel, nullptr);
        e.open(2, QStringLiteral("a|b"));
        e.type(e.window.rulesEdit(), QStringLiteral("cd"));
        ASSERT_EQ(e.window.rulesEdit()->text(), QStringLiteral("a|bcd"));
        ASSERT_TRUE(e.window.hasChanges());
        c.takeBack(e.window.rulesEdit());
        ASSERT_EQ(e.window.rulesEdit()->text(), QStringLiteral("a|b"));
        // The text was edited and then restored, so hasChanges() has to follow the text itself and
        // not the mere fact that something was typed.
        EXPECT_FALSE(e.window.hasChanges());
        cancel->trigger();
        EXPECT_FALSE(e.window.isVisible());
        EXPECT_TRUE(e.notifier.messages.isEmpty());
        EXPECT_EQ(e.saved.count(), 0);
    }
}

TEST(RuleEditorWindow, OpeningAnotherSetOverUnsavedChangesAsksFirst) {
    Editor e;
    e.open(1, QStringLiteral("one"));
    e.type(e.window.rulesEdit(), QStringLiteral("!"));
    // Loading set 3 triggers the question about set 1. The save must carry the old number and
    // text, 1 and "one!", so it has to happen before the window switches to the new set.
    e.notifier.answerNext(MessageAnswer::Yes);
    e.open(3, QStringLiteral("three"));
    EXPECT_EQ(e.notifier.texts(), QStringList{RuleEditorWindow::kApplyChangesQuestion});
    ASSERT_EQ(e.saved.count(), 1);
    EXPECT_EQ(e.saved[0][0].toInt(), 1);
    EXPECT_EQ(e.saved[0][1].toString(), QStringLiteral("one!"));
    EXPECT_EQ(e.window.source(), 3);
    EXPECT_EQ(e.window.rulesEdit()->text(), QStringLiteral("three"));
    EXPECT_FALSE(e.window.hasChanges());
    e.window.close(); // the freshly opened set is unchanged: no question
    EXPECT_EQ(e.notifier.messages.size(), 1);
}

TEST(RuleEditorWindow, ReopeningTheSameSetOverUnsavedChangesKeepsWhatWasSaved) {
    Editor e;
    e.open(2, QStringLiteral("old"));
    e.type(e.window.rulesEdit(), QStringLiteral("+"));
    e.notifier.answerNext(MessageAnswer::Yes);
    // The text passed here is already out of date: "Yes" saves "old+" during this very call.
    // Showing the argument would put back "old" and lose the edit at the next save.
    e.window.openSet(2, QStringLiteral("old")); // what the set held when its icon was clicked
    ASSERT_EQ(e.saved.count(), 1);
    EXPECT_EQ(e.window.rulesEdit()->text(), QStringLiteral("old+"));

    e.type(e.window.rulesEdit(), QStringLiteral("!"));
    // After "No" the typed "!" is dropped and the text passed in is shown. The save count stays at
    // 1, from the first answer.
    e.notifier.answerNext(MessageAnswer::No);
    e.window.openSet(2, QStringLiteral("old+"));
    EXPECT_EQ(e.window.rulesEdit()->text(), QStringLiteral("old+"));
    EXPECT_EQ(e.saved.count(), 1);
}

// The rules shown start their own undo history, whether the window was closed and opened again or another
// set was loaded into it: Ctrl+Z pressed more often than there was typing leaves the text alone.
TEST(RuleEditorWindow, EachOpeningStartsTheUndoHistoryOfTheTextItShows) {
    // Each way of reopening must end with "one|1xy" on show, so that the same checks can follow
    // all three.
    const struct {
        const char* name;
        std::function<void(Editor&)> reopen;
    } cases[] = {
        {"closed and opened again",
         [](Editor& e) {
             // Ctrl+Enter has saved "one|1xy", so the set is opened again with the text it now
             // holds.
             QTest::keyClick(&e.window, Qt::Key_Return, Qt::ControlModifier); // done, saved
             // An ASSERT in a lambda leaves only the lambda, so the loop checks the text again
             // after reopen() returns.
             ASSERT_FALSE(e.window.isVisible());
             e.open(1, QStringLiteral("one|1xy"));
         }},
        {"another set loaded into the open window",
         [](Editor& e) {
             // "No" throws away the typed "xy". Set 2 brings the same characters as its own text,
             // so they must not be undoable.
             e.notifier.answerNext(MessageAnswer::No);
             e.open(2, QStringLiteral("one|1xy"));
         }},
        {"shown again without loading a set, as its owner window brings it back",
         [](Editor& e) {
             // No set is loaded here, so showing the window must itself start a new history and
             // take the current text as the baseline. Otherwise "xy" would still count as a change
             // in the last check.
             e.window.hide();
             e.window.show();
             e.window.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&e.window));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.open(1, QStringLiteral("one|1"));
        e.type(e.window.rulesEdit(), QStringLiteral("xy"));
        ASSERT_EQ(e.window.rulesEdit()->text(), QStringLiteral("one|1xy"));
        c.reopen(e);
        ASSERT_EQ(e.window.rulesEdit()->text(), QStringLiteral("one|1xy"));
        // One letter is typed against five undos. The first takes "z" back and the other four must
        // find nothing to undo; an older history would bring the text back to "one|1".
        e.type(e.window.rulesEdit(), QStringLiteral("z"));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(e.window.rulesEdit(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(e.window.rulesEdit()->text(), QStringLiteral("one|1xy"));
        EXPECT_FALSE(e.window.hasChanges());
    }
}

TEST(RuleEditorWindow, DoneWithCtrlEnterSavesWithoutAsking) {
    Editor e;
    e.open(4, QStringLiteral("x"));
    e.type(e.window.rulesEdit(), QStringLiteral("y"));
    // Ctrl+Enter means that the changes are accepted, so the save comes without a question, unlike
    // Esc or close() on changed rules.
    QTest::keyClick(&e.window, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(e.window.isVisible());
    ASSERT_EQ(e.saved.count(), 1);
    EXPECT_EQ(e.saved[0][1].toString(), QStringLiteral("xy"));
    EXPECT_TRUE(e.notifier.messages.isEmpty());
}

TEST(RuleEditorWindow, ClearAsksAndF3F4InsertMarkers) {
    Editor e;
    e.open(1, QStringLiteral("a"));
    e.window.rulesEdit()->setFocus();
    // Each key inserts its marker at the caret, which moves past it, so the two markers stand in
    // the order of the presses.
    QTest::keyClick(e.window.rulesEdit(), Qt::Key_F3);
    QTest::keyClick(e.window.rulesEdit(), Qt::Key_F4);
    EXPECT_EQ(e.window.rulesEdit()->text(), QStringLiteral("a[CSVCS][CSVLB]"));
    e.notifier.answerNext(MessageAnswer::No);
    e.window.clearRules();
    EXPECT_EQ(e.window.rulesEdit()->text(), QStringLiteral("a[CSVCS][CSVLB]"));
    e.notifier.answerNext(MessageAnswer::Yes);
    e.window.clearRules();
    EXPECT_EQ(e.window.rulesEdit()->text(), QString());
    // The question is asked on both calls, so the list holds it twice, although only the second
    // call cleared the text.
    EXPECT_EQ(e.notifier.texts(), QStringList(2, RuleEditorWindow::kClearQuestion));
}

TEST(RuleEditorWindow, PaneSearchesFindFromTheStartAndNext) {
    Editor e;
    e.open(1, QString());
    e.window.inputPane()->setText(QStringLiteral("ёж и Ёж\r\nещё ёж"));
    // The search ignores case and runs from the start of the pane as the box is typed into, so it
    // selects the first "ёж" at 0.
    Editor::type(e.window.inputSearch(), QStringLiteral("ЁЖ"));
    EXPECT_EQ(tools::ui::editorSelection(e.window.inputPane()), (TextSelection{0, 2}));
    e.window.inputSearch()->setFocus();
    // The next matches are at 5 and, after the two-character line break, at 13: the second line
    // begins at 9 and "ещё " takes four characters.
    QTest::keyClick(e.window.inputSearch(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(tools::ui::editorSelection(e.window.inputPane()), (TextSelection{5, 2}));
    QTest::keyClick(e.window.inputSearch(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(tools::ui::editorSelection(e.window.inputPane()), (TextSelection{13, 2}));
    // No match is left after 13, so the next search asks first. "Yes" carries on from the top and
    // selects 0 again.
    e.notifier.answerNext(MessageAnswer::Yes);
    QTest::keyClick(e.window.inputSearch(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(tools::ui::editorSelection(e.window.inputPane()), (TextSelection{0, 2}));
    // Return searches from the start and not from the selection, so it stays on the first match
    // where Ctrl+F would have moved to 5.
    QTest::keyClick(e.window.inputSearch(), Qt::Key_Return);
    EXPECT_EQ(tools::ui::editorSelection(e.window.inputPane()), (TextSelection{0, 2}));

    // Ctrl+F in a pane takes its selection into the box and finds the next occurrence.
    e.window.resultPane()->setText(QStringLiteral("один два один"));
    // The first "один" is selected. It becomes the search text, and the search goes on after it to
    // the second one at 9.
    tools::ui::setEditorSelection(e.window.resultPane(), {0, 4});
    e.window.findNextFromPane(e.window.resultPane(), e.window.resultSearch());
    EXPECT_EQ(e.window.resultSearch()->text(), QStringLiteral("один"));
    EXPECT_EQ(tools::ui::editorSelection(e.window.resultPane()), (TextSelection{9, 4}));
}

TEST(RuleEditorWindow, TheBrSearchSpansALineBreak) {
    Editor e;
    e.open(1, QString());
    e.window.inputPane()->setText(QStringLiteral("x первое\r\nвторое"));
    e.window.inputSearch()->setText(QStringLiteral("первое{br}второе"));
    e.window.searchPane(e.window.inputPane(), e.window.inputSearch(), false);
    // The match starts after "x " at 2. Its length is 6 for "первое", 2 for the line break that
    // {br} stands for and 6 for "второе", 14 in all.
    EXPECT_EQ(tools::ui::editorSelection(e.window.inputPane()), (TextSelection{2, 14}));
    EXPECT_EQ(e.window.inputPane()->selectedText(), QStringLiteral("первое\r\nвторое"));
}

TEST(RuleEditorWindow, PositionsConvertBetweenBytesAndUtf16Units) {
    Editor e;
    QsciScintilla* pane = e.window.inputPane();
    pane->setText(QStringLiteral("aё😀b"));
    struct Pos {
        qsizetype utf16;
        long bytes;
    };
    // In UTF-8 "a" takes 1 byte, "ё" 2, the emoji 4 and "b" 1, while in UTF-16 only the emoji
    // takes two units. So unit 4, just after the emoji, is byte 7. A position past the end, such
    // as 99, is cut to the text's 8 bytes.
    for (const Pos& p : {Pos{0, 0}, Pos{1, 1}, Pos{2, 3}, Pos{4, 7}, Pos{5, 8}, Pos{99, 8}})
        EXPECT_EQ(tools::ui::sciPositionFromUtf16(pane, p.utf16), p.bytes) << p.utf16;
    EXPECT_EQ(tools::ui::utf16FromSciPosition(pane, 7), 4);
    tools::ui::setEditorSelection(pane, {2, 2});
    EXPECT_EQ(pane->selectedText(), QStringLiteral("😀"));
}

TEST(RuleEditorWindow, PaneMenusShowTheTextLength) {
    Editor e;
    e.window.inputPane()->setText(QStringLiteral("ёжик"));
    auto* menu = e.window.inputPane()->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            captions.append(a->text());
    EXPECT_EQ(captions.mid(0, 4), (QStringList{"вырезать", "копировать", "вставить", "выделить все"}));
    // The signal is emitted by hand so that the menu prepares itself without being opened. The
    // length entry is read only after this, when it describes the current text.
    emit menu->aboutToShow();
    EXPECT_EQ(captions.size(), 5);
    QAction* length = menu->findChild<QAction*>(QStringLiteral("textLength"));
    ASSERT_NE(length, nullptr);
    EXPECT_FALSE(length->isEnabled());
    // The length is in characters: "ёжик" counts as 4, though it takes 8 bytes in the editor.
    EXPECT_EQ(length->text(), QStringLiteral("длина текста: 4"));
}

// The bench's paste button shows the program's picture, not a glyph that fonts may lack.
TEST(RuleEditorWindow, PasteTestTextReplacesTheInput) {
    Editor e;
    e.window.inputPane()->setText(QStringLiteral("old"));
    // The clipboard is filled before the action runs. The expected text has no trace of "old",
    // since this button replaces the whole input and does not insert at the caret.
    QApplication::clipboard()->setText(QStringLiteral("новый текст"));
    QAction* paste = e.window.findChild<QAction*>(QStringLiteral("pasteTestText"));
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->icon().isNull());
    EXPECT_EQ(paste->toolTip(), QStringLiteral("вставить текст для тестирования из буфера обмена системы"));
    paste->trigger();
    EXPECT_EQ(e.window.inputPane()->text(), QStringLiteral("новый текст"));
}

TEST(RuleEditorWindow, HintsCaptionFollowsCtrlI) {
    Editor e;
    e.open(1, QString());
    EXPECT_EQ(e.window.hintsAction()->text(), QStringLiteral("подсказки (on)"));
    QTest::keyClick(&e.window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(e.window.hintsAction()->text(), QStringLiteral("подсказки (off)"));
}

} // namespace
