/*
 * Runs sets of search-and-replace rules from their tool window on a real main window, and checks
 * the table, the messages, the gauge and the buttons around each run. A case fills a page's rules,
 * its list of columns or rows and its start value, then starts the current set by the run button
 * or by runCurrentSet(); both return only when the run is over, so what happens during a run is
 * observed from timers and signals. The workspace announces writes through tableAboutToChange, and
 * the window's status line shows the same end message as the main window. Other cases cover
 * project files, the rule editor, help pages and shortcuts. Pages are indexed from zero, table
 * cells from one.
 */
#include "tools/ui/search_replace_window.h"
#include "workspace_fixture.h"

#include "app/ui/file_commands_ui.h"
#include "app/ui/run_controls.h"
#include "app/ui/sheet_page.h"
#include "app/ui/text_pane_zoom.h"
#include "listed_columns_stop.h"
#include "log_capture.h"
#include "project/program_session.h"
#include "scripted_random.h"
#include "settings_item_text.h"
#include "shown_main_window.h"
#include "test_time.h"
#include "text/random_source.h"
#include "tools/rule_operator_catalog.h"
#include "tools/ui/rule_editor_window.h"
#include "tools/ui/rule_set_page.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <Qsci/qsciscintilla.h>
#include <cmath>
#include <functional>
#include <new>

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

    // A run takes the set that is current, so the page filled in below has to be the selected one;
    // index 1 is set two.
    window->setCurrentSet(1);
    RuleSetPage* set2 = window->page(1);
    set2->rulesField()->setFocus();
    set2->rulesField()->insertPlainText(QStringLiteral("красный|red"));
    set2->listField()->setText(QStringLiteral("2"));
    // The preset start of 2 keeps the header in row 1 out of the run.
    EXPECT_EQ(set2->startSpin()->value(), 2);
    EXPECT_FALSE(window->stopButton()->isEnabled());

    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    // Two cells, because without the case box the rule "красный" also matches "Красный" in row 2,
    // besides "красный" in row 4.
    EXPECT_EQ(window->statusText(), QStringLiteral("Готово. Изменено ячеек: 2"));
    EXPECT_EQ(w.window.runEndMessage(), window->statusText());
    EXPECT_EQ(w.grid().cellAtColRow(2, 2), QStringLiteral("red"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 3), QStringLiteral("синий"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 4), QStringLiteral("red"));
    EXPECT_EQ(w.grid().cellAtColRow(1, 1), QStringLiteral("Название"));
    EXPECT_TRUE(w.ws().activeSheet()->modified());
    // Idle again: the run button, the stop button, the cell editor; the gauge full, as every cell was gone
    // through.
    EXPECT_TRUE(window->runButton()->isEnabled());
    EXPECT_FALSE(window->stopButton()->isEnabled());
    EXPECT_TRUE(w.window.activePage()->editor()->isEnabled());
    EXPECT_EQ(window->gauge()->value(), 100);

    ASSERT_TRUE(w.window.undoAction()->isEnabled());
    // One undo brings back both cells, so the whole run is a single undo step.
    w.window.undoAction()->trigger();
    EXPECT_EQ(w.grid().cellAtColRow(2, 2), QStringLiteral("Красный"));
    EXPECT_EQ(w.grid().cellAtColRow(2, 4), QStringLiteral("красный"));
    // The end-of-run message went with the run it told of, in both places, and the gauge with it.
    EXPECT_EQ(w.window.runEndMessage(), QString());
    EXPECT_EQ(window->statusText(), QString());
    EXPECT_EQ(window->gauge()->value(), 0);
}

// In row mode the two fields swap their meaning: the list names rows and the start value counts
// columns. With list "1" and start 1 the run visits row 1 from its first cell; the case box keeps
// "A" there, so columns 1 and 3 change, and row 2 is not listed.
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
    // "x" names no column, so the run has no cells to visit. It still ends as a normal run with a
    // message, but leaves neither an undo step nor a modified mark behind.
    window->page(0)->listField()->setText(QStringLiteral("x"));
    window->runCurrentSet();
    EXPECT_EQ(window->statusText(), QStringLiteral("Готово. Таблица не изменена"));
    EXPECT_FALSE(w.ws().activeSheet()->undoAvailable());
    EXPECT_FALSE(w.ws().activeSheet()->modified());
}

