/*
 * Opens and saves CSV files through a real main window that lives in a temporary folder, and
 * checks the tab, the file on disk and the messages afterwards. File choices come from two
 * replaceable functions, chooseFilesToOpen and chooseFileToSave: most tests put in a lambda that
 * returns a path, or an empty string for a cancel. The notifier records the messages and hands out
 * answers set beforehand, so no message box blocks a test. Where a real dialog or box is tested, a
 * zero timer is queued before the blocking call and answers from inside its event loop.
 */
#include "app/ui/file_commands_ui.h"
#include "workspace_fixture.h"

#include "app/csv_file_load.h"
#include "app/file_text_io.h"
#include "app/grid_primitives.h"
#include "app/ui/main_window.h"
#include "app/ui/message_box_notifier.h"
#include "app/ui/progress_window.h"
#include "app/workspace.h"
#include "project/program_session.h"
#include "scripted_notifier.h"
#include "settings_item_text.h"
#include "test_time.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace gridora::app;
using gridora::app::ui::MainWindow;

namespace {

// The path is joined at compile time from the source folder macro. Tests open a copy, because
// saving writes back to the path of the tab.
const QString kExample = QStringLiteral(GRIDORA_SOURCE_DIR "/examples/products.csv");

// The member order matters: the window is built from the folder's path and the notifier's address,
// so both stand before it. Members are destroyed in reverse order, so the window goes first and
// the folder is still there while it closes.
struct Window {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    MainWindow window{dir.path(), &notifier};
    Workspace& ws() { return window.workspace(); }
    // Dereferences the active sheet without a check, so a sheet has to exist by then; a test that
    // waits for the first one checks the pointer itself.
    const Sheet& active() { return *ws().activeSheet(); }
    // Removes an earlier copy first, because QFile::copy does not overwrite an existing file. The
    // copy takes over the permissions of its source, so write access is set explicitly; from a
    // read-only source tree a later save would otherwise fail.
    QString copyOfExample() {
        const QString path = dir.filePath(QStringLiteral("products.csv"));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(kExample, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
};

} // namespace

TEST(FileCommands, OpenShowsTheTableUnderItsPathAndSaveWritesItBack) {
    Window w;
    const QString path = w.copyOfExample();
    // Stands in for the open dialog, so the action runs through to the loaded tab without waiting
    // for a user.
    w.window.fileCommands().chooseFilesToOpen = [&] { return QStringList{path}; };
    w.window.fileCommands().openAction()->trigger();

    EXPECT_EQ(w.active().path(), path);
    EXPECT_FALSE(w.active().modified());
    EXPECT_EQ(w.window.tabs()->tabText(w.window.tabs()->currentIndex()), path);
    EXPECT_EQ(GETLastRow(w.active().grid()), 26); // header + 25 products
    EXPECT_EQ(w.active().grid().cellAtColRow(3, 1), QStringLiteral("Название"));

    // Changes one cell through the workspace, which marks the sheet as modified and gives the save
    // something to write.
    editCells(w.ws(), w.ws().activeIndex(),
              [](Grid& g) { g.setCellAtColRow(3, 2, QStringLiteral("Новое")); });
    ASSERT_TRUE(w.active().modified());
    w.window.fileCommands().saveAction()->trigger();
    EXPECT_FALSE(w.active().modified());

    // The second open lands in this new blank tab, as the check on its slot shows. The new text
    // can only come from the disk there, which proves that the save wrote it.
    const int again = w.ws().createBlankSheet();
    w.window.fileCommands().openFiles(w.window.fileCommands().options().load);
    EXPECT_EQ(w.ws().sheet(again).grid().cellAtColRow(3, 2), QStringLiteral("Новое"));
    EXPECT_TRUE(w.notifier.messages.isEmpty());
}

TEST(FileCommands, SavingANewTabAsksForANameAndACancelKeepsItModified) {
    Window w;
    w.ws().createBlankSheet();
    editCells(w.ws(), w.ws().activeIndex(), [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("x")); });
    // A marker that differs from an empty string: it tells a chooser that was never called from
    // one that was called with no name to propose.
    QString proposed = QStringLiteral("unset");
    w.window.fileCommands().chooseFileToSave = [&](const QString& name) {
        proposed = name;
        return QString();
    };
    // An empty path from the chooser means cancel: the save reports false and the change stays
    // unsaved.
    EXPECT_FALSE(w.window.fileCommands().saveActive());
    EXPECT_TRUE(proposed.isEmpty());
    EXPECT_TRUE(w.active().modified());

