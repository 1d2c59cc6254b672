// The real program hands its table to the spreadsheet program as a workbook and exits: the workbook stays
// for the other program, which may open it only now, and for what the user saves in it there.
#include "fake_desktop_opener.h"
#include "real_program.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(WorkbookHandOver, TheWorkbookOutlivesTheProgram) {
    FakeDesktopOpener opener; // first: the program takes the opener from the test's PATH
    QTemporaryDir dir;
    RealProgram program(dir.path());
    // «Открыть таблицу в Excel», then «Выход».
    program.env.insert(QStringLiteral("GRIDORA_PRESS_AT_START"), QStringLiteral("N126,exitAction"));
    ASSERT_TRUE(program.start()) << program.output.toStdString();
    ASSERT_TRUE(program.process.waitForFinished(kEventWaitMs)) << program.output.toStdString();
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);

    const QDir workbooks(program.userFolder("XDG_CACHE_HOME") + QStringLiteral("/gridora/workbooks"));
    const QStringList books = workbooks.entryList({QStringLiteral("Unnamed *.xlsx")}, QDir::Files);
    ASSERT_EQ(books.size(), 1)
        << workbooks.entryList(QDir::AllEntries | QDir::Hidden).join(u' ').toStdString();
    EXPECT_GT(QFileInfo(workbooks.filePath(books[0])).size(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.calls().isEmpty(); }, kEventWaitMs));
    EXPECT_EQ(opener.calls(), QStringList{FakeDesktopOpener::call(workbooks.filePath(books[0]))});
    // Nothing in the runtime folder, which goes with the session.
    EXPECT_TRUE(QDir(program.userFolder("XDG_RUNTIME_DIR")).isEmpty());
}
