/*
 * Runs the start and the exit of the program's session without windows and checks which tabs open,
 * what the user is asked and what ends up on disk. Each test builds a ProgramRun over a temporary
 * folder and calls F1OnStart. Most then change tabs and call FormClose, which asks about modified
 * tabs, saves through the saveTable callback and writes projcache.gproj and main_options.gmain.
 * The folder is the only state that passes from one run to the next, so two runs over the same
 * folder act as two launches. Answers to questions have to be queued in the notifier before
 * FormClose is called.
 */
#include "file_size_limit.h"
#include "line_table_files.h"
#include "log_capture.h"
#include "scripted_notifier.h"
#include "workspace_fixture.h"

#include "app/tabs.h"
#include "app/workspace.h"
#include "project/program_session.h"
#include "project/tagged_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace gridora;
using namespace gridora::project;
using app::MessageAnswer;

namespace {

// One run of the program without its windows: a workspace, the session with a registered project
// setting and option, and table files of one cell per line in the program's (temporary) folder.
struct ProgramRun {
    // Held by reference, so the folder must outlive the run; a later run over the same folder
    // finds the files this one wrote.
    QTemporaryDir& dir;
    app::Workspace ws;
    ScriptedNotifier notifier;
    // Members are initialised in the order of declaration, so dir, ws and notifier have to stay
    // above the session that is built from them.
    ProgramSession session{ws, notifier, dir.path()};
    QString delimiter = QStringLiteral(";"); // a project setting (the load delimiter)
    int previewWidth = 640;                  // an options-file setting
    QStringList saveDialogAnswers;           // what the save dialog returns, "" for cancel
    // Every slot handed to saveTable, in order, including those whose save then fails.
    QList<int> savedSlots;
    bool failSaves = false;

    // The callbacks registered here capture `this`, so a run has to stay at the address where it
    // was built.
    explicit ProgramRun(QTemporaryDir& d) : dir(d) {
        // The name is also the tag in the project file: the value "|" is stored as
        // <F3_EDIT1>|</F3_EDIT1>, which lets tests write such a file by hand.
        session.projectItems().add(SettingItem::text(
            QStringLiteral("F3_EDIT1"), [this] { return delimiter; },
            [this](const QString& v) { delimiter = v; }));
        session.optionItems().add(SettingItem::integer(
            QStringLiteral("F30_SE1"), [this] { return previewWidth; }, [this](int v) { previewWidth = v; }));
        // Goes through loadLines, so a file that cannot be read leaves its message in this run's
        // notifier.
        session.setTableLoader(
            [this](int slot, const QString& path) { return testfiles::loadLines(ws, notifier, slot, path); });
        session.saveTable = [this](int slot) {
            // Recorded before the failure switch is looked at, so the list shows attempts and not
            // successes.
            savedSlots.append(slot);
            if (failSaves)
                return false;
            // One dialog answer is used up per save, even for a slot that has a file, where
            // saveLines ignores it. An empty list gives an empty string, which saveLines takes as
            // a cancelled dialog.
            return testfiles::saveLines(
                ws, slot, saveDialogAnswers.isEmpty() ? QString() : saveDialogAnswers.takeFirst());
        };
    }

    // The paths of the open tabs in slot order, the active one marked with "*". A tab without a
    // file has an empty path, so a single blank active tab reads as just "*".
    QStringList tabPaths() const {
        QStringList out;
        for (int s = 0; s < ws.slotCount(); ++s) {
            // Closing a tab leaves its slot number in place, so closed slots have to be skipped
            // here.
            if (ws.isAlive(s))
                out.append(s == ws.activeIndex() ? QStringLiteral("*") + ws.sheet(s).path()
                                                 : ws.sheet(s).path());
        }
        return out;
    }
    // Writes the cell that loadLines fills from a file's first line, so a later save shows up as
    // line one of that file.
    void edit(int slot, const QString& text) {
        editCells(ws, slot, [&](app::Grid& g) { g.setCellAtColRow(1, 1, text); });
    }
};

// Creates a table file and returns its full path, the form in which it is compared with tab paths
// and written into F1_FILELIST.
QString table(QTemporaryDir& dir, const QString& name, const QStringList& lines) {
    testfiles::writeLines(dir.filePath(name), lines);
    return dir.filePath(name);
}

} // namespace

