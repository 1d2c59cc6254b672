/*
 * Exercises the two-pane file manager: listing and sorting folders, marking files, saving the
 * active table under a typed name and loading files into tabs. Each test puts files in the
 * fixture's folder, sets the panes' places before showing the window, and then calls a pane
 * directly. The marks are shared by both panes, and the save names follow the active tab while the
 * window is shown, so a change made on one side is often checked on the other. Questions need
 * their answer queued in the notifier before the call that asks.
 */
#include "file_tools_fixture.h"

#include "app/file_commands.h"
#include "app/grid.h"
#include "files/result_names.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>

using namespace gridora;
using app::MessageAnswer;
using files::ui::CsvFileManagerPane;

namespace {

// Reads the names from column 1 in the order shown, so tests can check sorting. Column 0 holds the
// row number, 2 the date and 3 the size.
QStringList listed(CsvFileManagerPane* pane) {
    QStringList names;
    for (int i = 0; i < pane->fileList()->topLevelItemCount(); ++i)
        names.append(pane->fileList()->topLevelItem(i)->text(1));
    return names;
}

// Makes the selection exactly the given names by clearing the old one first. A name that is not
// listed is passed over silently.
void select(CsvFileManagerPane* pane, const QStringList& names) {
    pane->fileList()->clearSelection();
    for (int i = 0; i < pane->fileList()->topLevelItemCount(); ++i)
        if (names.contains(pane->fileList()->topLevelItem(i)->text(1)))
            pane->fileList()->topLevelItem(i)->setSelected(true);
}

// Both panes list the fixture's folder.
void showOnFolder(FileToolsFixture& f) {
    // Each pane gets one place with index 0 selected. This is set before the window is shown, so
    // the folder is listed as it opens.
    files::CsvFileManagerSettings s;
    s.left = {{f.files.folder()}, 0, files::CsvListOrder::NameAscending};
    s.right = {{f.files.folder()}, 0, files::CsvListOrder::NameAscending};
    f.tools->setFileManagerSettings(s);
    f.tools->showFileManager();
}

} // namespace

TEST(CsvFileManagerWindow, ListsTheSelectedPlaceWhenShownAndSortsByHeaderClicks) {
    FileToolsFixture f;
    f.files.write("b.csv", QByteArray(2500, 'x'));
    f.files.write("A.csv", "1");
    showOnFolder(f);
    CsvFileManagerPane* left = f.tools->fileManager()->leftPane();
    EXPECT_EQ(f.tools->fileManager()->windowTitle(), "CSV File Manager");
    EXPECT_EQ(listed(left), (QStringList{"A.csv", "b.csv"}));
    // Row numbers count from 1, so the second item shows 2.
    EXPECT_EQ(left->fileList()->topLevelItem(1)->text(0), "2");
    // The 2500 bytes show as 3; a division that drops the remainder would give 2.
    EXPECT_EQ(left->fileList()->topLevelItem(1)->text(3), "3");
    // The list is already in ascending name order, so a click on the name header turns it round.
    left->headerClicked(1);
    EXPECT_EQ(listed(left), (QStringList{"b.csv", "A.csv"}));
    // The first click on the size header puts the largest first, which here gives the same order
    // as before; the second click reverses it, and the new order is kept in the settings.
    left->headerClicked(3);
    EXPECT_EQ(listed(left), (QStringList{"b.csv", "A.csv"}));
    left->headerClicked(3);
    EXPECT_EQ(listed(left), (QStringList{"A.csv", "b.csv"}));
    EXPECT_EQ(f.tools->fileManagerSettings().left.order, files::CsvListOrder::SmallestFirst);
}

// The date and the size are never cut: their columns are as wide as their texts, the name takes the rest.
TEST(CsvFileManagerWindow, TheDateAndSizeColumnsHoldTheirTexts) {
    FileToolsFixture f;
    f.files.write("a.csv", QByteArray(2500, 'x'));
    showOnFolder(f);
    CsvFileManagerPane* left = f.tools->fileManager()->leftPane();
    QTreeWidget* list = left->fileList();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const QFontMetrics metrics(list->font());
    // The width must exceed that of the bare text, because Qt also draws margins inside a cell.
    for (int column : {2, 3})
        EXPECT_GT(list->columnWidth(column), metrics.horizontalAdvance(list->topLevelItem(0)->text(column)))
            << column;
    EXPECT_GT(list->columnWidth(1), list->columnWidth(2));
}

