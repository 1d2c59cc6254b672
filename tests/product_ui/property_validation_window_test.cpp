/*
 * Exercises the check of a grid column against a dictionary whose lines read
 * value|synonym|synonym. The dictionary comes either from local sets, kept in the tool and saved
 * to files and projects, or from a script on a server, played here by PropertyDbServer and reached
 * through the curl poster. A check colours cells and lists the unmatched values; a separate
 * replace writes the dictionary's value into the cells. Cloud commands wait for the reply before
 * they return, so scripted answers and timers must be set up before the call.
 */
#include "product/ui/property_validation_tool.h"

#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "list_texts.h"
#include "product_main_window.h"
#include "project/program_session.h"
#include "property_db_server.h"
#include "web/curl_client.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

using namespace gridora;
using app::MessageAnswer;
using product::ui::PropertyValidationTool;
using product::ui::PropertyValidationWindow;

namespace {

// Opens the window through an action registered for this tool, as a user would. The tool must be
// built before the call and at least one launcher must exist, since the first is triggered without
// a further test.
PropertyValidationWindow* openWindow(ProductMainWindow& main, PropertyValidationTool& tool) {
    const QList<QAction*> launchers =
        main.window.launchers().launchersOf(app::ui::ToolWindow::PropertyValidation);
    EXPECT_FALSE(launchers.isEmpty());
    launchers.first()->trigger();
    return tool.window();
}

} // namespace

TEST(PropertyValidationWindow, ChecksAndReplacesTheColumnFromTheLocalSet) {
    ProductMainWindow main;
    main.load({{u"Название"_qs, u"Цвет"_qs}, {u"Стол"_qs, u"red"_qs}, {u"Стул"_qs, u"лиловый"_qs}});
    PropertyValidationTool tool(main.window, web::curlFormPoster());
    PropertyValidationWindow* w = openWindow(main, tool);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &main.window);
    EXPECT_EQ(w->setChooser()->currentText(), u"Unnamed"_qs);
    // The text before the first bar is the value to keep, the rest are its synonyms. So red is
    // known and stands for Красный, while лиловый occurs nowhere.
    w->localEditor()->setPlainText(u"Красный|red\nСветло-фиолетовый|сиреневый"_qs);
    w->columnSpin()->setValue(2);
    w->checkButton()->click();
    EXPECT_EQ(listTexts(w->unmatchedList()), QStringList{u"лиловый"_qs});
    const int slot = main.ws().activeIndex();
    // A check marks the cell but leaves its text; red stays until the replace below.
    EXPECT_EQ(main.ws().sheet(slot).colours().code(2, 2), product::kMarkSynonymChecked);
    EXPECT_EQ(main.grid().cellAtColRow(2, 2), u"red"_qs);

    w->unmatchedList()->setCurrentRow(0);
    w->showSimilarLines(0);
    // The list is ordered by likeness to the chosen value and not by place in the dictionary: the
    // second line comes first here.
    EXPECT_EQ(listTexts(w->similarFromStartList()),
              (QStringList{u"Светло-фиолетовый|сиреневый"_qs, u"Красный|red"_qs}));
    w->similarFromStartList()->item(0)->setSelected(true);
    // Each similar item carries the position of its dictionary line in UserRole. The list order
    // differs from the dictionary's, so the item's own row would select the wrong line.
    w->selectDictionaryLine(w->similarFromStartList()->item(0)->data(Qt::UserRole).toInt());
    EXPECT_EQ(w->localEditor()->textCursor().selectedText(), u"Светло-фиолетовый|сиреневый"_qs);

    w->replaceButton()->click();
    EXPECT_EQ(main.grid().cellAtColRow(2, 2), u"Красный"_qs);
    EXPECT_EQ(main.ws().sheet(slot).colours().code(2, 2), product::kMarkReplaced);
    EXPECT_TRUE(main.ws().sheet(slot).undoAvailable());

    // The cell loop in the last test stops before colCount(), so this number lies past the last
    // column read there. The check answers with a message instead of running.
    w->columnSpin()->setValue(main.grid().colCount());
    w->checkButton()->click();
    EXPECT_EQ(main.notifier.texts().last(), product::kCheckColumnMessage);

    // The search runs as the text changes and ignores case: RED selects the synonym red.
    w->searchEdit()->setText(u"RED"_qs);
    EXPECT_EQ(w->localEditor()->textCursor().selectedText(), u"red"_qs);

    w->helpButton()->click();
    EXPECT_EQ(main.openedHelpPage(), u"property_validation.html"_qs);
}