TEST(SearchReplaceWindow, ARunThatFailsInsideAnOperatorIsLoggedAndSaysSoInTheStatusLine) {
    ShownMainWindow w;
    w.load({{"Цвет"}, {"синий"}, {"красный"}, {"синий"}});
    w.tool->showWindow();
    SearchReplaceWindow* window = w.tool->window();
    // The rules are lines parted by CR LF. Only the second holds an operator that needs a random
    // choice, and it is the rule for the cell in row 3.
    window->page(0)->rulesField()->setPlainText(
        QStringLiteral("синий|blue\r\nкрасный|[RANDOMWORD]red|rot[/RANDOMWORD]"));
    int asked = 0; // every cell asks for its random choice; the second one fails
    FailingRandom failing([&asked] {
        if (++asked == 2)
            throw std::bad_alloc();
    });
    // Declared after the failing source so that it is destroyed first: the replaced source is put
    // out of use while the object it refers to still exists. The log capture likewise has to be in
    // place before the run starts.
    text::ScopedSystemRandom scope(failing);
    LogCapture log;

    const tools::RuleSetOutcome outcome = window->runCurrentSet();
    EXPECT_TRUE(outcome.failed);
    // Rows 2 to 4 give three cells and the failure comes at the second, so one of three is done,
    // which is 33 %. The exception does not leave runCurrentSet(); it ends up in the outcome, this
    // message and one log warning.
    EXPECT_EQ(window->statusText(),
              QStringLiteral("Прервано из-за ошибки на 33 %. Изменено ячеек: 1. Пройдено ячеек: 1 из 3; "
                             "пройдены: столбец 1 — строка 2"));
    EXPECT_EQ(w.grid().cellAtColRow(1, 2), QStringLiteral("blue")); // the cell done before the failure stays
    EXPECT_EQ(w.grid().cellAtColRow(1, 3), QStringLiteral("красный"));
    EXPECT_TRUE(w.ws().activeSheet()->modified());
    const QStringList warnings = log.warnings("gridora.tools");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("bad_alloc"))) << warnings[0].toStdString();
    EXPECT_TRUE(window->runButton()->isEnabled());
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
    // "2,5" is no single number and stays as it is; 7777777 does not go up and 0 does not go down,
    // being the ends of the range; 4 moves by one either way. The text is set anew for each step,
    // so the steps do not depend on one another.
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
    // The second construction goes on a line of its own, while the first, added to an empty set,
    // got no line break before it. rules() joins lines with CR LF, the form the runs and the
    // project file use.
    EXPECT_EQ(set1->rules(), QStringLiteral("{case_up}\r\n{case_fix}"));
}

TEST(SearchReplaceWindow, SetsTravelThroughProjectFilesBeforeAndAfterTheWindowExists) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    const QString project = dir.filePath(QStringLiteral("p.gproj"));
    SearchReplaceSettings saved;
    // The fields set here differ from set to set, so a value stored under the wrong set shows up
    // in the comparison with the loaded settings.
    saved.sets[0].rules = QStringLiteral("a|b\r\nc|d");
    saved.sets[2].axis = RuleSetAxis::Rows;
    saved.sets[2].listText = QStringLiteral("1-3,7");
    saved.sets[3].matchCase = true;
    saved.sets[4].startValue = 5;
    {
        // Lives only in this block, so the window and tool that saved are gone before a second
        // pair loads the file. The tool's window is not opened here: the settings are saved from
        // the tool itself.
        app::ui::MainWindow window{dir.path(), &notifier};
        tools::ui::SearchReplaceTool tool(window);
        tool.setSettings(saved);
        ASSERT_TRUE(window.session().projectFiles().SavePROjectToAFile(project));
    }
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The numbers in the tags do not equal the index of a set: the rules of sets[0] are under
    // F12_MEMO2, the list of sets[2] under F12_SPIN5 and the start value of sets[4] under
    // F12_SPIN10. A renamed tag fails here even if saving and loading still agree with each other.
    for (const char* item : {"<F12_RB1>2</F12_RB1>", "<F12_RB35>1</F12_RB35>", "<F12_SPIN5>1-3,7</F12_SPIN5>",
                             "<F12_SPIN10>5</F12_SPIN10>", "<F12_CHCK2>1</F12_CHCK2>",
                             "<F12_CHCK3>0</F12_CHCK3>", "<F12_MEMO2>a|b\r\nc|d</F12_MEMO2>"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(item))) << item;

    app::ui::MainWindow window{dir.path(), &notifier};
    tools::ui::SearchReplaceTool tool(window);
    // Loading happens while the tool has no window, so the tool has to hold the settings and hand
    // them to the window when showWindow() makes it.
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
    // Only the rules are given; the list and the start value keep their defaults, which have to
    // cover column 1, row 2 for the one change expected below.
    s.sets[3].rules = QStringLiteral("x|y");
    w.tool->setSettings(s);
    const auto outcome = w.tool->runSet(3);
    EXPECT_EQ(outcome.changedCells, 1);
    EXPECT_EQ(w.grid().cellAtColRow(1, 2), QStringLiteral("y"));
    // The window object still exists after the run, only hidden, and keeps the set that was run as
    // its current one.
    EXPECT_FALSE(w.tool->window()->isVisible());
    EXPECT_EQ(w.tool->window()->currentSet(), 3);
}

