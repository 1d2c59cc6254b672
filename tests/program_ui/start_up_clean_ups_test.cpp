// The real program's start removes what earlier runs left behind: the temporary folder and the local
// server's socket of a run that was killed, and a workbook handed to the spreadsheet program more than a
// week ago and left as written.
#include "app/handed_workbooks.h"
#include "left_run_socket.h"
#include "real_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// mkpath also makes missing parents, but chmod narrows only the last folder of the path, so a
// parent needs a call of its own. False if either step fails.
bool makeForUserAlone(const QString& path) {
    return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), 0700) == 0;
}

} // namespace

TEST(StartUpCleanUps, TheProgramsStartRemovesWhatEarlierRunsLeft) {
    QTemporaryDir dir;
    RealProgram program(dir.path());
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(makeForUserAlone(temp));
    // Has to be set before start(), which hands env to the process.
    program.env.insert(QStringLiteral("TMPDIR"), temp);
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    // Read before waitForFinished(), as processId() gives 0 once the process has ended. The names
    // built from it below then carry the id of a process that is gone.
    const qint64 gone = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());

    const QString runFolder = QDir(temp).filePath(QStringLiteral("gridora-%1-Ab12Cd").arg(gone));
    // The inner folder goes first: its call creates runFolder on the way with the default mode,
    // and the second call narrows runFolder itself to 0700.
    ASSERT_TRUE(makeForUserAlone(runFolder + QStringLiteral("/gridora")) && makeForUserAlone(runFolder));
    QFile page(runFolder + QStringLiteral("/gridora/page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    const QString socket = QDir(temp).filePath(QStringLiteral("gridora-pagehost-%1-0123456789ab").arg(gone));
    ASSERT_TRUE(leaveRunSocket(socket));

    const QString gridora = program.userFolder("XDG_CACHE_HOME") + QStringLiteral("/gridora");
    const QString workbooks = gridora + QStringLiteral("/workbooks");
    ASSERT_TRUE(makeForUserAlone(workbooks) && makeForUserAlone(gridora));
    const QString name = QStringLiteral("Unnamed 2026-01-02 10-15-00.xlsx");
    QFile book(QDir(workbooks).filePath(name));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    book.write("book");
    book.close();
    // Eight days, 691200 seconds, is a day past the week. The times are set after the book is
    // closed, since a later write would renew its modification time.
    const timespec weekAgo{::time(nullptr) - 8 * 24 * 3600, 0};
    const timespec times[2] = {weekAgo, weekAgo};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(book.fileName()).constData(), times, 0), 0);
    ASSERT_TRUE(gridora::app::recordHandedWorkbook(workbooks, name));

    // The program is to end by itself, so the checks below look at the disk only after its whole
    // run.
    program.env.insert(QStringLiteral("GRIDORA_PRESS_AT_START"), QStringLiteral("exitAction"));
    ASSERT_TRUE(program.start()) << program.output.toStdString();
    ASSERT_TRUE(program.process.waitForFinished(kEventWaitMs)) << program.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(runFolder));
    EXPECT_FALSE(QFileInfo::exists(socket));
    EXPECT_FALSE(QFileInfo::exists(book.fileName()));
    // Only the old workbook goes; the folder that held it stays.
    EXPECT_TRUE(QFileInfo(workbooks).isDir());
}

#endif