TEST(CsvFileManagerWindow, MarksShowInBothPanesAndAreReset) {
    FileToolsFixture f;
    f.files.write("a.csv", "1");
    f.files.write("b.csv", "2");
    showOnFolder(f);
    auto* w = f.tools->fileManager();
    // Neither file is marked yet, so the toggle marks both.
    select(w->leftPane(), {"a.csv", "b.csv"});
    w->leftPane()->toggleSelectedMarks();
    EXPECT_EQ(f.tools->marks().size(), 2);
    EXPECT_EQ(w->leftPane()->fileList()->topLevelItem(0)->foreground(1).color(), QColor(6, 6, 204));
    // Listing again makes the right pane pick up marks set in the left one. Entries are in name
    // order, so index 1 is b.csv.
    w->rightPane()->listFolder(f.files.folder());
    EXPECT_TRUE(w->rightPane()->entries().at(1).marked);
    // Space in the list toggles the selection's marks; the first selected decides.
    select(w->leftPane(), {"b.csv"});
    QTest::keyClick(w->leftPane()->fileList(), Qt::Key_Space);
    EXPECT_FALSE(f.tools->marks().isMarked(f.files.path("b.csv")));

    // The question is asked inside resetMarks, so the answer has to be queued first. No keeps the
    // one mark left on a.csv.
    f.notifier.answerNext(MessageAnswer::No);
    w->resetMarks();
    EXPECT_EQ(f.tools->marks().size(), 1);
    f.notifier.answerNext(MessageAnswer::Yes);
    w->resetMarks();
    EXPECT_EQ(f.tools->marks().size(), 0);
    // The right pane was not listed again here: the reset itself must refresh its entries.
    EXPECT_FALSE(w->rightPane()->entries().at(0).marked);
    EXPECT_EQ(f.notifier.texts().last(), files::kConfirmResetMarksMessage);
}

TEST(CsvFileManagerWindow, SavesTheActiveTableUnderATypedName) {
    FileToolsFixture f;
    f.files.write("price.csv", "old");
    showOnFolder(f);
    auto* w = f.tools->fileManager();
    CsvFileManagerPane* left = w->leftPane();
    // The active tab has no file yet, so both panes offer the default name.
    EXPECT_EQ(left->saveNameEdit()->text(), "Unnamed.csv");
    EXPECT_EQ(w->rightPane()->saveNameEdit()->text(), "Unnamed.csv");
    // The index is kept to check later that this very tab takes the path of the saved file.
    const int slot = f.ws().activeIndex();
    f.ws().editTable(slot, app::TableExtent::cell(1, 1),
                     [](app::Grid& g) { return g.setCellAtColRow(1, 1, "новое"); });

    // The name of an existing file turns the strip red; a save asks first and No keeps the file.
    left->setSaveName(" PRICE ");
    // The typed name is trimmed, gets .csv and is compared without case, so " PRICE " already
    // meets price.csv.
    EXPECT_TRUE(left->saveWarningShown());
    // The save is made with the lower-case name, so the path in the question is exactly that of
    // price.csv.
    left->setSaveName(" price ");
    EXPECT_TRUE(left->saveWarningShown());
    f.notifier.answerNext(MessageAnswer::No);
    left->saveUnderTypedName();
    EXPECT_EQ(FilesFolder::read(f.files.path("price.csv")), "old");
    ASSERT_FALSE(f.notifier.texts().isEmpty());
    EXPECT_EQ(f.notifier.texts().last(), files::confirmOverwriteMessage(f.files.path("price.csv")));

    left->setSaveName("new_name");
    EXPECT_FALSE(left->saveWarningShown());
    left->saveUnderTypedName();
    // The extension is added to the typed name, so new_name is written as new_name.csv.
    const QString path = f.files.path("new_name.csv");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(f.ws().sheet(slot).path(), path);
    EXPECT_TRUE(listed(left).contains("new_name.csv"));
    // Both names follow the tab; the other pane then gets the name as it was typed.
    EXPECT_EQ(left->saveNameEdit()->text(), "new_name.csv");
    EXPECT_EQ(w->rightPane()->saveNameEdit()->text(), "new_name");
    EXPECT_EQ(w->statusBar()->currentMessage(), files::savedMessage(path));
}