// The sets are kept from one opening of the window to the next, and each opening starts the undo history
// of their texts: Ctrl+Z pressed more often than there was typing stops at the text the opening showed,
// never at an empty set or the text of an earlier opening.
TEST(SearchReplaceWindow, EachOpeningStartsTheUndoHistoryOfTheSetsTexts) {
    // The two fields are of different widget classes, so each case brings a function that picks
    // its field from a page, and the test body works on a plain QWidget.
    const struct {
        const char* name;
        std::function<QWidget*(RuleSetPage&)> field;
    } cases[] = {
        {"the rules of a set", [](RuleSetPage& page) -> QWidget* { return page.rulesField(); }},
        {"the list of a set", [](RuleSetPage& page) -> QWidget* { return page.listField(); }},
    };
    // QLineEdit and QPlainTextEdit share no function for reading their text. The cast in the last
    // line relies on the cases returning no third kind of widget.
    const auto textOf = [](QWidget* field) {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->text();
        return static_cast<QPlainTextEdit*>(field)->toPlainText();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownMainWindow w;
        w.tool->showWindow();
        SearchReplaceWindow* window = w.tool->window();
        window->setCurrentSet(1);
        QWidget* field = c.field(*window->page(1));
        // Typed key by key, because that is what fills the field's undo history; text set by a
        // call would leave nothing to carry over to the next opening.
        QTest::keyClicks(field, QStringLiteral("a|b"));
        // Kept as a whole rather than assumed to be "a|b", since a field may hold preset text
        // before the typing.
        const QString atOpening = textOf(field);
        ASSERT_TRUE(atOpening.endsWith(QStringLiteral("a|b")));
        window->close();
        ASSERT_FALSE(window->isVisible());
        // Shows the same window again: `field` was taken before the close and is used after it, so
        // closing must hide the window and not destroy its pages.
        w.tool->showWindow();
        ASSERT_TRUE(window->isVisible());
        QTest::keyClicks(field, QStringLiteral("X"));
        ASSERT_EQ(textOf(field), atOpening + QStringLiteral("X"));
        // One press takes back the "X". The other two would go on into the typing of "a|b" if the
        // history of the first opening were still there.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(textOf(field), atOpening);
    }
}

TEST(SearchReplaceWindow, TheEditorIconOpensTheSetInTheRuleEditorAndDoneWritesItBack) {
    ShownMainWindow w;
    w.tool->showWindow();
    SearchReplaceWindow* window = w.tool->window();
    window->page(1)->setRules(QStringLiteral("a|b"));
    // The tooltips of set two and set one differ in the case of their first letter, and each is
    // checked in its own form.
    EXPECT_EQ(window->page(1)->editorButton()->toolTip(), QStringLiteral("открыть редактор поиск-замены"));
    EXPECT_EQ(window->page(0)->editorButton()->toolTip(), QStringLiteral("Открыть редактор поиск-замены"));
    window->page(1)->editorButton()->click();
    tools::ui::RuleEditorWindow* editor = window->ruleEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    // The editor counts sets from one: the page with index 1 is source 2, and this number tells
    // done() where the text goes back.
    EXPECT_EQ(editor->source(), 2);
    EXPECT_EQ(editor->rulesEdit()->text(), QStringLiteral("a|b"));
    editor->rulesEdit()->append(QStringLiteral("\r\nc|d"));
    editor->done();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(w.notifier.messages.isEmpty());
    EXPECT_EQ(window->page(1)->rules(), QStringLiteral("a|b\r\nc|d"));
    // Writing back replaces the whole text of the field; the caret is expected behind the last
    // rule and not at the start.
    const QTextCursor caret = window->page(1)->rulesField()->textCursor();
    EXPECT_TRUE(caret.atEnd());
}

} // namespace

