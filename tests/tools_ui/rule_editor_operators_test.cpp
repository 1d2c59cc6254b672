/*
 * Drives a shown rule editor window through its operator buttons, menus, Tab key and JSON outline,
 * then reads back the rule text, the selection, the panes and the messages. Each test builds its
 * own OperatorsEditor, which opens set 1 with no rules and waits until the window is active. A
 * test then sets the text and caret, triggers an action found by its caption, and compares the
 * outcome. Captions are matched exactly, so rewording a button or menu item breaks the lookup
 * here. Positions and lengths are in UTF-16 units.
 */
#include "tools/ui/json_outline_panel.h"
#include "tools/ui/rule_editor_operators.h"
#include "tools/ui/rule_editor_window.h"

#include "scripted_notifier.h"
#include "tools/ui/scintilla_positions.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QTreeView>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace gridora;
using tools::TextSelection;
using tools::ui::JsonOutlinePanel;
using tools::ui::RuleEditorOperators;
using tools::ui::RuleEditorWindow;

namespace {

// The window keeps using the notifier it is given, so the notifier is declared first: it is built
// before the window and destroyed after it.
struct OperatorsEditor {
    ScriptedNotifier notifier;
    RuleEditorWindow window{notifier};

    OperatorsEditor() {
        window.openSet(1, QString());
        // The tests send keys and check hasFocus(), and both depend on the window being active.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QsciScintilla* rules() const { return window.rulesEdit(); }
    // The rule text with the caret at `caret` (UTF-16 units).
    void setRules(const QString& text, qsizetype caret) {
        // The text goes in before the caret, because the position refers to the new text.
        rules()->setText(text);
        tools::ui::setEditorSelection(rules(), {caret, 0});
    }
    TextSelection selection() const { return tools::ui::editorSelection(rules()); }
    void press(const QString& caption) {
        QAction* a = window.operators()->buttonAction(caption);
        // A failed ASSERT leaves only press(), not the calling test, which goes on with its rules
        // unedited.
        ASSERT_NE(a, nullptr) << caption.toStdString();
        a->trigger();
    }
    // The first action with this caption in the menu or its submenus.
    static QAction* menuItem(QMenu* menu, const QString& caption) {
        // The search is depth first: an action's own caption is compared before its submenu is
        // entered. It gives nullptr when nothing matches, so callers either check the result or
        // rely on the caption being there.
        for (QAction* a : menu->actions()) {
            if (a->text() == caption)
                return a;
            if (a->menu())
                if (QAction* found = menuItem(a->menu(), caption))
                    return found;
        }
        return nullptr;
    }
};

TEST(RuleEditorOperators, ButtonsEditTheRulesAsOneUndoStep) {
    OperatorsEditor e;
    e.setRules(QStringLiteral("кот|пёс"), 3);
    // The caret stands after "кот", at 3. The six characters of {skip} go in there and leave it at
    // 9 with nothing selected.
    e.press(QStringLiteral("{skip}"));
    EXPECT_EQ(e.rules()->text(), QStringLiteral("кот{skip}|пёс"));
    EXPECT_EQ(e.selection(), (TextSelection{9, 0}));
    EXPECT_TRUE(e.window.hasChanges());
    EXPECT_TRUE(e.rules()->hasFocus());

    // The caret is at 9, before the bar, yet [CASE] lands at the end of the line: this operator
    // does not go in at the caret.
    e.press(QStringLiteral("[CASE]"));
    EXPECT_EQ(e.rules()->text(), QStringLiteral("кот{skip}|пёс[CASE]"));
    e.press(QStringLiteral("[CASE]")); // a second press selects it
    EXPECT_EQ(e.rules()->text(), QStringLiteral("кот{skip}|пёс[CASE]"));
    EXPECT_EQ(e.rules()->selectedText(), QStringLiteral("[CASE]"));

    // Of the three presses only two changed the text, so two undos must bring back the original. A
    // press that took several undo steps would leave part of its operator behind.
    e.rules()->undo();
    EXPECT_EQ(e.rules()->text(), QStringLiteral("кот{skip}|пёс"));
    e.rules()->undo();
    EXPECT_EQ(e.rules()->text(), QStringLiteral("кот|пёс"));
}

TEST(RuleEditorOperators, ARegexLineRefusesWithAMessage) {
    OperatorsEditor e;
    // Offset 4 is just after "a", inside the pattern, where {skip} would otherwise have been
    // inserted.
    e.setRules(QStringLiteral("re:a|b"), 4);
    e.press(QStringLiteral("{skip}"));
    EXPECT_EQ(e.notifier.texts(), QStringList{"Макрос {skip} не работает с регулярным выражением (re:)!"});
    EXPECT_EQ(e.rules()->text(), QStringLiteral("re:a|b"));
}

TEST(RuleEditorOperators, InsertingWithAutomaticTestUpdatesTheResult) {
    OperatorsEditor e;
    // The test never calls a run itself, so the result can only come from the automatic one. The
    // inserted rule replaces each tag with nothing, which turns "x <b>y</b>" into "x y".
    e.window.autoTestAction()->setChecked(true);
    e.window.inputPane()->setText(QStringLiteral("x <b>y</b>"));
    e.setRules(QString(), 0);
    e.press(QStringLiteral("<{skip}>|"));
    EXPECT_EQ(e.rules()->text(), QStringLiteral("<{skip}>|"));
    EXPECT_EQ(e.window.resultPane()->text(), QStringLiteral("x y"));
}

TEST(RuleEditorOperators, TabCommentsAndUncommentsTheCaretsLine) {
    OperatorsEditor e;
    // The line break takes offsets 3 and 4, so the second line starts at 5 and offset 6 is before
    // its bar. Tab puts a bar at 5, which pushes the caret to 7, and the second Tab takes both
    // back.
    e.setRules(QStringLiteral("a|b\r\nc|d"), 6);
    QTest::keyClick(e.rules(), Qt::Key_Tab);
    EXPECT_EQ(e.rules()->text(), QStringLiteral("a|b\r\n|c|d"));
    EXPECT_EQ(e.selection(), (TextSelection{7, 0}));
    EXPECT_TRUE(e.rules()->hasFocus());
    QTest::keyClick(e.rules(), Qt::Key_Tab);
    EXPECT_EQ(e.rules()->text(), QStringLiteral("a|b\r\nc|d"));
    EXPECT_EQ(e.selection(), (TextSelection{6, 0}));
}

TEST(RuleEditorOperators, ContextMenuMirrorsAndEndsWithCancelAndDone) {
    OperatorsEditor e;
    e.setRules(QStringLiteral("a|b\r\nc|d\r\n"), 0);
    QMenu* menu = e.window.rulesMenu();
    const QList<QAction*> actions = menu->actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions[actions.size() - 2]->text(), QStringLiteral("отмена (esc)"));
    EXPECT_EQ(actions.back()->text(), QStringLiteral("готово (ctrl+enter)"));