    // With a name given, the same call succeeds, creates the file and binds the tab to it.
    const QString target = w.dir.filePath(QStringLiteral("new.csv"));
    w.window.fileCommands().chooseFileToSave = [&](const QString&) { return target; };
    EXPECT_TRUE(w.window.fileCommands().saveActive());
    EXPECT_EQ(w.active().path(), target);
    EXPECT_TRUE(QFile::exists(target));
}

TEST(FileCommands, CsvOptionsTravelThroughProjectFiles) {
    Window w;
    const QString project = w.dir.filePath(QStringLiteral("p.gproj"));
    // A reference into the window's own options, so the assignments below are what the project
    // file gets.
    CsvOptions& o = w.window.fileCommands().options();
    o.load.separator = QStringLiteral(",");
    o.save.encoding = 2;
    o.save.writeBOM = false;
    ASSERT_TRUE(w.window.session().projectFiles().SavePROjectToAFile(project));

    // The second window has its own folder and session and shares no option object with the first;
    // the project file is the link between them.
    Window other;
    ASSERT_TRUE(other.window.session().projectFiles().LoadPROjectFromAFile(project));
    const CsvOptions& back = other.window.fileCommands().options();
    EXPECT_EQ(back.load.separator, QStringLiteral(","));
    EXPECT_EQ(back.save.encoding, 2);
    EXPECT_FALSE(back.save.writeBOM);
}

TEST(FileCommands, StartUpOpensTheFileGivenOnTheCommandLine) {
    Window w;
    const QString path = w.copyOfExample();
    // The arguments have to be set before the window is shown, since the file is opened during
    // start-up.
    w.window.setStartupArguments({path});
    w.window.show();
    // Opening happens while events run, so the test waits for it. The pointer is tested first
    // because active() dereferences it, and there may be no sheet yet.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.ws().activeSheet() && !w.active().path().isEmpty(); }, kEventWaitMs));
    EXPECT_EQ(w.active().path(), path);
    EXPECT_EQ(GETLastRow(w.active().grid()), 26);
}

TEST(FileCommands, DialogsStartInTheActiveTabsFolderElseTheLastOneUsed) {
    QTemporaryDir tables;
    QTemporaryDir other;
    // Creates the folder sub but neither the table in it nor the folder gone. The rule looks at
    // whether the folder exists, so t.csv may be missing.
    ASSERT_TRUE(QDir(tables.path()).mkpath(QStringLiteral("sub")));
    const QString tableInSub = tables.filePath(QStringLiteral("sub/t.csv"));
    struct Case {
        QString activePath;
        QString lastFolder;
        QString expected;
    };
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    // The order of choice is the folder of the active file, then the last folder, then home, and a
    // folder that does not exist is skipped. In the fourth row there is no active path and gone
    // does not exist, so home is left.
    const Case cases[] = {
        {tableInSub, other.path(), QFileInfo(tableInSub).absolutePath()},
        {QString(), other.path(), other.path()},
        {tables.filePath(QStringLiteral("gone/t.csv")), other.path(), other.path()}, // folder no longer there
        {QString(), tables.filePath(QStringLiteral("gone")), home},
        {QString(), QString(), home},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::fileDialogStartFolder(c.activePath, c.lastFolder), c.expected)
            << c.activePath.toStdString();
}

TEST(FileCommands, TheRealOpenDialogOpensInTheLastFolderAndTheSaveDialogInTheTabsFolder) {
    Window w;
    const QString path = w.copyOfExample();
    QTemporaryDir elsewhere;
    // The last folder comes from the options file, as after an earlier run.
    ASSERT_TRUE(w.window.session().optionItems().readText(
        settingsItemText(ui::FileCommandsUi::kLastFolderTag, elsewhere.path())));
    EXPECT_EQ(w.window.fileCommands().lastFolder(), elsewhere.path());

    QString shownFolder;
    // Has to be called before the dialog is opened: the dialog blocks its caller, and the timer
    // fires in the dialog's own event loop. The file name is captured by value because the lambda
    // runs after this function has returned; shownFolder outlives it and is taken by reference.
    auto answerDialog = [&](const QString& chooseFile) {
        QTimer::singleShot(0, [&shownFolder, chooseFile] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shownFolder = dialog->directory().absolutePath();
            if (chooseFile.isEmpty())
                dialog->reject();
            else {
                dialog->selectFile(chooseFile);
                // accept is a protected slot of QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
    };
    answerDialog(path);
    const QStringList chosen = w.window.fileCommands().chooseFilesToOpen();
    EXPECT_EQ(shownFolder, QDir(elsewhere.path()).absolutePath());
    EXPECT_EQ(chosen, QStringList{path});
    // Accepting the dialog moved the last folder from elsewhere to the folder of the chosen file.
    EXPECT_EQ(w.window.fileCommands().lastFolder(), QFileInfo(path).absolutePath());

    // A tab bound to a file: its folder, even though another folder was used last.
    w.window.fileCommands().chooseFilesToOpen = [&] { return QStringList{path}; };
    w.window.fileCommands().openAction()->trigger();
    ASSERT_EQ(w.active().path(), path);
    const QString savedLast = elsewhere.path();
    // Puts the last folder back to elsewhere. The dialog above had set it to the folder of the
    // table, and with both equal the save dialog could not show which one it used.
    ASSERT_TRUE(w.window.session().optionItems().readText(
        settingsItemText(ui::FileCommandsUi::kLastFolderTag, savedLast)));
    // An empty name makes the helper reject the dialog, so the chooser returns an empty path.
    answerDialog(QString());
    EXPECT_TRUE(w.window.fileCommands().chooseFileToSave(QStringLiteral("products.csv")).isEmpty());
    EXPECT_EQ(shownFolder, QFileInfo(path).absolutePath());
    EXPECT_TRUE(w.window.session().optionItems().writeText().contains(ui::FileCommandsUi::kLastFolderTag));
}

TEST(FileCommands, AStoppedOpenSaysSoOnceAndTheTabCaptionShowsAPartialTable) {
    Window w;
    const QString path = w.dir.filePath(QStringLiteral("big.csv"));
    {
        // The inner block closes the file, so its contents are flushed before the size is read.
        // With 200000 rows the load lasts long enough to be stopped part of the way.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int k = 0; k < 200000; ++k)
            f.write(QByteArray::number(k) + ";\"Товар с довольно длинным названием\";100\r\n");
    }
    const qint64 fileSize = QFileInfo(path).size();
    w.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window.tabs()->count() > 0; }, kEventWaitMs));
    w.window.fileCommands().chooseFilesToOpen = [&] { return QStringList{path}; };
    // The user closes the progress window as soon as it shows.
    QTimer::singleShot(0, &w.window, [&] { w.window.progressWindow().close(); });
    // The load handles events while it runs, so the timer queued above closes the progress window
    // in the middle of it. When trigger returns, the open has ended and its message is recorded.
    w.window.fileCommands().openAction()->trigger();