namespace {

// Takes the place of the main window's URL opener, so help pages are recorded and no browser
// starts. Returning true reports the page as opened. The opener keeps a pointer to this object, so
// the recorder must not be copied or moved, and no help may be opened after it is gone.
struct HelpRecorder {
    QList<QUrl> opened;
    explicit HelpRecorder(app::ui::MainWindow& window) {
        window.setUrlOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }
    // The file name without folder or section, or an empty string if nothing was opened, the
    // address is not local or the file does not exist. A match with a page name therefore also
    // shows that the page is on disk.
    QString lastPage() const {
        if (opened.isEmpty() || !opened.last().isLocalFile() ||
            !QFileInfo(opened.last().toLocalFile()).isFile())
            return QString();
        return QFileInfo(opened.last().toLocalFile()).fileName();
    }
};

} // namespace

TEST(SearchReplaceWindow, TheWindowAndTheRuleEditorAreToolWindowsOfTheMainWindow) {
    ShownMainWindow w;
    w.tool->showWindow();
    SearchReplaceWindow* window = w.tool->window();
    EXPECT_EQ(window->parentWidget(), &w.window);
    EXPECT_EQ(window->windowType(), Qt::Dialog);
    // The native handle exists only once a window has been shown, which is why showWindow() and
    // the click on the editor icon come first. The transient parent is what the window system goes
    // by, apart from the widget parent.
    EXPECT_EQ(window->windowHandle()->transientParent(), w.window.windowHandle());
    window->page(0)->editorButton()->click();
    tools::ui::RuleEditorWindow* editor = window->ruleEditor();
    ASSERT_NE(editor, nullptr);
    // The rule editor belongs to the main window as well, not to the search window whose icon
    // opened it.
    EXPECT_EQ(editor->parentWidget(), &w.window);
    EXPECT_EQ(editor->windowType(), Qt::Dialog);
    EXPECT_EQ(editor->windowHandle()->transientParent(), w.window.windowHandle());
}

TEST(SearchReplaceWindow, HelpButtonsOpenTheProgramsOwnPages) {
    ShownMainWindow w;
    HelpRecorder help(w.window);
    w.tool->showWindow();
    SearchReplaceWindow* window = w.tool->window();
    auto* button = window->findChild<QPushButton*>(QStringLiteral("helpButton"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(help.lastPage(), QStringLiteral("search_replace.html"));

    window->page(0)->editorButton()->click();
    // The action is looked up by its caption in the operator bar; if several share it, the last
    // one is used.
    QAction* ruleHelp = nullptr;
    for (QAction* a : window->ruleEditor()->operatorBar()->actions())
        if (a->text() == QStringLiteral("справка"))
            ruleHelp = a;
    ASSERT_NE(ruleHelp, nullptr);
    ruleHelp->trigger();
    EXPECT_EQ(help.lastPage(), QStringLiteral("rule_language.html"));
    EXPECT_EQ(help.opened.size(), 2);
    EXPECT_TRUE(w.notifier.messages.isEmpty());
}

TEST(SearchReplaceWindow, TheRuleEditorAndTheBenchOpenReadableAndShareTheKeptZoom) {
    ShownMainWindow w;
    // The zoom is read in before the tool window and the editor are made, so the panes have to
    // take up a value kept from earlier and not a later change.
    ASSERT_TRUE(w.window.session().optionItems().readText(
        settingsItemText(app::ui::TextPaneZoom::kSettingTag, QStringLiteral("2"))));
    w.tool->showWindow();
    w.tool->window()->page(0)->editorButton()->click();
    tools::ui::RuleEditorWindow* editor = w.tool->window()->ruleEditor();
    const int normal = qRound(QApplication::font().pointSizeF());
    // Size and zoom are separate in Scintilla: the style keeps the application's font size and the
    // zoom is added to it when drawing. Both are checked, as a larger style size with no zoom
    // could look the same.
    for (QsciScintilla* pane : {editor->rulesEdit(), editor->inputPane(), editor->resultPane()}) {
        EXPECT_EQ(pane->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT),
                  normal);
        EXPECT_EQ(pane->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 2);
    }
    // The bench's HTML colouring keeps the size in every style.
    editor->inputPane()->setText(QStringLiteral("<p class=\"x\">текст</p>"));
    for (int style : {1, 3, 5, 0})
        EXPECT_EQ(editor->inputPane()->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, style), normal)
            << style;
    // A zoom in one pane goes to the others: 2 becomes 3 in the rules pane and in the main
    // window's cell editor too.
    editor->inputPane()->zoomIn(1);
    EXPECT_EQ(editor->rulesEdit()->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 3);
    EXPECT_EQ(w.window.activePage()->editor()->SendScintilla(QsciScintillaBase::SCI_GETZOOM), 3);
}

