// The project commands of the "Файл" menu and the Notes window, in the whole program.
#include "program_fixture.h"
#include "settings_item_text.h"

#include "app/ui/help_pages.h"
#include "app/ui/tool_launchers.h"
#include "app/workspace.h"
#include "files/result_names.h"
#include "project/item_orders.h"
#include "project/tagged_settings.h"
#include "project/ui/notes_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::project;

namespace {

// Gives an item's value as a project file would hold it. An item that writes nothing and a tag
// nobody registered give two different texts, so a failed comparison tells the two apart.
QString valueOf(SettingsRegistry& items, const char* tag) {
    for (const SettingItem* item : items.inWriteOrder())
        if (item->tag == QLatin1String(tag))
            return item->write().value_or(QStringLiteral("(no item)"));
    return QStringLiteral("(not registered)");
}

// Writes the bytes unchanged, with no line-end translation. A failed assertion leaves this helper
// only; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString table(const QTemporaryDir& dir, const QString& name, const QByteArray& csv) {
    const QString path = dir.filePath(name);
    writeFile(path, csv);
    return path;
}

// Paths of the open tables in slot order. Slots that are no longer alive are skipped, and a blank
// tab gives an empty string.
QStringList tabPaths(app::Workspace& ws) {
    QStringList paths;
    for (int slot = 0; slot < ws.slotCount(); ++slot)
        if (ws.isAlive(slot))
            paths.append(ws.sheet(slot).path());
    return paths;
}

} // namespace

// Finds the menu by its title and compares the order of its entries with separators left out, so
// regrouping them does not matter but putting a command between these three does.
TEST(ProjectCommands, TheMenuHoldsTheProjectCommandsAboveExit) {
    QTemporaryDir dir;
    WholeProgram p(dir.path());
    QMenu* fileMenu = nullptr;
    for (QAction* a : p.window.menuBar()->actions())
        if (a->text() == QStringLiteral("Файл"))
            fileMenu = a->menu();
    ASSERT_NE(fileMenu, nullptr);
    QStringList texts;
    for (QAction* a : fileMenu->actions())
        if (!a->isSeparator())
            texts.append(a->text());
    const qsizetype load = texts.indexOf(QStringLiteral("Загрузить проект"));
    ASSERT_GE(load, 0) << texts.join(", ").toStdString();
    // value() gives an empty string past the end, so a short menu fails the comparison and does
    // not crash.
    EXPECT_EQ(texts.value(load + 1), QStringLiteral("Сохранить проект"));
    EXPECT_EQ(texts.value(load + 2), QStringLiteral("Сбросить все настройки"));
    EXPECT_EQ(texts.last(), QStringLiteral("Выход (Alt+F4)"));
}

// The project lists a.csv, gone.csv and b.csv with active tab 1. That index points at the file
// that does not exist, so the selection goes to a.csv. The blank tab from startup stays in front
// of the reopened tables.
TEST(ProjectCommands, ALoadedProjectOpensItsTablesBehindTheOpenOnesAndSelectsItsActiveTab) {
    QTemporaryDir dir;
    const QString a = table(dir, QStringLiteral("a.csv"), "h\r\n1\r\n");
    const QString b = table(dir, QStringLiteral("b.csv"), "h\r\n2\r\n");
    const QString project = dir.filePath(QStringLiteral("p.gproj"));
    writeFile(project, (settingsItemText(QStringLiteral("F46_SYNEDIT1"), QStringLiteral("из проекта")) +
                        settingsItemText(kActiveTabTag, QStringLiteral("1")) +
                        settingsItemText(kFileListTag, a + QStringLiteral("\r\n") +
                                                           dir.filePath(QStringLiteral("gone.csv")) +
                                                           QStringLiteral("\r\n") + b))
                           .toUtf8());
    WholeProgram p(dir.path());
    p.window.runStartup(); // a fresh start: one blank tab
    ASSERT_EQ(p.window.tabs()->count(), 1);
    const QString before = QDir::currentPath();
    // The answer has spaces in front and a line break behind, so the command must trim it before
    // opening the file. The hook also moves the current folder, which has to be back in place
    // after the load.
    p.commands().chooseProjectToLoad = [&] {
        QDir::setCurrent(QDir::tempPath()); // as a dialog may do
        return QStringLiteral("  ") + project + QStringLiteral("\r\n");
    };
    p.commands().N43Click();
    EXPECT_EQ(QDir::currentPath(), before);
    // A listed table that is missing from the disk is passed over without a message.
    EXPECT_EQ(p.notifier.texts(), QStringList());
    EXPECT_EQ(p.commands().notes(), QStringLiteral("из проекта"));
    EXPECT_EQ(tabPaths(p.ws()), (QStringList{QString(), a, b}));
    // Entry 1 of the list was missing; the tab of the list's first reopened table is selected.
    EXPECT_EQ(p.ws().activeSheet()->path(), a);
}