TEST(PropertyValidationWindow, LocalSetsThroughTheChooserFilesAndProject) {
    ProductMainWindow main;
    PropertyValidationTool tool(main.window, web::curlFormPoster());
    PropertyValidationWindow* w = openWindow(main, tool);
    ASSERT_NE(w, nullptr);
    w->localEditor()->setPlainText(u"Красный|red"_qs);
    w->setNameEdit()->setFocus();
    // Selecting the old name first makes the typed text take its place instead of being added to
    // Unnamed.
    w->setNameEdit()->selectAll();
    QTest::keyClicks(w->setNameEdit(), "Colours"); // typed: renames the set
    EXPECT_EQ(w->setChooser()->itemText(0), u"Colours"_qs);
    // The new set becomes the current one, so the text written next belongs to it and not to
    // Colours.
    w->addSet();
    w->localEditor()->setPlainText(u"XL|extra large"_qs);
    EXPECT_EQ(w->setChooser()->count(), 2);
    w->setChooser()->setCurrentIndex(0); // the typed text of set 1 is kept
    EXPECT_EQ(w->localEditor()->toPlainText(), u"Красный|red"_qs);
    // A set is written as name{NAME}text, and [NEXT_ITEM] stands between sets. The set added
    // without typing a name is called Unnamed.
    EXPECT_EQ(tool.localSetsString(), u"Colours{NAME}Красный|red[NEXT_ITEM]Unnamed{NAME}XL|extra large"_qs);

    const QString file = main.dir.filePath(u"sets.pdbf"_qs);
    // Replaces the file dialog, which would otherwise wait for a user.
    w->chooseFileToSave = [&] { return file; };
    w->saveSets();
    ASSERT_TRUE(QFile::exists(file));
    main.notifier.answerNext(MessageAnswer::Yes);
    // Removes the set on show, which is Colours at index 0. The file was saved before this and
    // still holds both.
    w->removeSet();
    EXPECT_EQ(w->setChooser()->count(), 1);
    EXPECT_EQ(w->localEditor()->toPlainText(), u"XL|extra large"_qs);
    w->chooseFileToLoad = [&] { return file; };
    main.notifier.answerNext(MessageAnswer::Yes);
    // Loading replaces the sets instead of adding to them: the one left plus two from the file
    // would make three. The first set is shown afterwards.
    w->loadSets();
    EXPECT_EQ(w->setChooser()->count(), 2);
    EXPECT_EQ(w->localEditor()->toPlainText(), u"Красный|red"_qs);
    w->chooseFileToLoad = [&] { return main.dir.filePath(u"missing.pdbf"_qs); };
    main.notifier.answerNext(MessageAnswer::Yes);
    w->loadSets();
    EXPECT_EQ(w->setChooser()->count(), 2); // a failed load changes nothing
    EXPECT_EQ(main.notifier.messages.last().kind, app::MessageKind::Error);

    // Project files: the sets and the set shown; a project of the earlier kind holds one dictionary.
    w->setChooser()->setCurrentIndex(1);
    const QString project = main.dir.filePath(u"p.gproj"_qs);
    ASSERT_TRUE(main.window.session().projectFiles().SavePROjectToAFile(project));
    {
        ScriptedNotifier notifier;
        app::ui::MainWindow other{main.dir.path(), &notifier};
        PropertyValidationTool otherTool(other, web::curlFormPoster());
        // The load comes before the window is opened, so the sets and the index are first checked
        // in the tool, then in the window built from it.
        ASSERT_TRUE(other.session().projectFiles().LoadPROjectFromAFile(project));
        EXPECT_EQ(otherTool.localSets().currentIndex(), 1);
        EXPECT_EQ(otherTool.localSets().sets().size(), 2);
        otherTool.showWindow();
        EXPECT_EQ(otherTool.window()->localEditor()->toPlainText(), u"XL|extra large"_qs);
        // The earlier form has one dictionary between tags. It becomes a single set, and a window
        // that is already open follows the change.
        otherTool.readLocalSets(u"<F60_SYNEDIT1>Синий|blue</F60_SYNEDIT1>"_qs);
        EXPECT_EQ(otherTool.window()->setChooser()->count(), 1);
        EXPECT_EQ(otherTool.window()->localEditor()->toPlainText(), u"Синий|blue"_qs);
    }
}