    // The range of 5 covers "a|b" and its line break, so only the first line is mirrored.
    // Mirroring everything then turns that line back and swaps the second for the first time.
    tools::ui::setEditorSelection(e.rules(), {0, 5});
    OperatorsEditor::menuItem(menu, QStringLiteral("отразить выделенное"))->trigger();
    EXPECT_EQ(e.rules()->text(), QStringLiteral("b|a\r\nc|d\r\n"));
    OperatorsEditor::menuItem(menu, QStringLiteral("отразить все"))->trigger();
    EXPECT_EQ(e.rules()->text(), QStringLiteral("a|b\r\nd|c\r\n"));

    QAction* ifHas = OperatorsEditor::menuItem(
        menu,
        QStringLiteral("{ifhas}подстрока{then}сработает, если подстрока содержится в тексте{else}сработает, "
                       "если подстроки нет в тексте"));
    ASSERT_NE(ifHas, nullptr);
    // Three units select "a|b" without its line break, so the selected rule moves behind {then}
    // and the closing {else} stays on the same line.
    tools::ui::setEditorSelection(e.rules(), {0, 3});
    ifHas->trigger();
    EXPECT_EQ(e.rules()->text(), QStringLiteral("{ifhas}{anytext}{then}a|b{else}\r\nd|c\r\n"));
}

TEST(RuleEditorOperators, TopBarMenusInsertAndHelpItemsAskForTheirTopic) {
    OperatorsEditor e;
    QSignalSpy help(e.window.operators(), &RuleEditorOperators::helpRequested);
    e.setRules(QStringLiteral("a|b"), 0);
    QAction* json = e.window.operators()->buttonAction(QStringLiteral("JSON"));
    ASSERT_NE(json, nullptr);
    ASSERT_NE(json->menu(), nullptr);
    // The caret is at 0, but the construction goes on a line of its own after "a|b" and does not
    // split the rule.
    OperatorsEditor::menuItem(json->menu(),
                              QStringLiteral("вставить конструкцию [JSON] с параметром {path} для парсинга "
                                             "указанного элемента"))
        ->trigger();
    EXPECT_EQ(e.rules()->text(),
              QStringLiteral("a|b\r\n[JSON]{path}{/path}{start}{/start}{end}{/end}|[MARKER]{res}[/MARKER]"));
    OperatorsEditor::menuItem(json->menu(), QStringLiteral("справка"))->trigger();
    ASSERT_EQ(help.count(), 1);
    EXPECT_EQ(help[0][0].toString(), QStringLiteral("json"));
}

TEST(RuleEditorOperators, LoadFromFileAppendsThePickedFile) {
    OperatorsEditor e;
    QString picked;
    // The picker captures the variable by reference, so the test changes its answer between the
    // two triggers. An empty path stands for a cancelled choice and must leave the rules alone.
    e.window.operators()->setRuleFilePicker([&picked] { return picked; });
    e.setRules(QStringLiteral("a|b"), 1);
    QAction* second = e.window.operators()->buttonAction(QStringLiteral("доп. 2"));
    ASSERT_NE(second, nullptr);
    QAction* load = OperatorsEditor::menuItem(
        second->menu(),
        QStringLiteral("[LOADFROMFILE] (загрузка правил поиск-замены из UTF8 текстового файла на диске)"));
    ASSERT_NE(load, nullptr);
    load->trigger(); // cancelled
    EXPECT_EQ(e.rules()->text(), QStringLiteral("a|b"));
    picked = QStringLiteral("/home/u/правила.txt");
    load->trigger();
    EXPECT_EQ(e.rules()->text(), QStringLiteral("a|b\r\n[LOADFROMFILE]:/home/u/правила.txt"));
}

TEST(RuleEditorOperators, LongHintsFollowTheHintsButton) {
    OperatorsEditor e;
    QAction* skip = e.window.operators()->buttonAction(QStringLiteral("{skip}"));
    ASSERT_NE(skip, nullptr);
    EXPECT_TRUE(
        skip->toolTip().startsWith(QStringLiteral("вставить оператор {skip} на место выделенного текста")));
    EXPECT_TRUE(skip->toolTip().contains(QStringLiteral("<b>{skip}</b>|{skip}")));
    QWidget* button = e.window.operatorBar()->widgetForAction(skip);
    ASSERT_NE(button, nullptr);
    // The text of the tooltip that a hover over the button leaves (a marker stays when it shows none).
    auto showTip = [button] {
        // The marker is put up first so that "no tooltip shown" can be told from "tooltip shown":
        // a hover that shows nothing leaves the marker's text in place.
        const QPoint at = button->mapToGlobal(QPoint(2, 2));
        QToolTip::showText(at, QStringLiteral("marker"));
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), at);
        QApplication::sendEvent(button, &help);
        return QToolTip::text();
    };
    EXPECT_EQ(showTip(), skip->toolTip());
    QTest::keyClick(&e.window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(skip->toolTip().contains(QStringLiteral("вставить")));
    EXPECT_EQ(showTip(), QStringLiteral("marker"));
    QToolTip::hideText();
    // The top bar keeps its hints.
    EXPECT_FALSE(e.window.operators()->buttonAction(QStringLiteral("LINEMODE"))->toolTip().isEmpty());
}

