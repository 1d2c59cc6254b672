#include "app/private_folder.h"
#include "app/xlsx_exchange.h"

#include "own_user_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace gridora::app;

namespace {

const uid_t kNobody = 65534;

bool runsAsRoot() {
    return ::geteuid() == 0;
}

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

// A folder for this user alone (0700).
void makePrivate(const QString& path) {
    EXPECT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0) << path.toStdString();
}

bool giveAway(const QString& path) {
    return ::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The last change of `path` (not of a link's target) `days` ago.
void ageBy(const QString& path, int days) {
    const timespec when{::time(nullptr) - days * 24 * 3600, 0};
    const timespec times[2] = {when, when};
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0)
        << path.toStdString();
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

// Rights alone never decide: a folder with no rights for others is still passed over when it is another
// user's (the superuser may enter it anyway, so only its owner tells) or a link to a folder of the user's
// own; nothing is written there.
TEST(PrivateFolder, OnlyARealFolderOfTheUsersOwnIsTakenWhateverItsRights) {
    struct Case {
        const char* what;
        bool needsRoot; // only the superuser can give a folder away
        // Plants in the runtime folder; the folder that must stay empty.
        std::function<QString(const QString& runtime, const QString& prepared)> plant;
    };
    const QList<Case> cases = {
        {"the program's folder is another user's", true,
         [](const QString& runtime, const QString&) {
             makePrivate(runtime + QStringLiteral("/gridora/help"));
             EXPECT_TRUE(giveAway(runtime + QStringLiteral("/gridora/help")));
             EXPECT_TRUE(giveAway(runtime + QStringLiteral("/gridora")));
             return runtime + QStringLiteral("/gridora/help");
         }},
        {"the folder is another user's", true,
         [](const QString& runtime, const QString&) {
             makePrivate(runtime + QStringLiteral("/gridora"));
             makePrivate(runtime + QStringLiteral("/gridora/help"));
             EXPECT_TRUE(giveAway(runtime + QStringLiteral("/gridora/help")));
             return runtime + QStringLiteral("/gridora/help");
         }},
        {"the runtime folder is another user's", true,
         [](const QString& runtime, const QString&) {
             EXPECT_TRUE(giveAway(runtime));
             return runtime;
         }},
        {"the program's folder is a link to a private folder of the user's", false,
         [](const QString& runtime, const QString& prepared) {
             makePrivate(prepared + QStringLiteral("/help"));
             EXPECT_TRUE(QFile::link(prepared, runtime + QStringLiteral("/gridora")));
             return prepared + QStringLiteral("/help");
         }},
        {"the folder is a link to a private folder of the user's", false,
         [](const QString& runtime, const QString& prepared) {
             makePrivate(runtime + QStringLiteral("/gridora"));
             EXPECT_TRUE(QFile::link(prepared, runtime + QStringLiteral("/gridora/help")));
             return prepared;
         }},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !runsAsRoot())
            continue;
        SCOPED_TRACE(c.what);
        OwnUserFolders own;
        QTemporaryDir prepared;
        const QString passedOver = c.plant(own.runtime.path(), prepared.path());
        const QString written =
            writeUserPrivateFile(QStringLiteral("help"), QStringLiteral("page.html"), "forward");
        EXPECT_EQ(written, QDir(own.cache.path()).filePath(QStringLiteral("gridora/help/page.html")));
        EXPECT_EQ(contents(written), QByteArray("forward"));
        EXPECT_FALSE(QFileInfo::exists(QDir(passedOver).filePath(QStringLiteral("page.html"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(passedOver).filePath(QStringLiteral("gridora"))));
    }
}

// Files handed to another program go to the user's cache folder, never the runtime folder (which goes with
// the session): the cache folder and the program's folders in it are made for the user alone when missing.
TEST(PrivateFolder, ALastingFolderIsMadeInTheUsersCacheFolder) {
    OwnUserFolders own;
    const QString cache = own.cache.path() + QStringLiteral("/home/.cache");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString folder = userLastingFolder(kHandedWorkbooksFolder);
    EXPECT_EQ(folder, cache + QStringLiteral("/gridora/workbooks"));
    for (const QString& made :
         {own.cache.path() + QStringLiteral("/home"), cache, cache + QStringLiteral("/gridora"), folder})
        EXPECT_EQ(modeOf(made), mode_t(0700)) << made.toStdString();
    EXPECT_TRUE(QDir(own.runtime.path()).isEmpty());
    EXPECT_TRUE(userLastingFolder(QStringLiteral("../workbooks")).isEmpty());
}

// Handed workbooks not changed for a week go at a later start: only files and unfinished writes named as the
// program names them, never a link or what the link leads to, nor another user's file, nor anything in a
// folder that is not the program's own.
TEST(PrivateFolder, OldHandedWorkbooksGoByTheirNamesAndAge) {
    OwnUserFolders own;
    const QString folder = userLastingFolder(kHandedWorkbooksFolder);
    ASSERT_FALSE(folder.isEmpty());
    const auto at = [&](const char* name) { return QDir(folder).filePath(QString::fromUtf8(name)); };
    const QDateTime now = QDateTime::currentDateTime();
    const QString old = at("products 2026-01-02 03-04-05.xlsx");
    const QString recent = at("Unnamed 2026-01-09 03-04-05.xlsx");
    const QString usersOwn = at("итоги.xlsx");
    const QString lock = at(".~lock.products 2026-01-02 03-04-05.xlsx#");
    const QString unfinished = at(".gridora-xlsx-Ab12Cd");
    const QString link = at("link 2026-01-02 03-04-05.xlsx");
    const QString foreign = at("other 2026-01-02 03-04-05.xlsx");
    for (const QString& file : {old, recent, usersOwn, lock, foreign})
        writeFile(file, "book");
    makePrivate(unfinished);
    writeFile(unfinished + QStringLiteral("/book.xlsx"), "part");
    const QString notes = plantLink(own.victim, link);
    for (const QString& path : {old, usersOwn, lock, unfinished, link, foreign})
        ageBy(path, 8);
    ageBy(notes, 8);
    ageBy(recent, 6);
    const bool root = runsAsRoot();
    if (root) {
        ASSERT_TRUE(giveAway(foreign));
    }

    EXPECT_EQ(removeOldHandedWorkbooks(now), root ? 2 : 3);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(unfinished));
    for (const QString& kept : {recent, usersOwn, lock, notes})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(notes), QByteArray("the user's notes"));
    EXPECT_EQ(QFileInfo::exists(foreign), root); // the test's own when it is no superuser

    // The workbooks folder replaced by a link: nothing behind it is looked at.
    OwnUserFolders other;
    QTemporaryDir prepared;
    const QString planted =
        QDir(prepared.path()).filePath(QStringLiteral("products 2026-01-02 03-04-05.xlsx"));
    writeFile(planted, "book");
    ageBy(planted, 30);
    makePrivate(other.cache.path() + QStringLiteral("/gridora"));
    ASSERT_TRUE(QFile::link(prepared.path(), other.cache.path() + QStringLiteral("/gridora/workbooks")));
    EXPECT_EQ(removeOldHandedWorkbooks(now), 0);
    EXPECT_TRUE(QFileInfo::exists(planted));
}

// TMPDIR names `folder` while it lives.
class TemporaryFolderOfTheRun {
public:
    explicit TemporaryFolderOfTheRun(const QString& folder) : saved_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QFile::encodeName(folder));
    }
    ~TemporaryFolderOfTheRun() {
        if (saved_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }

private:
    QByteArray saved_;
};

