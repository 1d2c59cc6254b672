/*
 * Runs the open, save and show commands on a real workspace with CSV files in a temporary folder,
 * then checks the resulting slots, cells, file bytes and messages. Most tests share one path:
 * bytes are written to disk, openTableFiles loads them into slots, an edit marks a tab modified,
 * and SaveSG decides whether to write, ask for a name or do nothing. The save dialog and the file
 * browser are replaced by a lambda and a recording fake, so no window is needed. The last test
 * needs no workspace and takes the CSV options through their settings items and back.
 */
#include "app/csv_writer.h"
#include "app/file_commands.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "csv_test_support.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace gridora::app;

namespace {

// Keeps the paths it was asked to show and answers with `works`, so a test can tell a command that
// stopped before reaching the browser from one whose browser failed.
class FakeBrowser final : public FileBrowser {
public:
    bool showFile(const QString& path) override {
        shown.append(path);
        return works;
    }
    QStringList shown;
    bool works = true;
};

// GoogleTest builds a new fixture for each test, so slot numbers start from an empty workspace and
// the files go away with `dir`.
class FileCommands : public ::testing::Test {
protected:
    // The bytes go to disk as given, which leaves encoding and line ends to the test; only the
    // name is taken as UTF-8.
    QString file(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        writeBytes(path, bytes);
        return path;
    }
    QTemporaryDir dir;
    Workspace ws;
    RecordingNotifier notifier;
    NullProgress progress;
};

// The untouched blank tab is reused: the file lands in its slot and the count stays 1.
TEST_F(FileCommands, OpenIntoAFreshTab) {
    const int fresh = ws.createBlankSheet();
    const QList<int> opened =
        openTableFiles(ws, {file("a.csv", "a\r\n")}, CsvLoadParams(), progress, notifier);
    EXPECT_EQ(opened, QList<int>{fresh});
    EXPECT_EQ(ws.slotCount(), 1);
    EXPECT_EQ(ws.sheet(fresh).grid().cellAtColRow(1, 1), QStringLiteral("a"));
}

// One typed cell is enough to stop the reuse, so the file goes to slot 1 and the typed text
// survives in its own tab.
TEST_F(FileCommands, OpenAfterTypingMakesANewTab) {
    const int typed = ws.createBlankSheet();
    editCells(ws, typed, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("mine")); });
    const QList<int> opened =
        openTableFiles(ws, {file("a.csv", "a\r\n")}, CsvLoadParams(), progress, notifier);
    EXPECT_EQ(opened, QList<int>{1});
    EXPECT_EQ(ws.sheet(typed).grid().cellAtColRow(1, 1), QStringLiteral("mine"));
    EXPECT_EQ(ws.activeIndex(), 1);
}

// The first file takes the blank slot 0 and the others are added as 1 and 2 in list order; the
// last one opened ends up active.
TEST_F(FileCommands, OpenThreeFiles) {
    ws.createBlankSheet();
    const QStringList files = {file("a.csv", "a\r\n"), file("b.csv", "b\r\n"), file("c.csv", "c\r\n")};
    const QList<int> opened = openTableFiles(ws, files, CsvLoadParams(), progress, notifier);
    EXPECT_EQ(opened, (QList<int>{0, 1, 2}));
    EXPECT_EQ(ws.activeIndex(), 2);
    EXPECT_EQ(ws.sheet(2).grid().cellAtColRow(1, 1), QStringLiteral("c"));
    EXPECT_EQ(ws.sheet(1).path(), files[1]);
}

TEST_F(FileCommands, OpenResetsUndo) {
    const int slot = ws.createBlankSheet();
    ws.takeSnapshot(slot); // a snapshot in a tab that is still blank
    ASSERT_TRUE(ws.sheet(slot).undoAvailable());
    openTableFiles(ws, {file("a.csv", "a\r\n")}, CsvLoadParams(), progress, notifier);
    EXPECT_FALSE(ws.sheet(slot).undoAvailable());
}

TEST_F(FileCommands, OpenWithAlternativeParameters) {
    ws.createBlankSheet();
    AltCsvParams alt;
    alt.separator = QStringLiteral("|");
    alt.encoding = 2;
    // C0 and C1 are А and Б in Windows-1251 but can't occur in valid UTF-8, so the expected row
    // appears only if the alternative encoding reaches the loader.
    openTableFiles(ws, {file("a.csv", "\xC0|\xC1\r\n")}, alt.loadParams(), progress, notifier);
    EXPECT_EQ(ws.sheet(0).grid().rowTexts(1), (QStringList{"А", "Б"}));
}

TEST_F(FileCommands, AlternativeSaveTakesBomFromTheOptions) {
    CsvSaveParams options;
    options.writeBOM = false;
    options.selectiveNoContainers = true;
    AltCsvParams alt;
    alt.separator = QStringLiteral("|");
    const CsvSaveParams p = alt.saveParams(options);
    EXPECT_EQ(p.separator, QStringLiteral("|"));
    EXPECT_FALSE(p.writeBOM);
    EXPECT_TRUE(p.selectiveNoContainers);
}

TEST_F(FileCommands, ProposedName) {
    const int slot = ws.createBlankSheet();
    EXPECT_EQ(proposedSaveFileName(ws.sheet(slot)), QString());
    ws.setPath(slot, dir.filePath(QStringLiteral("d/a.csv")));
    EXPECT_EQ(proposedSaveFileName(ws.sheet(slot)), QStringLiteral("a.csv"));
}