// With neither a cache nor an options file in the folder, the start has to stay quiet about both.
TEST(ProgramSession, FirstStartWithoutArgumentsGivesOneBlankTabAndNoMessage) {
    QTemporaryDir dir;
    ProgramRun run(dir);
    run.session.F1OnStart({});
    EXPECT_EQ(run.tabPaths(), QStringList{QStringLiteral("*")});
    EXPECT_EQ(app::tabCaption(run.ws.sheet(0)), QStringLiteral("Unnamed.csv"));
    EXPECT_TRUE(run.ws.sheet(0).blank());
    EXPECT_TRUE(run.notifier.messages.isEmpty());
    EXPECT_FALSE(run.session.fileOpenedFromParamStrMode());
}

// Two launches over one folder: the first leaves its state through FormClose, the second picks it
// up in F1OnStart.
TEST(ProgramSession, TheLastRunsTablesSettingsAndActiveTabComeBack) {
    QTemporaryDir dir;
    const QString a = table(dir, QStringLiteral("a.csv"), {"A"});
    const QString b = table(dir, QStringLiteral("b.csv"), {"B"});
    {
        ProgramRun first(dir);
        first.session.F1OnStart({});
        const int slotA = first.ws.createBlankSheet();
        testfiles::loadLines(first.ws, first.notifier, slotA, a);
        const int slotB = first.ws.createBlankSheet();
        testfiles::loadLines(first.ws, first.notifier, slotB, b);
        // The blank start tab holds slot 0, so a.csv is active in slot 1 here. In the second run
        // it is the first tab and still the active one, so the remembered position must not count
        // the tab that is not reopened.
        first.ws.setActiveIndex(slotA);
        first.delimiter = QStringLiteral("\t");
        first.previewWidth = 1024;
        // Nothing was edited since the tables were loaded, so no answer is queued: a question here
        // would show that loading marks a tab as modified.
        ASSERT_TRUE(first.session.FormClose());
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("projcache.gproj"))));
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("main_options.gmain"))));
    }
    ProgramRun second(dir);
    second.session.F1OnStart({});
    // The blank tab of the first run had no file and is not reopened.
    EXPECT_EQ(second.tabPaths(), (QStringList{QStringLiteral("*") + a, b}));
    EXPECT_EQ(second.delimiter, QStringLiteral("\t"));
    EXPECT_EQ(second.previewWidth, 1024);
    EXPECT_TRUE(second.notifier.messages.isEmpty());
}

TEST(ProgramSession, AnAbsolutePathArgumentOpensOnlyThatFileWithTheRestoredSettings) {
    QTemporaryDir dir;
    const QString a = table(dir, QStringLiteral("a.csv"), {"A"});
    const QString arg = table(dir, QStringLiteral("arg.csv"), {"X", "Y"});
    // The cache holds both a setting and a table, to show that the argument replaces only the
    // tables: the delimiter becomes "|" while a.csv stays closed.
    ASSERT_TRUE(
        writeSettingsFile(dir.filePath(QStringLiteral("projcache.gproj")),
                          QStringLiteral("<F3_EDIT1>|</F3_EDIT1>\r\n<F1_ACTIVETAB>0</F1_ACTIVETAB>\r\n"
                                         "<F1_FILELIST>") +
                              a + QStringLiteral("</F1_FILELIST>\r\n")));
    ProgramRun run(dir);
    // Blanks and a line break around the path are dropped before it is used, and the second
    // argument has no effect.
    run.session.F1OnStart({QStringLiteral("  ") + arg + QStringLiteral("\r\n"), QStringLiteral("ignored")});
    EXPECT_TRUE(run.session.fileOpenedFromParamStrMode());
    EXPECT_EQ(run.delimiter, QStringLiteral("|"));
    EXPECT_EQ(run.tabPaths(), QStringList{QStringLiteral("*") + arg});
    // Row 2 of column 1 is the file's second line, so the table was really loaded and not just
    // named in the tab.
    EXPECT_EQ(run.ws.sheet(0).grid().cellAtColRow(1, 2), QStringLiteral("Y"));
    // For the whole run, projects load no tables.
    EXPECT_TRUE(
        run.session.projectFiles().LoadPROjectFromAFile(dir.filePath(QStringLiteral("projcache.gproj"))));
    // Loading the project succeeds although its a.csv is not opened: the count stays at the one
    // tab of the argument.
    EXPECT_EQ(run.ws.slotCount(), 1);
}

