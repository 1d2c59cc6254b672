// Loading and saving with the real progress window: closing it stops the loop.
#include "app/csv_file_load.h"
#include "app/csv_writer.h"
#include "app/grid_primitives.h"
#include "app/ui/progress_window.h"
#include "app/workspace.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace gridora::app;

namespace {

// Loads and saves a CSV file of 60000 records while a timer closes the progress window, to show
// that a stop takes effect in the middle of the loop. The timer is set before the call and can
// fire only when the loop lets events through, so the tests also depend on the loop doing that.
// The notifier collects the messages, which tell a stopped run from a finished one.
class QuietNotifier final : public Notifier {
public:
    // Answers at once, so no message box waits for a click in the middle of a test.
    MessageAnswer show(const QString& text, MessageKind, MessageButtons) override {
        messages.append(text);
        return MessageAnswer::Ok;
    }
    QStringList messages;
};

// The file must be large enough for the loop to be still running when the timer fires. It lives as
// long as the folder passed in.
QString bigFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The quoted fields hold a separator, doubled quotes and a line break, so one record spans two
    // lines of the file.
    QByteArray row = "1;\"Чайник; белый\";\"<p class=\"\"x\"\">описание</p>\r\nвторая строка\";199,90\r\n";
    for (int k = 0; k < 60000; ++k)
        f.write(row);
    return path;
}

TEST(CsvLoadProgress, ClosingTheWindowStopsTheLoadAndTheNextLoadRunsToItsEnd) {
    QTemporaryDir dir;
    const QString path = bigFile(dir);
    Workspace ws;
    const int slot = ws.createBlankSheet();
    ui::ProgressWindow window;
    QuietNotifier notifier;
    QTimer::singleShot(0, &window, [&] { window.close(); });
    EXPECT_FALSE(LoadCSVFileToStringGrid(ws, slot, path, 3, ";", "\"", window, notifier));
    EXPECT_FALSE(window.isVisible());
    // A stopped load does not tie the sheet to the file, although the rows read so far stay in the
    // grid.
    EXPECT_TRUE(ws.sheet(slot).path().isEmpty());
    const int partial = ws.sheet(slot).grid().rowCount();
    EXPECT_LT(partial, 60000);
    EXPECT_EQ(notifier.messages, QStringList{stoppedLoadMessage(path, GETLastRow(ws.sheet(slot).grid()))});
    // Emptied so that the last check speaks of the second load alone.
    notifier.messages.clear();

    // The same window is used again: the earlier closing must not stop this load too.
    EXPECT_TRUE(LoadCSVFileToStringGrid(ws, slot, path, 3, ";", "\"", window, notifier));
    EXPECT_EQ(ws.sheet(slot).path(), path);
    // The file has 120000 lines but 60000 records; the quoted line breaks do not start new rows.
    EXPECT_EQ(ws.sheet(slot).grid().rowCount(), 60003);
    EXPECT_EQ(ws.sheet(slot).grid().cellAtColRow(3, 60000),
              QStringLiteral("<p class=\"x\">описание</p>\r\nвторая строка"));
    EXPECT_EQ(window.percent(), 100);
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST(CsvLoadProgress, ClosingTheWindowStopsTheSaveAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = bigFile(dir);
    Workspace ws;
    const int slot = ws.createBlankSheet();
    ui::ProgressWindow window;
    QuietNotifier notifier;
    ASSERT_TRUE(LoadCSVFileToStringGrid(ws, slot, path, 3, ";", "\"", window, notifier));
    // Set so that the check after the stopped save can show that the flag is kept.
    ws.markModified(slot);
    const QString target = dir.filePath(QStringLiteral("out.csv"));
    QFile old(target);
    old.open(QIODevice::WriteOnly);
    old.write("old\r\n");
    // Closed so that the old content is on disk before the save starts.
    old.close();
    QTimer::singleShot(0, &window, [&] { window.close(); });
    EXPECT_FALSE(SaveCSVFileFromStringGrid(ws, slot, target, CsvSaveParams(), window, notifier));
    EXPECT_TRUE(ws.sheet(slot).modified());
    QFile check(target);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The old bytes must be whole, so a stopped save may neither empty the target nor leave part
    // of the new text in it.
    EXPECT_EQ(check.readAll(), QByteArray("old\r\n"));
    EXPECT_EQ(notifier.messages, QStringList{stoppedSaveMessage(target)});
}

} // namespace
