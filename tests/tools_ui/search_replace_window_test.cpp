#include "tools/ui/search_replace_window.h"
#include "workspace_fixture.h"

#include "app/ui/sheet_page.h"
#include "project/program_session.h"
#include "shown_main_window.h"
#include "tools/ui/rule_editor_window.h"
#include "tools/ui/rule_set_page.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

using namespace gridora;
using tools::RuleSet;
using tools::RuleSetAxis;
using tools::SearchReplaceSettings;
using tools::ui::RuleSetPage;
using tools::ui::SearchReplaceWindow;

namespace {

TEST(SearchReplaceWindow, RulesOfSetTwoRunOnTheLoadedTableAndUndo) {
    ShownMainWindow w;
    w.load({{"Название", "Цвет"}, {"Футболка", "Красный"}, {"Кепка", "синий"}, {"Шарф", "красный"}});
    w.window.activePage()->loadeditcelltext();
    w.tool->windowAction()->trigger();
    SearchReplaceWindow* window = w.tool->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" Функция поиск-замены"));

    window->setCurrentSet(1);
    RuleSetPage* set2 = window->page(1);
    set2->rulesField()->setFocus();
    set2->rulesField()->insertPlainText(QStringLiteral("красный|red"));
    set2->listField()->setText(QStringLiteral("2"));
    EXPECT_EQ(set2->startSpin()->value(), 2);
    EXPECT_FALSE(window->stopButton()->isEnabled());

    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    EXPECT_EQ(window->statusText(), QStringLiteral(" Затронуто ячеек: 2"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 2), QStringLiteral("red"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 3), QStringLiteral("синий"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 4), QStringLiteral("red"));
    EXPECT_EQ(w.grid().cellAtColRow(1, 1), QStringLiteral("Название"));
    EXPECT_TRUE(w.ws().activeSheet()->modified());
    // Idle again: the run button, the stop button, the cell editor.
    EXPECT_TRUE(window->runButton()->isEnabled());
    EXPECT_FALSE(window->stopButton()->isEnabled());
    EXPECT_TRUE(w.window.activePage()->editor()->isEnabled());
    EXPECT_EQ(window->gauge()->value(), 0);

    ASSERT_TRUE(w.window.undoAction()->isEnabled());
    w.window.undoAction()->trigger();
    EXPECT_EQ(w.grid().cellAtColRow(2, 2), QStringLiteral("Красный"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 4), QStringLiteral("красный"));
}

TEST(SearchReplaceWindow, CaseBoxAndRowModeComeFromTheSelectedSet) {
    ShownMainWindow w;
    w.load({{"a", "A", "a"}, {"A", "a"}});
    w.tool->showWindow();
    SearchReplaceWindow* window = w.tool->window();
    window->setCurrentSet(4);
    RuleSetPage* set5 = window->page(4);
    set5->rulesField()->setPlainText(QStringLiteral("a|b"));
    set5->rowsButton()->setChecked(true);
    set5->caseBox()->setChecked(true);
    set5->listField()->setText(QStringLiteral("1"));
    set5->startSpin()->setValue(1);
    const auto outcome = window->runCurrentSet();
    EXPECT_EQ(outcome.changedCells, 2);
    EXPECT_EQ(w.grid().rowTexts(1), (QStringList{"b", "A", "b"}));
    EXPECT_EQ(w.grid().rowTexts(2), (QStringList{"A", "a"}));
}

TEST(SearchReplaceWindow, AnEmptyListChangesNothingAndSaysZero) {
    ShownMainWindow w;
    w.load({{"a"}});
    w.tool->showWindow();
    SearchReplaceWindow* window = w.tool->window();
    window->page(0)->rulesField()->setPlainText(QStringLiteral("a|b"));
    window->page(0)->listField()->setText(QStringLiteral("x"));
    window->runCurrentSet();
    EXPECT_EQ(window->statusText(), QStringLiteral(" Затронуто ячеек: 0"));
    EXPECT_FALSE(w.ws().activeSheet()->undoAvailable());
    EXPECT_FALSE(w.ws().activeSheet()->modified());
}

TEST(SearchReplaceWindow, PlusAndMinusStepASingleNumberWithinItsBounds) {
    ShownMainWindow w;
    w.tool->showWindow();
    RuleSetPage* page = w.tool->window()->page(2);
    struct Step {
        const char* before;
        bool plus;
        const char* after;
    };
    for (const Step& s : {Step{"2,5", true, "2,5"}, Step{"7777777", true, "7777777"}, Step{"0", false, "0"},
                          Step{"4", true, "5"}, Step{"4", false, "3"}}) {
        page->listField()->setText(QString::fromUtf8(s.before));
        (s.plus ? page->plusButton() : page->minusButton())->click();
        EXPECT_EQ(page->listField()->text(), QString::fromUtf8(s.after)) << s.before;
    }
}