TEST_F(FileCommands, SaveUnchangedTabWithAFileDoesNothing) {
    const QString path = file("a.csv", "a\r\n");
    ws.createBlankSheet();
    openTableFiles(ws, {path}, CsvLoadParams(), progress, notifier);
    // The disk now differs from the tab, so a needless write by SaveSG would show up as lost
    // bytes.
    writeBytes(path, "changed outside\r\n");
    int asked = 0;
    const auto ask = [&](const QString&) {
        ++asked;
        return QString();
    };
    EXPECT_EQ(SaveSG(ws, 0, CsvSaveParams(), ask, progress, notifier), SaveSheetResult::Unchanged);
    EXPECT_EQ(readBytes(path), QByteArray("changed outside\r\n"));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(notifier.messages.isEmpty());

    editCells(ws, 0, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("b")); });
    EXPECT_EQ(SaveSG(ws, 0, CsvSaveParams(), ask, progress, notifier), SaveSheetResult::Saved);
    EXPECT_EQ(readBytes(path), QByteArray("\xEF\xBB\xBF\"b\"\r\n"));
    EXPECT_FALSE(ws.sheet(0).modified());
}

TEST_F(FileCommands, SaveAsksWhenTheFileIsGone) {
    const QString path = file("a.csv", "a\r\n");
    ws.createBlankSheet();
    openTableFiles(ws, {path}, CsvLoadParams(), progress, notifier);
    // The tab is unmodified, so only the missing file can make SaveSG ask here instead of
    // returning Unchanged.
    QFile::remove(path);
    QStringList proposed;
    const QString chosen = dir.filePath(QStringLiteral("b.csv"));
    const QString before = QDir::currentPath();
    const auto ask = [&](const QString& name) {
        proposed.append(name);
        // Stands for a dialog that changes the process's current folder; SaveSG has to put it
        // back, or relative paths used later would resolve elsewhere.
        QDir::setCurrent(dir.path());
        return chosen;
    };
    EXPECT_EQ(SaveSG(ws, 0, CsvSaveParams(), ask, progress, notifier), SaveSheetResult::Saved);
    EXPECT_EQ(proposed, QStringList{"a.csv"});
    EXPECT_EQ(ws.sheet(0).path(), chosen);
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(FileCommands, SaveCancelled) {
    ws.createBlankSheet();
    // Marked without an edit or a path, the tab gets past the unchanged case and has to ask; the
    // empty answer means cancel and must leave the mark set.
    ws.markModified(0);
    EXPECT_EQ(SaveSG(
                  ws, 0, CsvSaveParams(), [](const QString&) { return QString(); }, progress, notifier),
              SaveSheetResult::Cancelled);
    EXPECT_TRUE(ws.sheet(0).modified());
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(FileCommands, ShowInFileBrowser) {
    FakeBrowser browser;
    ws.createBlankSheet();
    EXPECT_FALSE(showActiveTableInFileBrowser(ws, browser, notifier));
    EXPECT_EQ(notifier.messages, QStringList{kSaveFirstMessage});

    ws.setPath(0, dir.filePath(QStringLiteral("gone.csv")));
    EXPECT_FALSE(showActiveTableInFileBrowser(ws, browser, notifier));
    EXPECT_EQ(notifier.messages.size(), 2);
    EXPECT_TRUE(browser.shown.isEmpty());

    const QString path = file("a.csv", "a\r\n");
    // The path is stored with a trailing space, yet the browser must receive it without one.
    ws.setPath(0, path + QStringLiteral(" "));
    EXPECT_TRUE(showActiveTableInFileBrowser(ws, browser, notifier));
    EXPECT_EQ(browser.shown, QStringList{path});

    browser.works = false;
    EXPECT_FALSE(showActiveTableInFileBrowser(ws, browser, notifier));
    EXPECT_EQ(notifier.messages.last(), kFileBrowserErrorMessage);
}

TEST(CsvOptions, DefaultsAndProjectItems) {
    CsvOptions o;
    EXPECT_EQ(o.load.encoding, 3);
    EXPECT_EQ(o.load.separator, QStringLiteral(";"));
    EXPECT_EQ(o.load.container, QStringLiteral("\""));
    EXPECT_EQ(o.save.encoding, 3);
    EXPECT_FALSE(o.save.selectiveNoContainers);
    EXPECT_TRUE(o.save.writeBOM);
    EXPECT_EQ(GETSaveEncodingType(o), 3);

    CsvOptions changed;
    changed.load = {2, "|", "'"};
    changed.save.encoding = 2;
    changed.save.separator = "\t";
    changed.save.container = "";
    changed.save.selectiveNoContainers = true;
    changed.save.writeBOM = false;
    EXPECT_EQ(GETSaveEncodingType(changed), 2);
    CsvOptions restored;
    for (const auto& [tag, value] : csvOptionsSettingsItems(changed))
        EXPECT_TRUE(applyCsvOptionsSettingsItem(restored, tag, value)) << tag.toStdString();
    EXPECT_EQ(csvOptionsSettingsItems(restored), csvOptionsSettingsItems(changed));
    // A refused value or tag returns false and leaves the options alone: the load encoding is
    // still 2 afterwards.
    EXPECT_FALSE(applyCsvOptionsSettingsItem(restored, QStringLiteral("F3_RB1"), QStringLiteral("7")));
    EXPECT_FALSE(applyCsvOptionsSettingsItem(restored, QStringLiteral("F3_CB1"), QStringLiteral("yes")));
    EXPECT_FALSE(applyCsvOptionsSettingsItem(restored, QStringLiteral("F9_X"), QStringLiteral("1")));
    EXPECT_EQ(restored.load.encoding, 2);
}

} // namespace