TEST(PropertyValidationWindow, DatabaseTabWorksWithTheScript) {
    PropertyDbServer server;
    server.reset(u"Красный|red"_qs);
    ProductMainWindow main;
    main.load({{u"Название"_qs, u"Цвет"_qs}, {u"Стол"_qs, u"green"_qs}});
    PropertyValidationTool tool(main.window, web::curlFormPoster());
    product::ui::PropertyValidationSettings s;
    s.activeTab = PropertyValidationWindow::DatabaseTab;
    s.scriptUrl = server.url();
    s.column = 2;
    // The settings go in before the window opens, because the tab and address decide whether the
    // opening itself loads the dictionary.
    tool.setSettings(s);
    PropertyValidationWindow* w = openWindow(main, tool);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(tool.settings(), s);
    // Shown on the Database tab with an empty editor: the dictionary is loaded silently.
    EXPECT_EQ(w->databaseEditor()->toPlainText(), u"Красный|red"_qs);

    // Spaces around the bar are dropped: the editor receives Зелёный|green.
    w->addEntryEdit()->setText(u"Зелёный | green"_qs);
    w->addCloudEntry();
    EXPECT_EQ(main.notifier.texts().last(), u"Запись добавлена"_qs);
    EXPECT_EQ(w->databaseEditor()->toPlainText(), u"Красный|red\nЗелёный|green"_qs);

    // Before a check, cloud entries the editor lacks are appended.
    server.reset(u"Красный|red\nЗелёный|green\nСиний|blue"_qs);
    w->checkButton()->click();
    EXPECT_EQ(w->databaseEditor()->toPlainText(), u"Красный|red\nЗелёный|green\nСиний|blue"_qs);
    EXPECT_EQ(main.ws().sheet(main.ws().activeIndex()).colours().code(2, 2), product::kMarkSynonymChecked);

    // A failed load keeps the editor's text and says why.
    w->urlEdit()->setText(server.url(u"/fail"_qs));
    main.notifier.answerNext(MessageAnswer::Yes);
    w->loadCloudDictionaryAsked();
    EXPECT_EQ(w->databaseEditor()->toPlainText(), u"Красный|red\nЗелёный|green\nСиний|blue"_qs);
    EXPECT_TRUE(main.notifier.texts().last().startsWith(product::kNoConnectionMessage));

    w->urlEdit()->setText(server.url());
    // The editor now has one changed line and lacks the other two, which tells a changed entry
    // from an absent one during the upload.
    w->databaseEditor()->setPlainText(u"Красный|red|алый"_qs);
    main.notifier.answerNext(MessageAnswer::Yes);
    w->uploadCloudDictionary();
    EXPECT_FALSE(w->uploadPanel()->isVisible());
    // The check's read, the failed load tried twice, then the upload: only the changed entry is sent.
    EXPECT_EQ(server.actions(), (QStringList{"read", "read", "read", "read", "update", "read"}));
    // Entries absent from the editor are not deleted on the server; they come back into the editor
    // with the upload.
    EXPECT_EQ(w->databaseEditor()->toPlainText(), u"Красный|red|алый\nЗелёный|green\nСиний|blue"_qs);
}