// The project names other.csv, yet the tabs stay as the start argument left them. The note shows
// that the project was really read and that just its table list was passed over.
TEST(ProjectCommands, AProgramStartedWithAFileTakesAProjectsSettingsButNoneOfItsTables) {
    QTemporaryDir dir;
    const QString argument = table(dir, QStringLiteral("arg.csv"), "h\r\n1\r\n");
    const QString other = table(dir, QStringLiteral("other.csv"), "h\r\n2\r\n");
    const QString project = dir.filePath(QStringLiteral("p.gproj"));
    writeFile(project,
              (settingsItemText(QStringLiteral("F46_SYNEDIT1"), QStringLiteral("заметка")) +
               settingsItemText(kActiveTabTag, QStringLiteral("0")) + settingsItemText(kFileListTag, other))
                  .toUtf8());
    WholeProgram p(dir.path());
    // Must come before the startup run, which opens the tables named here.
    p.window.setStartupArguments({argument});
    p.window.runStartup();
    ASSERT_EQ(tabPaths(p.ws()), QStringList{argument});
    p.commands().chooseProjectToLoad = [&] { return project; };
    p.commands().N43Click();
    EXPECT_EQ(p.commands().notes(), QStringLiteral("заметка"));
    EXPECT_EQ(tabPaths(p.ws()), QStringList{argument});
    EXPECT_EQ(p.notifier.texts(), QStringList());
}

