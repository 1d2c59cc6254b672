#include "app/private_folder.h"

#include "own_user_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>

using namespace gridora::app;

namespace {

mode_t modeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A victim's file, and a link to it planted at `linkPath`.
QString plantLink(const QTemporaryDir& victim, const QString& linkPath) {
    const QString notes = QDir(victim.path()).filePath(QStringLiteral("notes.txt"));
    QFile file(notes);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the user's notes");
    file.close();
    EXPECT_TRUE(QDir().mkpath(QFileInfo(linkPath).absolutePath()));
    EXPECT_TRUE(QFile::link(notes, linkPath));
    return notes;
}

} // namespace

// The folder is made in the user's runtime folder with rights for the user alone, and a file written there
// replaces whatever was at its name without writing through it.
TEST(PrivateFolder, IsMadeForTheUserAloneAndWrittenWithoutFollowingLinks) {
    OwnUserFolders own;
    const QString folder = userPrivateFolder(QStringLiteral("help"));
    EXPECT_EQ(folder, QDir(own.runtime.path()).filePath(QStringLiteral("gridora/help")));
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(QDir(own.runtime.path()).filePath(QStringLiteral("gridora"))), mode_t(0700));

    const QString notes = plantLink(own.victim, QDir(folder).filePath(QStringLiteral("page.html")));
    const QString written =
        writeUserPrivateFile(QStringLiteral("help"), QStringLiteral("page.html"), "<p>forward</p>");
    EXPECT_EQ(written, QDir(folder).filePath(QStringLiteral("page.html")));
    EXPECT_EQ(contents(notes), QByteArray("the user's notes"));
    EXPECT_FALSE(QFileInfo(written).isSymLink());
    EXPECT_EQ(contents(written), QByteArray("<p>forward</p>"));
    EXPECT_EQ(modeOf(written), mode_t(0600));
    EXPECT_TRUE(writeUserPrivateFile(QStringLiteral("help"), QStringLiteral("../x.html"), "x").isEmpty());
}

// A folder made first by someone else, or open to others, or a link, is never written into: the file goes
// to the next folder of the user's own, and the file behind a link planted there is unchanged.
TEST(PrivateFolder, AFolderAnotherUserCouldReachIsPassedOver) {
    struct Case {
        const char* what;
        std::function<bool(const QString& gridora)> plant;
    };
    const QList<Case> cases = {
        {"open to others",
         [](const QString& gridora) { return ::chmod(QFile::encodeName(gridora).constData(), 0777) == 0; }},
        {"open to the group",
         [](const QString& gridora) { return ::chmod(QFile::encodeName(gridora).constData(), 0770) == 0; }},
        {"another user's",
         [](const QString& gridora) {
             // Only the superuser can give a folder away; others see this case as another open one.
             if (::geteuid() == 0)
                 return ::chown(QFile::encodeName(gridora).constData(), 65534, 65534) == 0;
             return ::chmod(QFile::encodeName(gridora).constData(), 0757) == 0;
         }},
    };
    for (const Case& c : cases) {
        OwnUserFolders own;
        const QString gridora = QDir(own.runtime.path()).filePath(QStringLiteral("gridora"));
        const QString notes =
            plantLink(own.victim, gridora + QStringLiteral("/help/project_files--notes.html"));
        ASSERT_TRUE(::chmod(QFile::encodeName(gridora + QStringLiteral("/help")).constData(), 0777) == 0);
        ASSERT_TRUE(c.plant(gridora)) << c.what;
        const QString written = writeUserPrivateFile(QStringLiteral("help"),
                                                     QStringLiteral("project_files--notes.html"), "forward");
        EXPECT_EQ(contents(notes), QByteArray("the user's notes")) << c.what;
        EXPECT_EQ(written,
                  QDir(own.cache.path()).filePath(QStringLiteral("gridora/help/project_files--notes.html")))
            << c.what;
        EXPECT_EQ(contents(written), QByteArray("forward")) << c.what;
    }

    // The program's folder replaced by a link to a folder someone else prepared.
    OwnUserFolders own;
    QTemporaryDir prepared;
    const QString notes =
        plantLink(own.victim, QDir(prepared.path()).filePath(QStringLiteral("help/page.html")));
    ASSERT_TRUE(QFile::link(prepared.path(), QDir(own.runtime.path()).filePath(QStringLiteral("gridora"))));
    const QString written =
        writeUserPrivateFile(QStringLiteral("help"), QStringLiteral("page.html"), "forward");
    EXPECT_EQ(contents(notes), QByteArray("the user's notes"));
    EXPECT_TRUE(written.startsWith(own.cache.path())) << written.toStdString();

    // A runtime folder others may change is passed over too; with the cache folder open to others as well,
    // a temporary folder of the program's run alone is taken.
    ASSERT_EQ(::chmod(QFile::encodeName(own.runtime.path()).constData(), 0777), 0);
    EXPECT_TRUE(userPrivateFolder(QStringLiteral("other")).startsWith(own.cache.path()));
    ASSERT_EQ(::chmod(QFile::encodeName(own.cache.path()).constData(), 0777), 0);
    QTemporaryDir temp;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString last = writeUserPrivateFile(QStringLiteral("help"), QStringLiteral("page.html"), "forward");
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
    ASSERT_TRUE(last.startsWith(temp.path() + QStringLiteral("/gridora-"))) << last.toStdString();
    EXPECT_EQ(contents(last), QByteArray("forward"));
    const QString run = QFileInfo(QFileInfo(QFileInfo(last).absolutePath()).absolutePath()).absolutePath();
    EXPECT_EQ(modeOf(run), mode_t(0700));
    EXPECT_EQ(modeOf(QFileInfo(last).absolutePath()), mode_t(0700));
}

#endif