TEST(ProgramSession, ARelativeOrShortArgumentIsNotOpenedAndTheLastRunComesBack) {
    // A relative name, a two-character one, an empty one and one of blanks only. Each is tried in
    // a folder of its own, and each time the start goes on as if no argument had been given.
    for (const char* argument : {"a.csv", "C:", "", "   "}) {
        QTemporaryDir dir;
        const QString a = table(dir, QStringLiteral("a.csv"), {"A"});
        ASSERT_TRUE(
            writeSettingsFile(dir.filePath(QStringLiteral("projcache.gproj")),
                              QStringLiteral("<F1_FILELIST>") + a + QStringLiteral("</F1_FILELIST>\r\n")));
        ProgramRun run(dir);
        run.session.F1OnStart({QString::fromUtf8(argument)});
        EXPECT_FALSE(run.session.fileOpenedFromParamStrMode()) << argument;
        EXPECT_EQ(run.tabPaths(), QStringList{QStringLiteral("*") + a}) << argument;
    }
}

TEST(ProgramSession, AnArgumentFileThatFailsToLoadKeepsItsTabAndTheLoadersMessage) {
    QTemporaryDir dir;
    ProgramRun run(dir);
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    run.session.F1OnStart({missing});
    // The loader returns before it binds the slot to the file, so the tab stays open with an empty
    // path and reads as "*".
    EXPECT_EQ(run.tabPaths(), QStringList{QStringLiteral("*")});
    EXPECT_EQ(run.notifier.texts(), QStringList{QStringLiteral("Не удалось загрузить файл ") + missing});
}

TEST(ProgramSession, AFailureInsideTheHandOffStillLeavesOneBlankTab) {
    QTemporaryDir dir;
    const QString a = table(dir, QStringLiteral("a.csv"), {"A"});
    ASSERT_TRUE(
        writeSettingsFile(dir.filePath(QStringLiteral("projcache.gproj")),
                          QStringLiteral("<F1_FILELIST>") + a + QStringLiteral("</F1_FILELIST>\r\n")));
    ProgramRun run(dir);
    // The first of two failures: applying this option throws while the start reads the options
    // file.
    run.session.optionItems().add(SettingItem::embedded(
        QStringLiteral("F34_SE1"), [] { return QString(); },
        [](const QString&) -> bool { throw std::runtime_error("quick pastes"); }));
    // The tag has to be in the file, or the throwing setter above would have no value to be called
    // with.
    ASSERT_TRUE(writeSettingsFile(dir.filePath(QStringLiteral("main_options.gmain")),
                                  QStringLiteral("<F34_SE1>x</F34_SE1>\r\n")));
    // A loader that breaks after it has taken its tab away again.
    run.session.setTableLoader([&run](int slot, const QString&) -> bool {
        // Closing the tab before throwing takes away the one meant for the file, so a blank tab
        // has to be put in its place for the window to have something to show.
        run.ws.closeSheet(slot);
        throw std::runtime_error("loader broke");
    });
    // arg.csv is not created: the loader set above breaks without looking at the path.
    run.session.F1OnStart({dir.filePath(QStringLiteral("arg.csv"))});
    EXPECT_EQ(app::aliveTabCount(run.ws), 1);
    EXPECT_TRUE(run.ws.isAlive(run.ws.activeIndex()));
}