TEST(SearchReplaceWindow, CtrlSAndCtrlOFromTheWindowRunTheMainWindowsCommands) {
    ShownMainWindow w;
    w.load({{"a", "b"}, {"1", "2"}});
    w.ws().markModified(w.ws().activeIndex());
    int saveAsks = 0;
    int openAsks = 0;
    // Stands in for the file dialog, which would otherwise wait for a user. The empty name, like
    // the empty list below, is the answer of a cancelled dialog; only the number of askings counts
    // here.
    w.window.fileCommands().chooseFileToSave = [&](const QString&) {
        ++saveAsks;
        return QString();
    };
    w.window.fileCommands().chooseFilesToOpen = [&] {
        ++openAsks;
        return QStringList();
    };
    w.tool->showWindow();
    SearchReplaceWindow* window = w.tool->window();
    // Shortcuts are handed out by the active window, so keys sent before the window is active
    // could go unanswered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, kEventWaitMs));
    QPlainTextEdit* rules = window->page(0)->rulesField();
    rules->setFocus();
    QTest::keyClick(rules, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saveAsks, 1);
    QTest::keyClick(rules, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(openAsks, 1);
    // Neither shortcut may leave a character in the rules field that had the focus.
    EXPECT_TRUE(rules->toPlainText().isEmpty());
}

TEST(SearchReplaceWindow, KeysTheRuleEditorUsesItselfStayInIt) {
    ShownMainWindow w;
    w.tool->showWindow();
    w.tool->window()->page(0)->editorButton()->click();
    tools::ui::RuleEditorWindow* editor = w.tool->window()->ruleEditor();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == editor; }, kEventWaitMs));
    editor->rulesEdit()->setFocus();
    // Ctrl+F searches the rule editor's panes; the main window's search strip stays hidden.
    QTest::keyClick(editor->rulesEdit(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(w.tool->searchBar()->isVisible());
    // Ctrl+D is the editor's own (a copy of the line), not the main window's column search.
    editor->rulesEdit()->setText(QStringLiteral("a|b"));
    QTest::keyClick(editor->rulesEdit(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(editor->rulesEdit()->text(), QStringLiteral("a|b\r\na|b"));
    EXPECT_FALSE(w.tool->searchBar()->isVisible());
    // Ctrl+S is not the editor's: the main window saves.
    int saveAsks = 0;
    // The empty answer cancels the saving, so the count shows that the command arrived without a
    // file being written.
    w.window.fileCommands().chooseFileToSave = [&](const QString&) {
        ++saveAsks;
        return QString();
    };
    w.ws().markModified(w.ws().activeIndex());
    QTest::keyClick(editor->rulesEdit(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saveAsks, 1);
    EXPECT_EQ(editor->rulesEdit()->text(), QStringLiteral("a|b\r\na|b"));
}

TEST(SearchReplaceWindow, EveryHelpItemOfTheRuleEditorOpensTheRuleLanguagePageAtItsSection) {
    ShownMainWindow w;
    HelpRecorder help(w.window);
    w.tool->showWindow();
    w.tool->window()->page(0)->editorButton()->click();
    tools::ui::RuleEditorWindow* editor = w.tool->window()->ruleEditor();
    // The help items' captions, as the editor's menus hold them.
    QSet<QString> helpCaptions;
    // Submenus nest, so the function calls itself through its own name, which needs std::function
    // here. It captures by reference and only gathers captions; equal captions from different
    // menus fall together in the set.
    std::function<void(const QList<tools::OperatorMenuEntry>&)> collect = [&](const auto& entries) {
        for (const tools::OperatorMenuEntry& e : entries) {
            if (e.type == tools::OperatorMenuEntry::Type::Help)
                helpCaptions.insert(e.caption);
            collect(e.entries);
        }
    };
    collect(tools::ruleEditorMenuEntries());
    collect(tools::furtherOperatorEntries(true));
    collect(tools::secondFurtherOperatorEntries());
    collect(tools::jsonOperatorEntries());
    for (const tools::OperatorButton& b : tools::topBarOperatorButtons())
        collect(b.menu);
    // With an empty set the loop below would trigger nothing and the checks inside it would never
    // run.
    ASSERT_FALSE(helpCaptions.isEmpty());

    int triggered = 0;
    for (QMenu* menu : editor->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            // An action that opens a submenu is passed over even if its caption is that of a help
            // item.
            if (action->menu() || !helpCaptions.contains(action->text()))
                continue;
            action->trigger();
            ++triggered;
            // Exactly one page per triggered item; an item that opens none would otherwise be
            // judged by the page of the item before it.
            ASSERT_EQ(help.opened.size(), triggered) << action->text().toStdString();
            EXPECT_EQ(help.lastPage(), QStringLiteral("rule_language.html")) << action->text().toStdString();
            // The section comes from the address and is then looked for in the page as an id
            // attribute, so a renamed heading in the help file fails here and not only in front of
            // a user.
            const QString section = help.opened.last().fragment();
            EXPECT_FALSE(section.isEmpty()) << action->text().toStdString();
            QFile page(help.opened.last().toLocalFile());
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            EXPECT_TRUE(page.readAll().contains(QStringLiteral("id=\"%1\"").arg(section).toUtf8()))
                << section.toStdString();
        }
    }
    // At least as many and not equal: one caption may stand in several menus, each of which is
    // triggered, while the set holds it once.
    EXPECT_GE(triggered, helpCaptions.size());
    EXPECT_TRUE(w.notifier.messages.isEmpty());
}

namespace {

// Every field of a set has a visible label that says what it holds, following the axis.
TEST(SearchReplaceWindow, EveryFieldOfASetHasAVisibleLabel) {
    ShownMainWindow w;
    w.tool->showWindow();
    RuleSetPage* set = w.tool->window()->page(0);
    auto* start = set->findChild<QLabel*>(QStringLiteral("startLabel"));
    auto* list = set->findChild<QLabel*>(QStringLiteral("listLabel"));
    ASSERT_TRUE(start && list);
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(list->isVisible());
    // The buddy ties a label to its field for keyboard access, so a label placed beside the right
    // field but tied to another one fails.
    EXPECT_EQ(start->buddy(), set->startSpin());
    EXPECT_EQ(list->buddy(), set->listField());
    EXPECT_EQ(start->text(), QStringLiteral("Начать со строки:"));
    EXPECT_EQ(list->text(), QStringLiteral("Столбцы:"));
    // The same two label objects are read again, so the texts have to change in place when the
    // axis changes.
    set->rowsButton()->setChecked(true);
    EXPECT_EQ(start->text(), QStringLiteral("Начать со столбца:"));
    EXPECT_EQ(list->text(), QStringLiteral("Строки:"));
}

// A long run shows it runs at the first turn of the event loop, ignores a second press and stops on Stop
// with the cells done so far changed and the others as they were.
TEST(SearchReplaceWindow, ARunShowsItRunsAtOnceIgnoresASecondPressAndStopsWithTheCellsDoneSoFar) {
    ShownMainWindow w;
    // Large enough that the run is still going when the timers fire and Stop is pressed.
    constexpr int kRows = 200000;
    {
        app::Grid table(3, kRows + 2);
        table.setCellAtColRow(1, 1, QStringLiteral("head"));
        for (int r = 2; r <= kRows + 1; ++r)
            table.setCellAtColRow(1, r, QStringLiteral("a"));
        putTable(w.ws(), w.ws().activeIndex(), std::move(table));
    }
    w.tool->showWindow();
    SearchReplaceWindow* window = w.tool->window();
    window->setCurrentSet(0);
    window->page(0)->rulesField()->setPlainText(QStringLiteral("a|b"));
    window->page(0)->listField()->setText(QStringLiteral("1"));
    bool turned = false;
    bool stopPressed = false;
    // The click on the run button below does not return until the run is over, so this queued call
    // is how the test gets to look at the window during the run.
    QTimer::singleShot(0, window, [&] {
        turned = true;
        EXPECT_FALSE(window->runButton()->isEnabled());
        EXPECT_TRUE(window->stopButton()->isEnabled());
        // A maximum of 0 makes QProgressBar show movement without a percentage.
        EXPECT_EQ(window->gauge()->maximum(), 0); // activity until the first percentage
        // The press meets a disabled button. The direct call after it gets past the button and has
        // to be turned away by the window itself, without the outcome of a busy tab.
        QTest::mouseClick(window->runButton(), Qt::LeftButton);
        EXPECT_FALSE(window->runCurrentSet().busy); // ignored, not refused
    });
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, window, [&] {
        // The maximum is tested as well, so a value left over from the activity display is not
        // taken for a percentage.
        if (!stopPressed && window->gauge()->maximum() == 100 && window->gauge()->value() >= 10) {
            stopPressed = true;
            QTest::mouseClick(window->stopButton(), Qt::LeftButton);
        }
    });
    stopper.start(0);
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    stopper.stop();
    ASSERT_TRUE(turned);
    ASSERT_TRUE(stopPressed);
    // Becomes the first row not replaced: if rows 2 to 11 hold "b" it ends at 12, and 12 - 2 = 10
    // cells are done. The loop after it checks that no changed cell lies beyond that row, so the
    // done part has no gaps.
    int done = 2;
    while (done <= kRows + 1 && w.grid().cellAtColRow(1, done) == QStringLiteral("b"))
        ++done;
    EXPECT_GT(done, 2);
    EXPECT_LE(done, kRows + 1);
    for (int r = done; r <= kRows + 1; ++r)
        ASSERT_EQ(w.grid().cellAtColRow(1, r), QStringLiteral("a")) << r;
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Остановлено на ")));
    // Both counts are the same number, since each visited cell holds an "a" that the rule changes.
    EXPECT_TRUE(window->statusText().contains(
        QStringLiteral(". Изменено ячеек: %1. Пройдено ячеек: %1 из %2").arg(done - 2).arg(kRows)));
    EXPECT_TRUE(window->runButton()->isEnabled());
    EXPECT_FALSE(window->stopButton()->isEnabled());
}

// The gauge follows the cells in the order the run visits them (the listed columns in the order of their
// texts: 12, 3, 4, 9): Stop at 40 % keeps that share of the cells, the first ones of that order, and the
// status line says which.
TEST(SearchReplaceWindow, TheGaugeAtAStopShowsTheShareOfTheCellsKeptAndTheStatusSaysWhich) {
    ShownMainWindow w;
    constexpr int kRows = 5000;
    {
        app::Grid table(13, kRows + 2);
        for (int r = 1; r <= kRows + 1; ++r)
            table.setRowTexts(r, QStringList(12, QStringLiteral("a")));
        putTable(w.ws(), w.ws().activeIndex(), std::move(table));
    }
    w.tool->showWindow();
    SearchReplaceWindow* window = w.tool->window();
    window->setCurrentSet(0);
    window->page(0)->rulesField()->setPlainText(QStringLiteral("a|b"));
    window->page(0)->listField()->setText(QStringLiteral("3,4,9,12"));
    // Lets the layout settle before the size and the button's place are taken for the comparison
    // at the end.
    QCoreApplication::processEvents();
    const QSize size = window->size();
    const QPoint runAt = window->runButton()->pos();
    int shown = 0;
    bool stopPressed = false;
    // The gauge's own signal is used and not a timer: it is delivered at the very change of the
    // value, so Stop is pressed at the first value of 40 or more. The last value stays in `shown`
    // for the comparison with the cells kept.
    QObject::connect(window->gauge(), &QProgressBar::valueChanged, window, [&](int value) {
        shown = value;
        if (!stopPressed && window->gauge()->maximum() == 100 && value >= 40) {
            stopPressed = true;
            QTest::mouseClick(window->stopButton(), Qt::LeftButton);
        }
    });
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    ASSERT_TRUE(stopPressed);
    // Four listed columns of 5000 rows each, 20000 cells. With 8000 kept the gauge has to show 40:
    // the 5000 of column 12, which comes first, and 3000 of column 3.
    constexpr int kTotal = 4 * kRows;
    const int kept = listedColumnCellsKept(w.grid(), kRows);
    EXPECT_EQ(shown, int(std::lround(kept * 100.0 / kTotal)));
    // Makes sure the stop came after the first visited column was full, or the order of the
    // columns would not be tested.
    ASSERT_GT(lastListedRowInColumnThree(kept, kRows), 2);
    ASSERT_NO_FATAL_FAILURE(
        expectListedColumnsStoppedInOrder(w.grid(), kRows, kept, kTotal, shown, window->statusText()));
    // The long message wraps in the window rather than widening it, and nothing above it moves.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(window->runButton()->pos(), runAt);
}

// A column of `rows` cells "a" under a header, on the active tab.
void fillColumnOfA(ShownMainWindow& w, int rows) {
    // The header takes row 1, so with the start value of 2 a run over column 1 visits exactly
    // `rows` cells. The two fills in this group of tests rely on that count in the end message.
    app::Grid table(3, rows + 2);
    table.setCellAtColRow(1, 1, QStringLiteral("head"));
    for (int r = 2; r <= rows + 1; ++r)
        table.setCellAtColRow(1, r, QStringLiteral("a"));
    putTable(w.ws(), w.ws().activeIndex(), std::move(table));
}

// Sets up set one for column 1 and leaves its start value as it is. The window returned belongs to
// the tool, so the caller must not delete it, and may call this before or after filling the table.
SearchReplaceWindow* ruleWindow(ShownMainWindow& w, const QString& rules) {
    w.tool->showWindow();
    SearchReplaceWindow* window = w.tool->window();
    window->setCurrentSet(0);
    window->page(0)->rulesField()->setPlainText(rules);
    window->page(0)->listField()->setText(QStringLiteral("1"));
    return window;
}

// The window's end-of-run message is the main window's: it goes from both from the moment the next run
// starts, and on a tab switch.
TEST(SearchReplaceWindow, TheEndMessageGoesWhenTheNextRunStartsAndOnATabSwitch) {
    ShownMainWindow w;
    w.load({{"head"}, {"a"}, {"a"}});
    SearchReplaceWindow* window = ruleWindow(w, QStringLiteral("a|b"));
    window->runButton()->click();
    EXPECT_EQ(w.window.runEndMessage(), QStringLiteral("Готово. Изменено ячеек: 2"));
    EXPECT_EQ(window->statusText(), w.window.runEndMessage());

    // The first run left only "b" in the column, so the old rule would find nothing; the new one
    // gives the second run something to write.
    window->page(0)->rulesField()->setPlainText(QStringLiteral("b|c"));
    QStringList duringRun;
    const QMetaObject::Connection watch =
        QObject::connect(&w.ws(), &app::Workspace::tableAboutToChange, window,
                         [&] { duringRun << w.window.runEndMessage() << window->statusText(); });
    window->runButton()->click();
    QObject::disconnect(watch);
    // One pair of texts, so the table was written once in this run, and both places were already
    // empty by then.
    EXPECT_EQ(duringRun, (QStringList{QString(), QString()}));
    EXPECT_EQ(window->statusText(), QStringLiteral("Готово. Изменено ячеек: 2"));

    // The new sheet becomes the active tab, and the message told of the table of the tab before.
    w.ws().createBlankSheet();
    EXPECT_EQ(w.window.runEndMessage(), QString());
    EXPECT_EQ(window->statusText(), QString());
}

// Once the run has visited its last cell it can no longer stop: Stop is off and the gauge says it is
// finishing while the last batch is written; before, Stop was on. The idle window is as before the run.
TEST(SearchReplaceWindow, StopIsOffWhileTheLastBatchIsWritten) {
    ShownMainWindow w;
    // Enough cells for more than one batch, which the check on writes.size() below insists on:
    // with a single write the first would also be the last, and the two states of Stop could not
    // both be seen.
    constexpr int kRows = 200'000;
    fillColumnOfA(w, kRows);
    SearchReplaceWindow* window = ruleWindow(w, QStringLiteral("a|b"));
    struct Write {
        bool stopOn;
        QString gauge;
    };
    QList<Write> writes;
    const QMetaObject::Connection watch =
        QObject::connect(&w.ws(), &app::Workspace::tableAboutToChange, window, [&] {
            // Taken as each batch is about to be written, while runCurrentSet() is still at work;
            // after it returns, the buttons and the gauge are already back to idle.
            writes.append({window->stopButton()->isEnabled(), window->gauge()->text()});
        });
    const tools::RuleSetOutcome outcome = window->runCurrentSet();
    QObject::disconnect(watch);
    ASSERT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.changedCells, kRows);
    ASSERT_GT(writes.size(), 1);
    EXPECT_TRUE(writes.first().stopOn);
    EXPECT_FALSE(writes.last().stopOn);
    EXPECT_EQ(writes.last().gauge, app::ui::kRunFinishingText);
    EXPECT_FALSE(window->stopButton()->isEnabled());
    EXPECT_TRUE(window->runButton()->isEnabled());
    EXPECT_NE(window->gauge()->text(), app::ui::kRunFinishingText);
    EXPECT_EQ(w.window.runEndMessage(), QStringLiteral("Готово. Изменено ячеек: %1").arg(kRows));
}

// A run that went through every cell shows a full gauge beside «Готово», whatever percentage it reported
// last (161 cells report 61 % after their first hundred, one cell none); when the message goes (undo), the
// gauge empties.
TEST(SearchReplaceWindow, TheGaugeIsFullBesideDoneAndEmptiesWithTheMessage) {
    ShownMainWindow w;
    SearchReplaceWindow* window = ruleWindow(w, QStringLiteral("a|b"));
    // The window is kept through the rounds and only the table is replaced, so a gauge left full
    // or empty by one round would show in the next.
    for (const int rows : {1, 161, 250}) {
        SCOPED_TRACE(rows);
        fillColumnOfA(w, rows);
        window->runButton()->click();
        EXPECT_EQ(window->statusText(), QStringLiteral("Готово. Изменено ячеек: %1").arg(rows));
        EXPECT_EQ(window->gauge()->value(), 100);
        // The maximum is checked too, as it is 0 while a run only shows activity and a short run
        // may end before its first percentage.
        EXPECT_EQ(window->gauge()->maximum(), 100);
        w.window.undoAction()->trigger();
        EXPECT_EQ(window->statusText(), QString());
        EXPECT_EQ(window->gauge()->value(), 0);
    }
}

} // namespace