TEST(CsvFileManagerWindow, SavingBeforeAFolderIsListedIsRefused) {
    FileToolsFixture f;
    files::CsvFileManagerSettings s;
    // With no places and index -1 nothing can be listed, so the pane has no folder to save into.
    s.left = {{}, -1, files::CsvListOrder::NameAscending};
    s.right = s.left;
    f.tools->setFileManagerSettings(s);
    f.tools->showFileManager();
    CsvFileManagerPane* left = f.tools->fileManager()->leftPane();
    left->setSaveName("x");
    left->saveUnderTypedName();
    // Showing the place needs a folder just as saving does, hence the same message twice.
    left->showPlaceInFileBrowser();
    EXPECT_EQ(f.notifier.texts(),
              (QStringList{files::kSelectFolderFirstMessage, files::kSelectFolderFirstMessage}));
    // A relative path means the working directory, where a save with an empty folder would have
    // ended up.
    EXPECT_FALSE(QFile::exists("x.csv"));
}

TEST(CsvFileManagerWindow, LoadsSelectedFilesIntoTabs) {
    FileToolsFixture f;
    f.files.write("a.csv", "h\r\nA");
    f.files.write("b.csv", "h\r\nB");
    showOnFolder(f);
    CsvFileManagerPane* left = f.tools->fileManager()->leftPane();
    const int tabsBefore = f.window.tabs()->count();
    select(left, {"a.csv", "b.csv"});
    left->loadSelectedFiles();
    // The blank first tab takes the first file, the second gets a new tab.
    EXPECT_EQ(f.window.tabs()->count(), tabsBefore + 1);
    // The file loaded last becomes the active tab, and the save name follows it.
    EXPECT_EQ(f.ws().activeSheet()->path(), f.files.path("b.csv"));
    EXPECT_EQ(left->saveNameEdit()->text(), "b.csv");

    select(left, {"a.csv"});
    QTest::keySequence(left->fileList(), QKeySequence::Copy);
    select(left, {"a.csv", "b.csv"});
    left->copySelectedNames();
    // Names are joined by CR LF with none after the last.
    EXPECT_EQ(QApplication::clipboard()->text(), "a.csv\r\nb.csv");
}

TEST(CsvFileManagerWindow, SearchSelectsMatchingNames) {
    FileToolsFixture f;
    f.files.write("Прайс.csv", "1");
    f.files.write("other.csv", "1");
    showOnFolder(f);
    CsvFileManagerPane* left = f.tools->fileManager()->leftPane();
    // The search text is trimmed and found inside a name without regard to case, Cyrillic
    // included: " прай" selects Прайс.csv.
    left->searchEdit()->setText(" прай");
    EXPECT_EQ(left->fileList()->selectedItems().size(), 1);
    EXPECT_EQ(f.tools->fileManager()->statusBar()->currentMessage(), "Найдено: 1");
    // Every name contains an empty text, yet an empty search must select nothing.
    left->searchEdit()->setText("");
    EXPECT_TRUE(left->fileList()->selectedItems().isEmpty());
    EXPECT_EQ(f.tools->fileManager()->statusBar()->currentMessage(), "Найдено: 0");
}

TEST(CsvFileManagerWindow, SettingsAndMarksTravelThroughTheProjectItems) {
    FileToolsFixture f;
    auto& items = f.window.session().projectItems();
    files::CsvFileManagerSettings s;
    // The panes get different places and orders, so a mix-up of left and right would show.
    s.left = {{"/one", "/two"}, 1, files::CsvListOrder::NewestFirst};
    s.right = {{"/three"}, 0, files::CsvListOrder::SmallestFirst};
    f.tools->setFileManagerSettings(s);
    // Marks are kept in lower case, so this path comes back as /one/a.csv.
    f.tools->marks().ADDItemToCheckedCSVFilesList("/One/A.csv");
    const QString text = items.writeText();
    // Both the settings and the marks are emptied, so what is checked below must come from the
    // text.
    f.tools->setFileManagerSettings({});
    f.tools->marks().clear();
    ASSERT_TRUE(items.readText(text));
    const files::CsvFileManagerSettings back = f.tools->fileManagerSettings();
    EXPECT_EQ(back.left.places, (QStringList{"/one", "/two"}));
    EXPECT_EQ(back.left.selectedPlace, 1);
    EXPECT_EQ(back.left.order, files::CsvListOrder::NewestFirst);
    EXPECT_EQ(back.right.order, files::CsvListOrder::SmallestFirst);
    EXPECT_EQ(f.tools->marks().lines(), QStringList{"/one/a.csv"});
}