TEST(SearchReplaceWindow, SetOneAddsCommonConstructionsAsLines) {
    ShownMainWindow w;
    w.tool->showWindow();
    RuleSetPage* set1 = w.tool->window()->page(0);
    ASSERT_NE(set1->constructionsMenu(), nullptr);
    EXPECT_EQ(w.tool->window()->page(1)->constructionsMenu(), nullptr);
    const QList<QAction*> items = set1->constructionsMenu()->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[2]->text(), QStringLiteral("Поднять регистр всех букв"));
    items[2]->trigger();
    EXPECT_EQ(set1->rules(), QStringLiteral("{case_up}"));
    items[4]->trigger();
    EXPECT_EQ(set1->rules(), QStringLiteral("{case_up}\r\n{case_fix}"));
}

TEST(SearchReplaceWindow, SetsTravelThroughProjectFilesBeforeAndAfterTheWindowExists) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    const QString project = dir.filePath(QStringLiteral("p.gproj"));
    SearchReplaceSettings saved;
    saved.sets[0].rules = QStringLiteral("a|b\r\nc|d");
    saved.sets[2].axis = RuleSetAxis::Rows;
    saved.sets[2].listText = QStringLiteral("1-3,7");
    saved.sets[3].matchCase = true;
    saved.sets[4].startValue = 5;
    {
        app::ui::MainWindow window{dir.path(), &notifier};
        tools::ui::SearchReplaceTool tool(window);
        tool.setSettings(saved);
        ASSERT_TRUE(window.session().projectFiles().SavePROjectToAFile(project));
    }
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* item : {"<F12_RB1>2</F12_RB1>", "<F12_RB35>1</F12_RB35>", "<F12_SPIN5>1-3,7</F12_SPIN5>",
                             "<F12_SPIN10>5</F12_SPIN10>", "<F12_CHCK2>1</F12_CHCK2>",
                             "<F12_CHCK3>0</F12_CHCK3>", "<F12_MEMO2>a|b\r\nc|d</F12_MEMO2>"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(item))) << item;

    app::ui::MainWindow window{dir.path(), &notifier};
    tools::ui::SearchReplaceTool tool(window);
    EXPECT_EQ(tool.window(), nullptr);
    ASSERT_TRUE(window.session().projectFiles().LoadPROjectFromAFile(project));
    EXPECT_EQ(tool.settings(), saved);
    tool.showWindow();
    EXPECT_EQ(tool.window()->settings(), saved);
    EXPECT_TRUE(tool.window()->page(2)->rowsButton()->isChecked());
}

TEST(SearchReplaceWindow, TheAutomatorRunsASetAndClosesTheWindow) {
    ShownMainWindow w;
    w.load({{"h"}, {"x"}});
    SearchReplaceSettings s;
    s.sets[3].rules = QStringLiteral("x|y");
    w.tool->setSettings(s);
    const auto outcome = w.tool->runSet(3);
    EXPECT_EQ(outcome.changedCells, 1);
    EXPECT_EQ(w.grid().cellAtColRow(1, 2), QStringLiteral("y"));
    EXPECT_FALSE(w.tool->window()->isVisible());
    EXPECT_EQ(w.tool->window()->currentSet(), 3);
}

TEST(SearchReplaceWindow, TheEditorIconOpensTheSetInTheRuleEditorAndDoneWritesItBack) {
    ShownMainWindow w;
    w.tool->showWindow();
    SearchReplaceWindow* window = w.tool->window();
    window->page(1)->setRules(QStringLiteral("a|b"));
    EXPECT_EQ(window->page(1)->editorButton()->toolTip(), QStringLiteral("открыть редактор поиск-замены"));
    EXPECT_EQ(window->page(0)->editorButton()->toolTip(), QStringLiteral("Открыть редактор поиск-замены"));
    window->page(1)->editorButton()->click();
    tools::ui::RuleEditorWindow* editor = window->ruleEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->source(), 2);
    EXPECT_EQ(editor->rulesEdit()->text(), QStringLiteral("a|b"));
    editor->rulesEdit()->append(QStringLiteral("\r\nc|d"));
    editor->done();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(w.notifier.messages.isEmpty());
    EXPECT_EQ(window->page(1)->rules(), QStringLiteral("a|b\r\nc|d"));
    const QTextCursor caret = window->page(1)->rulesField()->textCursor();
    EXPECT_TRUE(caret.atEnd());
}

} // namespace