TEST(ProgramSession, ShutDownAsksAboutEachModifiedTabInSlotOrder) {
    // Each case gives the answers in the order of the questions, whether the program closes, the
    // slots saved and whether the files of the exit are written. With Yes then Cancel, slot 0 is
    // already saved and stays so, yet the program remains open and writes neither file.
    const struct {
        QList<MessageAnswer> answers;
        bool closes;
        QList<int> saved;
        bool cacheWritten;
    } cases[] = {
        {{MessageAnswer::Yes, MessageAnswer::Yes}, true, {0, 2}, true},
        {{MessageAnswer::No, MessageAnswer::No}, true, {}, true},
        {{MessageAnswer::Yes, MessageAnswer::Cancel}, false, {0}, false},
        {{MessageAnswer::Cancel}, false, {}, false},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString a = table(dir, QStringLiteral("a.csv"), {"A"});
        const QString b = table(dir, QStringLiteral("b.csv"), {"B"});
        ProgramRun run(dir);
        run.session.F1OnStart({});
        testfiles::loadLines(run.ws, run.notifier, 0, a);
        const int unchanged = run.ws.createBlankSheet();
        // The start tab is slot 0 and the unchanged one slot 1, so this is slot 2, the number the
        // cases expect in `saved`.
        const int slotB = run.ws.createBlankSheet();
        testfiles::loadLines(run.ws, run.notifier, slotB, b);
        run.edit(0, QStringLiteral("A changed"));
        run.edit(slotB, QStringLiteral("B changed")); // the active tab is the second one asked about
        for (MessageAnswer answer : c.answers)
            run.notifier.answerNext(answer);

        EXPECT_EQ(run.session.FormClose(), c.closes);
        // No answer may be left over: each question took one, and none was skipped.
        EXPECT_EQ(run.notifier.pendingAnswers(), 0);
        // One question per answer: after a Cancel on the first tab the second is not asked about,
        // so the list is cut to one.
        const QStringList expectedQuestions =
            QStringList{QStringLiteral("Сохранить изменения в открытом файле ") + a + QStringLiteral("?"),
                        QStringLiteral("Сохранить изменения в открытом файле ") + b + QStringLiteral("?")}
                .mid(0, c.answers.size());
        EXPECT_EQ(run.notifier.texts(), expectedQuestions);
        EXPECT_EQ(run.notifier.messages.first().buttons, app::MessageButtons::YesNoCancel);
        EXPECT_EQ(run.savedSlots, c.saved);
        // Read back from disk: a declined or cancelled tab leaves its file with the old line.
        EXPECT_EQ(testfiles::readLines(a).value(0), c.saved.contains(0) ? "A changed" : "A");
        EXPECT_EQ(testfiles::readLines(b).value(0), c.saved.contains(2) ? "B changed" : "B");
        // Both files are written only once every modified tab is settled, so a cancelled exit
        // leaves no trace of itself in the folder.
        EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("projcache.gproj"))), c.cacheWritten);
        EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("main_options.gmain"))), c.cacheWritten);
        (void)unchanged;
    }
}

