/*
 * Takes the duplicate search through a whole session: read titles from a tab, compare them by
 * shared words, record duplicates by keyboard and write marks back to the grid. The long test is
 * one chain in which each step uses the lists left by the step before, so moving a step changes
 * the expected values after it. Two numberings meet here: list items count from 0, while labels
 * and groups use grid rows. A second test sends the settings through a project file.
 */
#include "product/ui/duplicate_finder_tool.h"

#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "app/undo.h"
#include "list_texts.h"
#include "product/ui/duplicate_keep_list_window.h"
#include "product/ui/shared_words_view.h"
#include "product_main_window.h"
#include "project/program_session.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

using namespace gridora;
using product::DuplicateFinderSettings;
using product::ui::DuplicateFinderTool;
using product::ui::DuplicateFinderWindow;

TEST(DuplicateFinderWindow, FindsRecordsAndMarksDuplicatesInTheTabItRead) {
    ProductMainWindow main;
    main.load({{u"Метка"_qs, u""_qs, u"Наименование"_qs},
               {u""_qs, u""_qs, u"Стол дуб 120"_qs},
               {u""_qs, u""_qs, u"Стол 120 дуб"_qs},
               {u""_qs, u""_qs, u"Стол дуб 140"_qs},
               {u""_qs, u""_qs, u"Диван"_qs}});
    const int slot = main.ws().activeIndex();
    DuplicateFinderTool tool(main.window);
    tool.menuAction()->trigger();
    DuplicateFinderWindow* w = tool.window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());

    w->getDataButton()->click();
    EXPECT_EQ(listTexts(w->titleList()),
              (QStringList{u"Стол дуб 120"_qs, u"Стол 120 дуб"_qs, u"Стол дуб 140"_qs, u"Диван"_qs}));
    // Red marks a title whose words all occur in another one, whatever their order. Orange marks a
    // partial match: Стол дуб 140 shares two of its three words with the first title. Диван shares
    // none and gets no brush.
    EXPECT_EQ(w->titleList()->item(0)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(w->titleList()->item(2)->background().color(), QColor(255, 128, 0));
    EXPECT_EQ(w->titleList()->item(3)->background().style(), Qt::NoBrush);
    EXPECT_EQ(w->gauge()->value(), 100);
    EXPECT_TRUE(w->rematchButton()->isEnabled());
    EXPECT_FALSE(w->stopButton()->isEnabled());

    w->titleList()->setCurrentRow(0);
    // The first number counts the shared words and the third is the grid row. Title 0 stands in
    // row 2, under the header, so its candidates are rows 3 and 4, best match first.
    EXPECT_EQ(listTexts(w->candidateList()),
              (QStringList{u"3|3|3| Стол 120 дуб"_qs, u"2|3|4| Стол дуб 140"_qs}));
    w->candidateList()->setCurrentRow(0);
    EXPECT_EQ(w->secondTitleLabel()->text(), u"Стол 120 дуб"_qs);
    // Each entry is the place of the same word in the second title: Стол goes from 0 to 0, дуб
    // from 1 to 2, 120 from 2 to 1.
    EXPECT_EQ(w->wordsView()->pairs().firstPartner, (QList<int>{0, 2, 1}));

    // Delete records the candidate as a duplicate of the selected title
    QTest::keyClick(w->candidateList(), Qt::Key_Delete);
    // Groups are written in grid rows: row 2 has row 3 as its duplicate.
    EXPECT_EQ(listTexts(w->groupList()), QStringList{u"2: 3"_qs});
    EXPECT_EQ(listTexts(w->candidateList()), QStringList{u"2|3|4| Стол дуб 140"_qs});
    EXPECT_EQ(w->titleList()->item(1)->background().color(), QColor(192, 192, 192));

    // Space puts the done mark on the title
    w->titleList()->setCurrentRow(3);
    QTest::keyClick(w->titleList(), Qt::Key_Space);
    EXPECT_EQ(w->titleList()->item(3)->background().color(), QColor(0, 255, 0));

    // Ctrl+Left goes from a candidate to its own title
    w->titleList()->setCurrentRow(0);
    // Delete took row 3 out of the candidates, so entry 0 is now row 4, which is title 2.
    w->candidateList()->setCurrentRow(0);
    QTest::keyClick(w->candidateList(), Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(w->titleList()->currentRow(), 2);

    // marks go into the tab the titles came from even when another tab is active
    main.ws().createBlankSheet();
    ASSERT_NE(main.ws().activeIndex(), slot);
    w->markButton()->click();
    EXPECT_EQ(main.ws().sheet(slot).grid().cellAtColRow(1, 3), u"Дубль. "_qs);
    EXPECT_TRUE(main.ws().sheet(slot).modified());
    EXPECT_TRUE(app::RestoreSGSnapShot(main.ws(), slot));
    EXPECT_EQ(main.ws().sheet(slot).grid().cellAtColRow(1, 3), u""_qs);

    // a double click on a title selects its row in its own tab
    QListWidgetItem* item = w->titleList()->item(3);
    emit w->titleList()->itemDoubleClicked(item);
    EXPECT_EQ(main.ws().activeIndex(), slot);
    EXPECT_EQ(main.window.pageOfSlot(slot)->view()->currentGridRow(), 5);

    // getting the data again asks first
    main.notifier.answerNext(app::MessageAnswer::No);
    w->getDataButton()->click();
    EXPECT_EQ(listTexts(w->groupList()), QStringList{u"2: 3"_qs});
    EXPECT_EQ(main.notifier.texts(), QStringList{product::kDuplicateResetQuestion});

    w->helpButton()->click();
    EXPECT_EQ(main.openedHelpPage(), u"duplicate_finder.html"_qs);
    EXPECT_EQ(w->parentWidget(), &main.window);
}

TEST(DuplicateFinderWindow, SettingsTravelThroughProjectFiles) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    const QString project = dir.filePath(u"p.gproj"_qs);
    DuplicateFinderSettings saved;
    saved.latinOnly = true;
    saved.keepListedColours = false;
    saved.keepWordsText = u"milan\r\nоскар"_qs;
    {
        // The inner scope destroys the first window and its tool before a second pair opens on the
        // same folder.
        app::ui::MainWindow window{dir.path(), &notifier};
        DuplicateFinderTool tool(window);
        tool.setSettings(saved);
        ASSERT_TRUE(window.session().projectFiles().SavePROjectToAFile(project));
    }
    app::ui::MainWindow window{dir.path(), &notifier};
    DuplicateFinderTool tool(window);
    ASSERT_TRUE(window.session().projectFiles().LoadPROjectFromAFile(project));
    EXPECT_EQ(tool.settings(), saved);
    // The tool already holds the loaded settings while its window is closed; opening hands them on
    // to the window and to its keep list.
    tool.showWindow();
    EXPECT_EQ(tool.window()->settings(), saved);
    EXPECT_EQ(tool.window()->keepListWindow()->wordsText(), saved.keepWordsText);
    EXPECT_FALSE(tool.window()->keepListWindow()->keepColours());
}