TEST(CsvFileManagerWindow, SaveNamesFollowTheActiveTabWhileShown) {
    FileToolsFixture f;
    showOnFolder(f);
    auto* w = f.tools->fileManager();
    const QString path = f.files.write("Опт.csv", "h\r\n1");
    // The opened file fills this blank tab, so returning to this index later must bring back
    // Опт.csv.
    const int first = f.ws().activeIndex();
    ASSERT_TRUE(f.window.session().projectItems().size() > 0);
    gridora::app::NullProgress progress;
    // The file is opened through the workspace and not by a pane, so the window has to notice the
    // change of tab itself.
    gridora::app::openTableFiles(f.ws(), {path}, {}, progress, f.notifier);
    EXPECT_EQ(w->leftPane()->saveNameEdit()->text(), "Опт.csv");
    f.ws().createBlankSheet();
    EXPECT_EQ(w->rightPane()->saveNameEdit()->text(), "Unnamed.csv");
    f.ws().setActiveIndex(first);
    EXPECT_EQ(w->rightPane()->saveNameEdit()->text(), "Опт.csv");
    // Hidden, the fields are left alone.
    w->close();
    // The active tab is blank again; a shown window would now put Unnamed.csv in the fields.
    f.ws().createBlankSheet();
    EXPECT_EQ(w->rightPane()->saveNameEdit()->text(), "Опт.csv");
}

TEST(CsvFileManagerWindow, AnEmptyPlaceListReadBackGetsTheContentFolder) {
    FileToolsFixture f;
    auto& items = f.window.session().projectItems();
    files::CsvFileManagerSettings s;
    // Only the left list is empty. The default folder is filled in when the text is read, not when
    // settings are set, and it must leave the right pane's list alone.
    s.left = {{}, -1, files::CsvListOrder::NameAscending};
    s.right = {{"/kept"}, 0, files::CsvListOrder::NameAscending};
    f.tools->setFileManagerSettings(s);
    ASSERT_TRUE(items.readText(items.writeText()));
    EXPECT_EQ(f.tools->fileManagerSettings().left.places, QStringList{files::contentFolder()});
    EXPECT_EQ(f.tools->fileManagerSettings().left.selectedPlace, 0);
    EXPECT_EQ(f.tools->fileManagerSettings().right.places, QStringList{"/kept"});
}

// A place's folder goes to the desktop through the program's one opener, which judges it and says its
// failures; a folder that has gone is said once.
TEST(CsvFileManagerWindow, APlacesFolderGoesThroughTheProgramsOpener) {
    FileToolsFixture f;
    QList<QUrl> opened;
    f.window.setUrlOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    showOnFolder(f);
    CsvFileManagerPane* left = f.tools->fileManager()->leftPane();
    ASSERT_EQ(left->placeList()->count(), 1);
    left->placeList()->setCurrentRow(0);
    left->placeList()->item(0)->setSelected(true);
    left->showPlaceInFileBrowser();
    // The opener passes on the canonical path, which differs from the fixture's own where the
    // temporary folder is reached through a link.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(f.files.folder()).canonicalFilePath())});
    EXPECT_TRUE(f.notifier.messages.isEmpty()) << f.notifier.texts().join(" | ").toStdString();

    // The pane takes the folder from the item's text, so changing that text points it at a folder
    // that does not exist.
    left->placeList()->item(0)->setText(f.files.folder() + QStringLiteral("/gone"));
    left->placeList()->item(0)->setSelected(true);
    left->showPlaceInFileBrowser();
    // The missing folder must not reach the desktop: the count stays at 1 and a single message
    // reports it.
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(f.notifier.messages.size(), 1);
    EXPECT_TRUE(f.notifier.messages[0].text.endsWith(QStringLiteral("(файл не найден).")))
        << f.notifier.messages[0].text.toStdString();
}