// Two tabs without a file both read "Unnamed.csv": their questions at exit name each one's place in the
// tab bar (a closed tab before them counts for nothing), while a tab named by its file needs no number.
TEST(ProgramSession, TheExitQuestionsTellTabsOfTheSameNameApart) {
    QTemporaryDir dir;
    const QString a = table(dir, QStringLiteral("a.csv"), {"A"});
    ProgramRun run(dir);
    run.session.F1OnStart({});
    const int closed = run.ws.createBlankSheet();
    const int first = run.ws.createBlankSheet();
    const int named = run.ws.createBlankSheet();
    const int second = run.ws.createBlankSheet();
    // The slots are now 0 for the start tab, 2 for `first`, 3 for `named` and 4 for `second`. With
    // slot 1 closed, their places in the tab bar are 1, 2, 3 and 4, which gives the numbers 2 and
    // 4 in the questions. The start tab is unmodified and not asked about.
    ASSERT_TRUE(run.ws.closeSheet(closed));
    testfiles::loadLines(run.ws, run.notifier, named, a);
    for (const int slot : {first, named, second})
        run.edit(slot, QStringLiteral("changed"));
    for (int i = 0; i < 3; ++i)
        run.notifier.answerNext(MessageAnswer::No);

    EXPECT_TRUE(run.session.FormClose());
    const QString ask = QStringLiteral("Сохранить изменения в открытом файле ");
    EXPECT_EQ(run.notifier.texts(),
              (QStringList{ask + QStringLiteral("Unnamed.csv (вкладка 2)?"), ask + a + QStringLiteral("?"),
                           ask + QStringLiteral("Unnamed.csv (вкладка 4)?")}));
}

TEST(ProgramSession, ATableThatWasNotSavedKeepsTheProgramOpen) {
    // Three ways for a Yes to end without a saved file: the write fails for a named tab, the
    // dialog is cancelled, or the write fails for a tab without a file.
    const struct {
        bool unnamed;       // the tab has no file, so the save dialog asks for one
        const char* dialog; // the dialog's answer ("" = cancelled)
        bool failWrite;     // the write itself fails
    } cases[] = {{false, "", true}, {true, "", false}, {true, "", true}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString a = table(dir, QStringLiteral("a.csv"), {"A"});
        ProgramRun run(dir);
        run.session.F1OnStart({});
        if (!c.unnamed)
            testfiles::loadLines(run.ws, run.notifier, 0, a);
        run.edit(0, QStringLiteral("changed"));
        run.failSaves = c.failWrite;
        // The empty answer makes saveLines return false for want of a path; with failSaves set, it
        // is not even reached.
        run.saveDialogAnswers = {QString::fromUtf8(c.dialog)};
        run.notifier.answerNext(MessageAnswer::Yes);
        EXPECT_FALSE(run.session.FormClose());
        EXPECT_TRUE(run.ws.sheet(0).modified()); // the changes are still there to save
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("projcache.gproj"))));
        // This is the only tab without a file, so its question carries no tab number.
        if (c.unnamed) {
            EXPECT_EQ(run.notifier.texts().value(0),
                      QStringLiteral("Сохранить изменения в открытом файле Unnamed.csv?"));
        }
    }
}

TEST(ProgramSession, AnUnnamedTabSavedThroughTheDialogIsBoundToItsNewFile) {
    QTemporaryDir dir;
    ProgramRun run(dir);
    run.session.F1OnStart({});
    run.edit(0, QStringLiteral("new"));
    const QString chosen = dir.filePath(QStringLiteral("chosen.csv"));
    run.saveDialogAnswers = {chosen};
    run.notifier.answerNext(MessageAnswer::Yes);
    // The table has to be saved before the cache is written: the save binds the tab to its new
    // path, and only then can the file list name it.
    ASSERT_TRUE(run.session.FormClose());
    EXPECT_EQ(testfiles::readLines(chosen), QStringList{QStringLiteral("new")});
    const QString cache =
        readSettingsFile(dir.filePath(QStringLiteral("projcache.gproj"))).value_or(QString());
    EXPECT_TRUE(cache.contains(QStringLiteral("<F1_FILELIST>") + chosen + QStringLiteral("</F1_FILELIST>")));
}

TEST(ProgramSession, AClosedTabIsNeverAskedAbout) {
    QTemporaryDir dir;
    ProgramRun run(dir);
    run.session.F1OnStart({});
    run.edit(0, QStringLiteral("lost on purpose"));
    run.ws.createBlankSheet();
    // The slot is closed while still modified, so FormClose has to go by open tabs and not by the
    // modified mark alone.
    run.ws.closeSheet(0);
    EXPECT_TRUE(run.session.FormClose());
    EXPECT_TRUE(run.notifier.messages.isEmpty());
}