// Keys typed into the window and into the grid while a cloud request waits for a slow server reach
// neither: the request runs behind a busy state that swallows input, the table stays as it was.
TEST(PropertyValidationWindow, KeysTypedDuringACloudRequestReachNeitherTheWindowNorTheTable) {
    PropertyDbServer server;
    server.reset(u"Синий|blue"_qs);
    ProductMainWindow main;
    main.load({{u"Название"_qs, u"Цвет"_qs}, {u"Стол"_qs, u"черное"_qs}});
    PropertyValidationTool tool(main.window, web::curlFormPoster());
    product::ui::PropertyValidationSettings s;
    s.activeTab = PropertyValidationWindow::DatabaseTab;
    s.scriptUrl = server.url(u"/slow1"_qs);
    s.column = 2;
    tool.setSettings(s);
    PropertyValidationWindow* w = openWindow(main, tool);
    ASSERT_NE(w, nullptr);
    app::ui::GridView* view = main.window.activePage()->view();
    // A selected data cell gives the keys sent to the grid a place to land if they got through.
    view->selectGridCell(2, 2);
    // Clears the mark left by the preparation, so that the modified() test at the end speaks for
    // the typed keys alone.
    markUnmodified(main.ws(), main.ws().activeIndex());
    // A copy and not a reference, since it has to keep the state from before the request.
    const app::Grid before = main.grid();

    bool typed = false;
    // Fires from the event loop that runs while the request waits. It is armed after openWindow,
    // whose silent load uses the same slow address, so that the keys fall into the load asked for
    // below.
    QTimer::singleShot(300, [&] {
        const auto type = [](QWidget* target) {
            for (const char16_t c : u"QQQ") {
                // The literal is an array of four units, the last being its closing zero, which
                // must not be sent as a key.
                if (!c)
                    break;
                QTest::sendKeyEvent(QTest::Press, target, Qt::Key_Q, QString(QChar(c)), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, target, Qt::Key_Q, QString(QChar(c)), Qt::NoModifier);
            }
            // Return would end a cell edit or add a line in the editor, so it shows up keys that
            // plain letters might leave pending.
            QTest::keyClick(target, Qt::Key_Return);
        };
        type(w->urlEdit());
        type(w->databaseEditor());
        type(view);
        type(main.window.activePage()->editor());
        typed = true;
    });
    main.notifier.answerNext(MessageAnswer::Yes);
    w->loadCloudDictionaryAsked();
    // Without this the remaining checks would also pass when the timer had not fired and nothing
    // was typed.
    EXPECT_TRUE(typed); // the keys came while the request was waiting
    EXPECT_EQ(w->databaseEditor()->toPlainText(), u"Синий|blue"_qs);
    EXPECT_EQ(w->urlEdit()->text(), server.url(u"/slow1"_qs));
    // Lets events still queued from the wait arrive before the table is compared; a late key would
    // show up here.
    QCoreApplication::processEvents();
    // The sizes are asserted first because the loops take their bounds from the copy and read the
    // live grid with them.
    ASSERT_EQ(main.grid().rowCount(), before.rowCount());
    ASSERT_EQ(main.grid().colCount(), before.colCount());
    for (int row = 1; row < before.rowCount(); ++row)
        for (int col = 1; col < before.colCount(); ++col)
            ASSERT_EQ(main.grid().cellAtColRow(col, row), before.cellAtColRow(col, row)) << col << ":" << row;
    EXPECT_FALSE(main.ws().sheet(main.ws().activeIndex()).modified());
    // After the wait the window takes keys as before.
    QTest::keyClicks(w->addEntryEdit(), u"abc"_qs);
    EXPECT_EQ(w->addEntryEdit()->text(), u"abc"_qs);
}