    ASSERT_EQ(w.notifier.messages.size(), 1);
    // The row count depends on when the stop came, so it is only bounded here, and the expected
    // message is built from the same number.
    const int rows = GETLastRow(w.active().grid());
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 200000);
    EXPECT_EQ(w.notifier.messages[0].text, stoppedLoadMessage(path, rows));
    EXPECT_EQ(w.notifier.messages[0].kind, MessageKind::Warning);
    // The tab is not bound to the file; the caption and the tooltip alone tell where the rows came
    // from.
    EXPECT_TRUE(w.active().path().isEmpty());
    const int position = w.window.tabs()->currentIndex();
    EXPECT_EQ(w.window.tabs()->tabText(position), QStringLiteral("Unnamed.csv (часть файла big.csv)"));
    EXPECT_EQ(w.window.tabs()->tabToolTip(position), path);

    // Saving asks for a name: the partial table never goes over the file it came from.
    QString proposed = QStringLiteral("(not asked)");
    w.window.fileCommands().chooseFileToSave = [&](const QString& name) {
        proposed = name;
        return QString();
    };
    w.window.fileCommands().saveAction()->trigger();
    EXPECT_TRUE(proposed.isEmpty());
    // The size is still that of the full file, so the partial table was not written over it.
    EXPECT_EQ(QFileInfo(path).size(), fileSize);
}

TEST(FileCommands, TheHelpMenuOpensTheProgramsOwnIndexPage) {
    Window w;
    QList<QUrl> opened;
    // Takes the place of the system's browser and records the address; returning true reports that
    // it was opened.
    w.window.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    // The action is looked up by its visible caption, so a changed caption fails at the check for
    // null below.
    QAction* item = nullptr;
    for (QAction* action : w.window.findChildren<QAction*>())
        if (action->text() == QStringLiteral("Сайт программы и справка"))
            item = action;
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).fileName(), QStringLiteral("index.html"));
    EXPECT_TRUE(QFileInfo(opened[0].toLocalFile()).isFile());
    EXPECT_TRUE(w.notifier.messages.isEmpty());
}