TEST(RuleEditorOperators, OutlineSelectsNodesAndGivesWayToARun) {
    OperatorsEditor e;
    const QString json = QStringLiteral(R"({"a": {"b": [1, 2]}, "c": "x"})");
    e.window.inputPane()->setText(json);
    e.window.outlineAction()->trigger();
    ASSERT_TRUE(e.window.outlineShown());
    EXPECT_TRUE(e.window.resultPane()->isHidden());
    EXPECT_TRUE(e.window.outlineAction()->isChecked());

    JsonOutlinePanel* panel = e.window.outlinePanel();
    QTreeView* tree = panel->tree();
    const QModelIndex root = panel->model()->index(0, 0);
    EXPECT_TRUE(tree->isExpanded(root));
    const QModelIndex a = panel->model()->index(0, 0, root);
    EXPECT_EQ(a.data().toString(), QStringLiteral("{ a }"));
    tree->setCurrentIndex(a);
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // tree. In the JSON the brace is at 0, the quote at 1 and the name "a" at 2, hence the
    // selection {2, 1}.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(a).center());
    EXPECT_EQ(tools::ui::editorSelection(e.window.inputPane()), (TextSelection{2, 1}));

    QMenu* menu = panel->treeMenu();
    QStringList captions;
    for (QAction* act : menu->actions())
        captions << act->text();
    // Node "a" holds one child, "b". Its index of 1 is also the number passed to nodeClicked()
    // below.
    EXPECT_TRUE(captions.contains(QStringLiteral("содержит элементов: 1")));
    EXPECT_TRUE(captions.contains(QStringLiteral("абсолютный индекс: 1")));

    // The input shortened after the outline was built: the old range is cut to the text.
    e.window.inputPane()->setText(QStringLiteral("{\""));
    // The signal is emitted by hand while the outline still describes the longer JSON. The node's
    // range {2, 1} starts right at the end of the two remaining characters, so its length is cut
    // to 0.
    emit panel->nodeClicked(1);
    EXPECT_EQ(tools::ui::editorSelection(e.window.inputPane()), (TextSelection{2, 0}));

    // Refreshing reads the shortened input, and the broken JSON leaves a root without children.
    panel->refreshAction()->trigger();
    EXPECT_EQ(panel->model()->rowCount(), 1);
    EXPECT_EQ(panel->model()->rowCount(panel->model()->index(0, 0)), 0);

    // A run needs the result pane, so it closes the outline and unchecks its action.
    e.window.runAll();
    EXPECT_FALSE(e.window.outlineShown());
    EXPECT_FALSE(e.window.resultPane()->isHidden());
    EXPECT_FALSE(e.window.outlineAction()->isChecked());
}

TEST(RuleEditorOperators, AnEmptyOutlineShowsNotAvailable) {
    OperatorsEditor e;
    // No input was set, so the model has no root row, and the menu must cope without a node to
    // describe.
    e.window.ShowTreeView1Panel();
    JsonOutlinePanel* panel = e.window.outlinePanel();
    EXPECT_EQ(panel->model()->rowCount(), 0);
    QStringList captions;
    for (QAction* act : panel->treeMenu()->actions())
        captions << act->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("содержит элементов: N/A")));
    EXPECT_TRUE(captions.contains(QStringLiteral("абсолютный индекс: N/A")));
    panel->closeAction()->trigger();
    EXPECT_FALSE(e.window.outlineShown());
}

} // namespace