TEST(ProgramSession, DeclinedChangesAreNotKeptButTheFileIsReopenedFromDisk) {
    QTemporaryDir dir;
    const QString b = table(dir, QStringLiteral("b.csv"), {"B"});
    {
        ProgramRun first(dir);
        first.session.F1OnStart({});
        testfiles::loadLines(first.ws, first.notifier, 0, b);
        first.edit(0, QStringLiteral("declined"));
        // No drops the edit but not the tab's file: the path still goes into the cache, and the
        // next run reads the old "B" from disk.
        first.notifier.answerNext(MessageAnswer::No);
        ASSERT_TRUE(first.session.FormClose());
    }
    ProgramRun second(dir);
    second.session.F1OnStart({});
    EXPECT_EQ(second.tabPaths(), QStringList{QStringLiteral("*") + b});
    EXPECT_EQ(second.ws.sheet(0).grid().cellAtColRow(1, 1), QStringLiteral("B"));
}

// An options file that cannot be written at exit is said once, and the program still closes.
TEST(ProgramSession, AnOptionsFileThatCannotBeWrittenIsSaidOnce) {
    QTemporaryDir dir;
    // A folder of that name can be neither read nor replaced as a file, so the write at exit fails
    // even for root.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("main_options.gmain"))); // a folder in its place
    ProgramRun run(dir);
    run.session.F1OnStart({});
    EXPECT_TRUE(run.session.FormClose());
    // Exactly one message in the whole run, so the start says nothing about the folder and the
    // exit does not repeat itself.
    EXPECT_EQ(run.notifier.texts(),
              QStringList{optionsSaveFailedMessage(dir.filePath(QStringLiteral("main_options.gmain")),
                                                   QStringLiteral("на месте файла находится папка"))});
    // The project cache is written regardless of the failed options file.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("projcache.gproj"))));
}

// The files written at exit on a full disk: the project cache and the options file of the last good exit
// stay whole, and each failure is reported once.
TEST(ProgramSession, AnExitOnAFullDiskKeepsTheLastCacheAndOptionsFiles) {
    QTemporaryDir dir;
    const QString cache = dir.filePath(QStringLiteral("projcache.gproj"));
    const QString options = dir.filePath(QStringLiteral("main_options.gmain"));
    {
        ProgramRun run(dir);
        run.session.F1OnStart({});
        run.delimiter = QString(5500, u'|');
        ASSERT_TRUE(run.session.FormClose());
    }
    const std::optional<QString> cacheBefore = readSettingsFile(cache);
    const std::optional<QString> optionsBefore = readSettingsFile(options);
    // Both files must have been read: two empty optionals compare equal, and the checks at the end
    // would then pass without any file.
    ASSERT_TRUE(cacheBefore && optionsBefore);
    ProgramRun run(dir);
    run.session.F1OnStart({});
    // Both settings now differ from what is stored, so files that stay the same prove that the
    // failed writes did not touch them.
    run.delimiter = QStringLiteral(",");
    run.previewWidth = 800;
    {
        // The block keeps the limit to the exit alone.
        FileSizeLimit limit(16);
        // Without a working limit the exit would simply succeed, and the test would be about
        // something else.
        ASSERT_TRUE(limit.active());
        run.session.FormClose();
    }
    EXPECT_EQ(readSettingsFile(cache), cacheBefore);
    EXPECT_EQ(readSettingsFile(options), optionsBefore);
    ASSERT_EQ(run.notifier.messages.size(), 2);
    // The project file's failure is reported first and the options file's second, each with the
    // reason in words.
    EXPECT_EQ(run.notifier.messages.first().text, QStringLiteral("Не удалось сохранить файл проекта ") +
                                                      cache + QStringLiteral(" (файл слишком большой)!"));
    EXPECT_EQ(run.notifier.messages.last().text,
              project::optionsSaveFailedMessage(options, QStringLiteral("файл слишком большой")));
}