// An empty path from either hook stands for a cancelled dialog: the notes stay, no file appears in
// the program folder and nothing is said.
TEST(ProjectCommands, CancelledDialogsDoNothing) {
    QTemporaryDir dir;
    WholeProgram p(dir.path());
    p.commands().setNotes(QStringLiteral("как было"));
    p.commands().chooseProjectToLoad = [] { return QString(); };
    p.commands().chooseProjectToSave = [] { return QString(); };
    p.commands().N43Click();
    p.commands().N44Click();
    EXPECT_EQ(p.commands().notes(), QStringLiteral("как было"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(p.notifier.texts(), QStringList());
}

// A failed load must leave the notes as they were, and each failure gives one message. The
// comparison ends at the opening bracket because the reason behind it may differ between systems.
TEST(ProjectCommands, LoadAndSaveFailuresAreSaidWithThePath) {
    QTemporaryDir dir;
    WholeProgram p(dir.path());
    p.commands().setNotes(QStringLiteral("остаётся"));
    const QString missing = dir.filePath(QStringLiteral("missing.gproj"));
    p.commands().chooseProjectToLoad = [&] { return missing; };
    p.commands().N43Click();
    ASSERT_EQ(p.notifier.messages.size(), 1);
    EXPECT_TRUE(p.notifier.messages[0].text.startsWith(QStringLiteral("Не удалось загрузить файл проекта ") +
                                                       missing + QStringLiteral(" (")));
    EXPECT_EQ(p.commands().notes(), QStringLiteral("остаётся"));

    // The parent folders do not exist, so the file cannot be created.
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/p.gproj"));
    p.commands().chooseProjectToSave = [&] { return unwritable; };
    p.commands().N44Click();
    ASSERT_EQ(p.notifier.messages.size(), 2);
    EXPECT_TRUE(p.notifier.messages[1].text.startsWith(QStringLiteral("Не удалось сохранить файл проекта ") +
                                                       unwritable + QStringLiteral(" (")));
}

// A project file as a person writes it by the format's rules: LF line ends and no byte-order mark, tags
// in any place and order, a tag met twice, an item inside an earlier value, a closing tag ahead of its
// opening one, bad numbers and out-of-range choices.
TEST(ProjectCommands, AHandWrittenProjectIsReadByTheFormatsRules) {
    QTemporaryDir dir;
    WholeProgram p(dir.path());
    SettingsRegistry& items = p.projectItems();
    // Sets known values first, so that "unchanged" can be told from a value the file brought.
    // F65_SPIN1 and F65_SPIN2 get 5 and 3 because a bad value has to turn them into 1, while
    // F17_SPIN44 has to keep its 17.
    items.apply(QStringLiteral("F17_SPIN44"), QStringLiteral("17"));
    items.apply(QStringLiteral("F26_RB7"), QStringLiteral("3"));
    items.apply(QStringLiteral("F20_SPIN55"), QStringLiteral("4"));
    items.apply(QStringLiteral("F12_SPIN2"), QStringLiteral("9"));
    items.apply(QStringLiteral("F12_CHCK2"), QStringLiteral("1"));
    items.apply(QStringLiteral("F65_SPIN1"), QStringLiteral("5"));
    items.apply(QStringLiteral("F65_SPIN2"), QStringLiteral("3"));
    items.apply(QStringLiteral("F10_SPIN1"), QStringLiteral("250"));
    // The first opening tag found anywhere in the text counts, even inside another item's value.
    // So F12_CHCK1 is read as 1 from within the memo and the later 0 is ignored, and the second
    // F46_SYNEDIT1 has no effect.
    const QByteArray file = "junk before <F46_SYNEDIT1>first line\nsecond line\n</F46_SYNEDIT1> junk after\n"
                            "<F46_SYNEDIT1>a second item of the tag</F46_SYNEDIT1>\n"
                            "<F12_MEMO2>rules that hold <F12_CHCK1>1</F12_CHCK1> inside</F12_MEMO2>\n"
                            "<F12_CHCK1>0</F12_CHCK1>\n"
                            "<F11_EDIT1></F20_SPIN55></F11_EDIT1><F20_SPIN55>8</F20_SPIN55>\n"
                            "<F65_SPIN1>не число</F65_SPIN1><F65_SPIN2></F65_SPIN2>\n"
                            "<F17_SPIN44>x</F17_SPIN44>\n"
                            "<F12_SPIN2></F12_SPIN2>\n"
                            "<F12_CHCK2>yes</F12_CHCK2>\n"
                            "<F26_RB7>5</F26_RB7>\n"
                            "<F3_RB4>2</F3_RB4>\n"
                            "<F12_RB1>2</F12_RB1>\n"
                            "<F12_MEMO9></F12_MEMO9>\n"
                            "<F12_SPIN4>-77</F12_SPIN4>\n"
                            "<F10_SPIN1>1e3</F10_SPIN1>\n"
                            "<F50_LB3>/a\n/b\n</F50_LB3><F50_LB3_II>1</F50_LB3_II>\n"
                            "<F50_LB4></F50_LB4><F50_LB4_II>3</F50_LB4_II>\n";
    const QString project = dir.filePath(QStringLiteral("hand.gproj"));
    writeFile(project, file);
    p.commands().chooseProjectToLoad = [&] { return project; };
    // Nineteen items can be found in the file and seven have unfit values, which leaves the 12 the
    // message counts. F20_SPIN55 is in neither number, as its first closing tag precedes its
    // opening one. F12_SPIN4 counts as read although -77 is brought into range, and so does
    // F50_LB4_II with an empty list. The tags are named in an order other than the file's.
    p.commands().N43Click();
    // What it could read is applied, and the user is told what the file lacks.
    EXPECT_EQ(p.notifier.texts(),
              QStringList{QStringLiteral("Файл проекта ") + project +
                          QStringLiteral(" повреждён или неполон: нет списка открытых таблиц, которым "
                                         "заканчивается каждый сохранённый проект (файл обрезан); между "
                                         "настройками есть посторонний текст; значения не подходят к "
                                         "настройкам F65_SPIN1, F65_SPIN2, F12_SPIN2, F26_RB7, F12_CHCK2, "
                                         "F10_SPIN1, F17_SPIN44.\r\nПрочитано настроек: 12. Остальные "
                                         "настройки остались прежними.")});

    // One tag with the value it must write after the load; the text is taken as UTF-8.
    struct Case {
        const char* tag;
        const char* value;
    };
    const Case cases[] = {
        {"F46_SYNEDIT1", "first line\r\nsecond line\r\n"}, // the first item, with CR LF breaks
        {"F12_MEMO2", "rules that hold <F12_CHCK1>1</F12_CHCK1> inside"},
        {"F12_CHCK1", "1"},             // found inside the memo first
        {"F11_EDIT1", "</F20_SPIN55>"}, // its value is the stray closing tag of another item...
        {"F20_SPIN55", "4"},            // ...which stands before this opening tag: unchanged
        {"F65_SPIN1", "1"},             // not a number: the key column becomes 1
        {"F65_SPIN2", "1"},             // empty: the same
        {"F17_SPIN44", "17"},           // not a number: unchanged
        {"F12_SPIN2", "9"},             // empty: unchanged
        {"F12_CHCK2", "0"},             // anything but "1" clears a flag
        {"F26_RB7", "3"},               // a group of four: 5 leaves it
        {"F3_RB4", "2"},                // save encoding ANSI
        {"F12_RB1", "2"},               // set 3 on rows
        {"F12_MEMO9", ""},              // an empty value empties the memo
        {"F12_SPIN4", "1"},             // below the range: the nearer limit
    };
    // A plain EXPECT with the tag attached, so one run reports every item that differs.
    for (const Case& c : cases)
        EXPECT_EQ(valueOf(items, c.tag), QString::fromUtf8(c.value)) << c.tag;
}

// Two programs run one after the other on the same folder. The inner scope ends the first, so the
// notes can reach the second only through what was stored there.
TEST(ProjectCommands, NotesSurviveARestartAndEscHidesTheWindowKeepingTheText) {
    QTemporaryDir folder;
    {
        WholeProgram a(folder.path());
        a.window.show();
        a.window.runStartup();
        // The button is looked up by its registered name and used twice: to open the window and to
        // bring it back after Esc.
        QAction* button = a.window.launchers().launcher(QStringLiteral("ToolButton67"));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->trigger();
        project::ui::NotesWindow* notes = a.commands().notesWindow();
        ASSERT_NE(notes, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(notes));
        EXPECT_EQ(notes->windowTitle(), QStringLiteral("Заметки"));
        notes->editor()->setFocus();
        // The notes are read back while the window is still open, so edits must reach them at
        // once. Return is stored as CR LF, and the text appended afterwards continues the line
        // "milk".
        QTest::keyClicks(notes->editor(), QStringLiteral("buy"));
        QTest::keyClick(notes->editor(), Qt::Key_Return);
        QTest::keyClicks(notes->editor(), QStringLiteral("milk"));
        notes->editor()->append(QStringLiteral(" и хлеб"));
        EXPECT_EQ(a.commands().notes(), QStringLiteral("buy\r\nmilk и хлеб"));

        // F1 opens the project files page at its notes section. The address is caught by the
        // fixture's opener and no browser starts.
        QTest::keyClick(notes->editor(), Qt::Key_F1);
        ASSERT_EQ(a.opened.size(), 1);
        EXPECT_EQ(a.opened[0].fileName(), app::ui::help::kProjectFiles + QStringLiteral(".html"));
        EXPECT_EQ(a.opened[0].fragment(), QStringLiteral("notes"));

        // Esc hides the window and keeps the object: the same pointer is visible again after the
        // button is pressed, with its text unchanged.
        QTest::keyClick(notes->editor(), Qt::Key_Escape);
        EXPECT_FALSE(notes->isVisible());
        button->trigger();
        EXPECT_TRUE(notes->isVisible());
        EXPECT_EQ(notes->text(), QStringLiteral("buy\r\nmilk и хлеб"));
        a.window.close();
    }
    WholeProgram b(folder.path());
    // The notes must be there after startup, before the notes window has been created, and no
    // message may appear on the way.
    b.window.runStartup();
    EXPECT_EQ(b.notifier.texts(), QStringList());
    EXPECT_EQ(b.commands().notes(), QStringLiteral("buy\r\nmilk и хлеб"));
    b.commands().showNotes();
    EXPECT_EQ(b.commands().notesWindow()->text(), QStringLiteral("buy\r\nmilk и хлеб"));
    // A saved project carries the notes, and the reset leaves them.
    b.notifier.answerNext(app::MessageAnswer::Yes);
    b.commands().N45Click();
    // The reset was confirmed with Yes, so the notes stay because the command spares them and not
    // because it was refused.
    EXPECT_EQ(b.commands().notes(), QStringLiteral("buy\r\nmilk и хлеб"));
    const QString project = folder.filePath(QStringLiteral("p.gproj"));
    b.commands().chooseProjectToSave = [&] { return project; };
    b.commands().N44Click();
    // Reads the tag straight from the saved file. A file that cannot be read becomes an empty
    // string, so the comparison fails instead of the test reading a missing value.
    EXPECT_EQ(findTaggedValue(readSettingsFile(project).value_or(QString()), QStringLiteral("F46_SYNEDIT1")),
              QStringLiteral("buy\r\nmilk и хлеб"));
}