// The process id of a process that has ended (0 when none could be started).
qint64 endedProcessId() {
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    if (!ended.waitForStarted())
        return 0;
    const qint64 pid = ended.processId();
    return ended.waitForFinished() ? pid : 0;
}

// A run's temporary folder outlives a run that was killed; the next start removes it when that run is gone,
// and only then: never a folder of a living run, a link, another user's folder or a name it does not make.
TEST(PrivateFolder, TheFoldersOfRunsThatAreGoneAreRemoved) {
    QTemporaryDir temp;
    QTemporaryDir victim;
    const TemporaryFolderOfTheRun tmpdir(temp.path());
    const qint64 gone = endedProcessId();
    ASSERT_GT(gone, 0);
    QProcess living;
    living.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(living.waitForStarted());
    const auto runFolder = [&](qint64 pid, const char* tail) {
        return QDir(temp.path()).filePath(QStringLiteral("gridora-%1-").arg(pid) + QString::fromLatin1(tail));
    };
    const QString killed = runFolder(gone, "Ab12Cd");
    makePrivate(killed + QStringLiteral("/gridora/help"));
    writeFile(killed + QStringLiteral("/gridora/help/page.html"), "forward");
    const QString alive = runFolder(living.processId(), "Ab12Cd");
    const QString mine = runFolder(QCoreApplication::applicationPid(), "Ab12Cd");
    const QString otherName = runFolder(gone, "Ab12");
    const QString notes = QDir(temp.path()).filePath(QStringLiteral("gridora-notes"));
    const QString foreign = runFolder(gone, "Nb34Dy");
    for (const QString& folder : {alive, mine, otherName, notes, foreign})
        makePrivate(folder);
    writeFile(victim.filePath(QStringLiteral("kept.txt")), "kept");
    const QString link = runFolder(gone, "Lk56Mn");
    ASSERT_TRUE(QFile::link(victim.path(), link));
    const bool root = runsAsRoot();
    if (root) {
        ASSERT_TRUE(giveAway(foreign));
    }

    EXPECT_EQ(removeLeftRunFolders(), root ? 1 : 2);
    EXPECT_FALSE(QFileInfo::exists(killed));
    for (const QString& kept : {alive, mine, otherName, notes})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_EQ(QFileInfo::exists(foreign), root);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(victim.filePath(QStringLiteral("kept.txt"))), QByteArray("kept"));

    living.kill();
    living.waitForFinished();
}

// In a temporary folder others may write without its sticky bit, another user could put a link in place of a
// left folder between the check and the removal: nothing there is removed. With the sticky bit it is.
TEST(PrivateFolder, LeftRunFoldersAreRemovedOnlyWhereNoOtherUserCanSwapThem) {
    QTemporaryDir temp;
    const TemporaryFolderOfTheRun tmpdir(temp.path());
    const qint64 gone = endedProcessId();
    ASSERT_GT(gone, 0);
    const QString left = QDir(temp.path()).filePath(QStringLiteral("gridora-%1-Ab12Cd").arg(gone));
    makePrivate(left);
    const QByteArray tempName = QFile::encodeName(temp.path());

    ASSERT_EQ(::chmod(tempName.constData(), 0777), 0);
    EXPECT_EQ(removeLeftRunFolders(), 0);
    EXPECT_TRUE(QFileInfo::exists(left));
    ASSERT_EQ(::chmod(tempName.constData(), 01777), 0);
    EXPECT_EQ(removeLeftRunFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(left));

    ::chmod(tempName.constData(), 0700);
}

#endif