// «Сохранить CSV как...» with the ANSI save option on a table holding «₽» and an emoji: the
// window's question says how many and where, and each answer is read back from the file and the tab.
TEST(FileCommands, SaveAsInAnsiAsksAboutCharactersTheCodePageCannotHold) {
    Window w;
    const int slot = w.ws().createBlankSheet();
    // Both foreign characters stand in row 2: «₽» in column 2 and the emoji in column 3. The
    // question counts 2 characters and names the first by its row and column.
    editCells(w.ws(), slot, [](Grid& g) {
        g.setRowTexts(1, {"Название", "Цена", "Акция"});
        g.setRowTexts(2, {"Чайник", "2 499 ₽", "Скидка 10% 🔥"});
    });
    w.window.fileCommands().options().save.encoding = kEncodingAnsi;
    const QString path = w.dir.filePath(QStringLiteral("shop.csv"));
    w.window.fileCommands().chooseFileToSave = [&](const QString&) { return path; };
    QAction* saveAs = nullptr;
    for (QAction* action : w.window.findChildren<QAction*>())
        if (action->text() == QStringLiteral("Сохранить CSV как..."))
            saveAs = action;
    ASSERT_NE(saveAs, nullptr);
    // The expected file for the UTF-8 answer starts with the byte order mark, although the ANSI
    // option stays set.
    const QByteArray utf8 =
        QByteArray("\xEF\xBB\xBF") + QStringLiteral("\"Название\";\"Цена\";\"Акция\"\r\n\"Чайник\";\"2 499 "
                                                    "₽\";\"Скидка "
                                                    "10% 🔥\"\r\n")
                                         .toUtf8();
    struct Case {
        MessageAnswer answer;
        bool written;
        QByteArray bytes;
        bool modifiedAfter;
    };
    // Yes has to come last, because it clears the modified mark that the other two rows expect to
    // find still set. With No the «₽» becomes one question mark and the emoji two, as it takes two
    // UTF-16 units; the tab stays modified because the file lost those characters.
    const QList<Case> cases = {
        {MessageAnswer::Cancel, false, {}, true},
        {MessageAnswer::No, true,
         QByteArray(
             "\"\xCD\xE0\xE7\xE2\xE0\xED\xE8\xE5\";\"\xD6\xE5\xED\xE0\";\"\xC0\xEA\xF6\xE8"
             "\xFF\"\r\n\"\xD7\xE0\xE9\xED\xE8\xEA\";\"2 499 ?\";\"\xD1\xEA\xE8\xE4\xEA\xE0 10% ??\"\r\n"),
         true},
        {MessageAnswer::Yes, true, utf8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Removes the file of the case before, so that its existence shows what this answer did.
        QFile::remove(path);
        w.notifier.messages.clear();
        w.notifier.answerNext(c.answer);
        saveAs->trigger();
        ASSERT_EQ(w.notifier.messages.size(), 1);
        EXPECT_TRUE(
            w.notifier.messages[0].text.contains(QStringLiteral("символов, которых нет в этой кодировке: 2; "
                                                                "первый — «₽» (U+20BD) в "
                                                                "строке "
                                                                "2, "
                                                                "столбце 2")));
        EXPECT_EQ(QFileInfo::exists(path), c.written);
        if (c.written) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.bytes);
            // The tab is bound to the file after a save with replacements too, even though it
            // still counts as modified.
            EXPECT_EQ(w.ws().sheet(slot).path(), path);
        }
        EXPECT_EQ(w.ws().sheet(slot).modified(), c.modifiedAfter);
    }
}

// The program's real box for that question: three buttons with their own texts, each giving its answer.
TEST(FileCommands, TheEncodingQuestionBoxNamesItsThreeAnswers) {
    const QList<QPair<QString, MessageAnswer>> buttons = {
        {QStringLiteral("Сохранить в UTF-8"), MessageAnswer::Yes},
        {QStringLiteral("Сохранить с заменой"), MessageAnswer::No},
        {QStringLiteral("Не сохранять"), MessageAnswer::Cancel},
    };
    for (const auto& [label, answer] : buttons) {
        QStringList shown;
        // The box blocks inside showMessageBox, so the click is queued first. The label is copied
        // by an init capture, since C++17 does not allow a structured binding to be captured by
        // its plain name.
        QTimer::singleShot(0, [&shown, label = label] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Collects the texts before a button is pressed, because the click ends the box.
            for (QAbstractButton* b : box->buttons())
                shown.append(b->text());
            for (QAbstractButton* b : box->buttons())
                if (b->text() == label)
                    b->click();
        });
        EXPECT_EQ(ui::showMessageBox(nullptr, QStringLiteral("вопрос"), MessageKind::Warning,
                                     MessageButtons::EncodingChoice),
                  answer);
        // The order of the buttons depends on the platform's style, so the texts are compared
        // sorted.
        shown.sort();
        EXPECT_EQ(shown, QStringList({"Не сохранять", "Сохранить в UTF-8", "Сохранить с заменой"}));
    }
}