TEST(ProgramSession, SettingsOfToolsNotBuiltInARunSurviveItsExit) {
    QTemporaryDir dir;
    // ProgramRun registers no item for F14_SE1, nor for F37_E1 below, so the session has to carry
    // both texts through unread. The line break inside the first value must survive as well.
    ASSERT_TRUE(writeSettingsFile(dir.filePath(QStringLiteral("projcache.gproj")),
                                  QStringLiteral("<F14_SE1>script\r\nline</F14_SE1>\r\n")));
    ASSERT_TRUE(writeSettingsFile(dir.filePath(QStringLiteral("main_options.gmain")),
                                  QStringLiteral("<F37_E1>,</F37_E1>\r\n")));
    {
        ProgramRun run(dir);
        run.session.F1OnStart({});
        ASSERT_TRUE(run.session.FormClose());
    }
    EXPECT_TRUE(readSettingsFile(dir.filePath(QStringLiteral("projcache.gproj")))
                    .value_or(QString())
                    .contains(QStringLiteral("<F14_SE1>script\r\nline</F14_SE1>\r\n")));
    EXPECT_TRUE(readSettingsFile(dir.filePath(QStringLiteral("main_options.gmain")))
                    .value_or(QString())
                    .contains(QStringLiteral("<F37_E1>,</F37_E1>\r\n")));
}

TEST(ProgramSession, ASaveThatThrowsCountsAsNotSaved) {
    QTemporaryDir dir;
    ProgramRun run(dir);
    run.session.F1OnStart({});
    run.edit(0, QStringLiteral("changed"));
    // Replaces the callback set by ProgramRun. The exception must not leave FormClose; it counts
    // like a save that returned false, so the program stays open and no cache is written.
    run.session.saveTable = [](int) -> bool { throw std::runtime_error("disk gone"); };
    run.notifier.answerNext(MessageAnswer::Yes);
    EXPECT_FALSE(run.session.FormClose());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("projcache.gproj"))));
}

// A project cache file cut short or of another kind: the start stays quiet, the log says it, the settings
// it still holds are applied, and the file is kept beside, so that writing the cache at exit does not
// lose what it held.
TEST(ProgramSession, ADamagedProjectCacheIsLoggedAndKeptBeside) {
    // In the first case F3_EDIT1 is complete and F12_MEMO2 has no closing tag, so "|" is applied
    // before the damage is reported. The second has no tags at all, so the delimiter keeps its
    // initial ";".
    const struct {
        const char* name;
        QByteArray bytes;
        const char* delimiter; // the setting after the start
        const char* logged;
    } cases[] = {
        {"cut short", "\xEF\xBB\xBF<F3_EDIT1>|</F3_EDIT1>\r\n<F12_MEMO2>a|b\r\nc", "|",
         "повреждён или неполон"},
        {"a table", "name;price\r\nmug;10\r\n", ";", "не является файлом проекта"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString cache = dir.filePath(QStringLiteral("projcache.gproj"));
        {
            // The block closes the file, so its bytes are on disk before the session reads it.
            QFile f(cache);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        ProgramRun run(dir);
        // Has to exist before F1OnStart, since the warnings are logged during the start.
        LogCapture log;
        run.session.F1OnStart({});
        EXPECT_TRUE(run.notifier.messages.isEmpty()) << run.notifier.texts().join('\n').toStdString();
        EXPECT_EQ(run.delimiter, QString::fromUtf8(c.delimiter));
        const QStringList warnings = log.warnings("gridora.project");
        EXPECT_TRUE(warnings.join('\n').contains(QString::fromUtf8(c.logged)))
            << warnings.join('\n').toStdString();
        QFile kept(dir.filePath(QStringLiteral("projcache.damaged.gproj")));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The copy is compared byte for byte: it holds the file as it was found, including the
        // part that could not be read as settings.
        EXPECT_EQ(kept.readAll(), c.bytes);
        // Neither file names a table, so the start ends with the usual blank tab.
        EXPECT_EQ(run.tabPaths(), QStringList{QStringLiteral("*")});
    }
}
