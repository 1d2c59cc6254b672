#include "app/grid.h"
#include "app/handed_workbooks.h"
#include "app/private_folder.h"
#include "app/progress.h"
#include "app/xlsx_exchange.h"

#include "left_run_socket.h"
#include "own_user_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#if defined(Q_OS_UNIX)
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// A workbook the program handed over and noted as written (recordHandedWorkbook), last changed `days` ago.
static QString handedWorkbook(const QString& folder, const QString& name, int days) {
    const QString path = QDir(folder).filePath(name);
    writeFile(path, "book");
    ageBy(path, days);
    EXPECT_TRUE(recordHandedWorkbook(folder, name)) << path.toStdString();
    return path;
}

// Handed workbooks go at a later start once a week old, and only those still exactly as the program wrote
// them: one the user saved in the spreadsheet program (through a new file or over the same one), a name the
// program did not note, a folder named like a workbook, a link in a noted one's place, all stay; so does a
// broken-off write's folder that holds a link or something changed since.
TEST(PrivateFolder, OnlyHandedWorkbooksStillAsWrittenGoAfterAWeek) {
    OwnUserFolders own;
    const QString folder = userLastingFolder(kHandedWorkbooksFolder);
    ASSERT_FALSE(folder.isEmpty());
    const auto at = [&](const char* name) { return QDir(folder).filePath(QString::fromUtf8(name)); };
    const QString old = handedWorkbook(folder, QStringLiteral("products 2026-01-02 03-04-05.xlsx"), 8);
    const QString recent = handedWorkbook(folder, QStringLiteral("Unnamed 2026-01-09 03-04-05.xlsx"), 6);
    const QString savedAnew = handedWorkbook(folder, QStringLiteral("Budget 2025-01-01 10-00-00.xlsx"), 9);
    writeFile(at("saved.tmp"), "book, changed");
    ASSERT_EQ(
        ::rename(QFile::encodeName(at("saved.tmp")).constData(), QFile::encodeName(savedAnew).constData()),
        0);
    ageBy(savedAnew, 8);
    const QString savedInPlace = handedWorkbook(folder, QStringLiteral("prices 2026-01-02 03-04-05.xlsx"), 9);
    {
        QFile file(savedInPlace);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(", changed");
    }
    ageBy(savedInPlace, 8);
    const QString unnoted = at("other 2026-01-02 03-04-05.xlsx");
    writeFile(unnoted, "book");
    ageBy(unnoted, 8);
    const QString likeAWorkbook = at("Отчёт 2026-01-02 03-04-05.xlsx");
    makePrivate(likeAWorkbook);
    writeFile(likeAWorkbook + QStringLiteral("/today.txt"), "today");
    ageBy(likeAWorkbook, 8);
    const QString linked = handedWorkbook(folder, QStringLiteral("link 2026-01-02 03-04-05.xlsx"), 8);
    ASSERT_TRUE(QFile::remove(linked));
    const QString notes = plantLink(own.victim, linked);
    ageBy(notes, 8);
    ageBy(linked, 8);
    // The folders writes that broke off left: as the program leaves one, with a file changed today, with a
    // link.
    const QString unfinished = at(".gridora-xlsx-Ab12Cd");
    const QString changedToday = at(".gridora-xlsx-Cd34Ef");
    const QString withLink = at(".gridora-xlsx-Gh56Ij");
    for (const QString& work : {unfinished, changedToday, withLink}) {
        makePrivate(work + QStringLiteral("/sheets"));
        ASSERT_EQ(::chmod(QFile::encodeName(work).constData(), 0700), 0);
        writeFile(work + QStringLiteral("/sheets/sheet1.xml"), "part");
        ageBy(work + QStringLiteral("/sheets/sheet1.xml"), 8);
        ageBy(work + QStringLiteral("/sheets"), 8);
    }
    writeFile(changedToday + QStringLiteral("/book.xlsx"), "part");
    ASSERT_TRUE(QFile::link(notes, withLink + QStringLiteral("/book.xlsx")));
    ageBy(withLink + QStringLiteral("/book.xlsx"), 8);
    for (const QString& work : {unfinished, changedToday, withLink})
        ageBy(work, 8);
    QString foreign;
    if (runsAsRoot()) {
        foreign = handedWorkbook(folder, QStringLiteral("foreign 2026-01-02 03-04-05.xlsx"), 8);
        ASSERT_TRUE(giveAway(foreign));
    }

    EXPECT_EQ(removeOldHandedWorkbooks(QDateTime::currentDateTime()), 2);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(unfinished));
    for (const QString& kept :
         {recent, savedAnew, savedInPlace, unnoted, likeAWorkbook + QStringLiteral("/today.txt"),
          changedToday + QStringLiteral("/book.xlsx"), withLink + QStringLiteral("/sheets/sheet1.xml"),
          notes})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_EQ(contents(savedAnew), QByteArray("book, changed"));
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_TRUE(QFileInfo(withLink + QStringLiteral("/book.xlsx")).isSymLink());
    EXPECT_EQ(contents(notes), QByteArray("the user's notes"));
    if (!foreign.isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(foreign));
    }

    // Two days on the recent one has had its week; those the user changed stay for good.
    EXPECT_EQ(removeOldHandedWorkbooks(QDateTime::currentDateTime().addDays(2)), 1);
    EXPECT_FALSE(QFileInfo::exists(recent));
    for (const QString& kept :
         {savedAnew, savedInPlace, unnoted, likeAWorkbook + QStringLiteral("/today.txt")})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
}

// Where another user could change the folders on the way (a cache folder others or the group may write,
// the program's folders open to others, a link in place of the program's folder), no handed workbook is
// removed; in a cache folder others may write but with its sticky bit (they cannot rename the user's
// folders) the week's rule holds.
TEST(PrivateFolder, NoHandedWorkbookGoesWhereAnotherUserCouldChangeTheFolders) {
    struct Case {
        const char* what;
        std::function<void(const QString& cache, const QString& prepared)> plant;
        int removed;
    };
    const auto setMode = [](const QString& path, mode_t mode) {
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
    };
    const QList<Case> cases = {
        {"a cache folder others may write",
         [&](const QString& cache, const QString&) { setMode(cache, 0777); }, 0},
        {"a cache folder the group may write",
         [&](const QString& cache, const QString&) { setMode(cache, 0770); }, 0},
        {"the program's folder open to others",
         [&](const QString& cache, const QString&) { setMode(cache + QStringLiteral("/gridora"), 0755); }, 0},
        {"the workbooks folder open to the group",
         [&](const QString& cache, const QString&) {
             setMode(cache + QStringLiteral("/gridora/workbooks"), 0750);
         },
         0},
        {"the program's folder a link to a folder of the user's",
         [&](const QString& cache, const QString& prepared) {
             const QString gridora = cache + QStringLiteral("/gridora");
             EXPECT_TRUE(QDir(gridora).removeRecursively());
             EXPECT_TRUE(QFile::link(prepared, gridora));
         },
         0},
        {"a cache folder others may write, with its sticky bit",
         [&](const QString& cache, const QString&) { setMode(cache, 01777); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnUserFolders own;
        const QString folder = userLastingFolder(kHandedWorkbooksFolder);
        ASSERT_FALSE(folder.isEmpty());
        const QString book = handedWorkbook(folder, QStringLiteral("products 2026-01-02 03-04-05.xlsx"), 8);
        // A folder of the victim's shaped as the program's, its workbook noted there as handed long ago.
        QTemporaryDir prepared;
        makePrivate(prepared.path() + QStringLiteral("/workbooks"));
        const QString decoy = handedWorkbook(prepared.path() + QStringLiteral("/workbooks"),
                                             QStringLiteral("Budget 2025-01-01 10-00-00.xlsx"), 30);
        c.plant(own.cache.path(), prepared.path());
        EXPECT_EQ(removeOldHandedWorkbooks(QDateTime::currentDateTime()), c.removed);
        if (!QFileInfo(own.cache.path() + QStringLiteral("/gridora")).isSymLink()) {
            EXPECT_EQ(QFileInfo::exists(book), c.removed == 0);
        }
        EXPECT_TRUE(QFileInfo::exists(decoy));
        ::chmod(QFile::encodeName(own.cache.path()).constData(), 0700);
    }
}

// Another user who may write the user's cache folder swaps the program's folder for a link to a folder of the
// victim's, shaped as the program's with its workbook and broken-off write noted and old, over and over while
// the clean-up runs: nothing of the victim's is removed. Also with a cache folder nobody else may write, as
// if the attacker could (the folders are walked through the opened ones, never through a link).
// GRIDORA_ATTACK_ROUNDS sets the clean-ups per case (a manual try runs thousands).
TEST(PrivateFolder, ALinkSwappingUserMakesTheWorkbookCleanUpRemoveNothingOfTheVictims) {
    const int rounds = qEnvironmentVariableIsSet("GRIDORA_ATTACK_ROUNDS")
                           ? qEnvironmentVariableIntValue("GRIDORA_ATTACK_ROUNDS")
                           : 150;
    for (const mode_t cacheMode : {mode_t(0777), mode_t(0700)}) {
        SCOPED_TRACE(cacheMode);
        OwnUserFolders own;
        const QString folder = userLastingFolder(kHandedWorkbooksFolder);
        ASSERT_FALSE(folder.isEmpty());
        const QString book = handedWorkbook(folder, QStringLiteral("products 2026-01-02 03-04-05.xlsx"), 8);
        const QString decoy = own.victim.path() + QStringLiteral("/decoy");
        makePrivate(decoy + QStringLiteral("/workbooks"));
        ASSERT_EQ(::chmod(QFile::encodeName(decoy).constData(), 0700), 0);
        const QString victimBook = handedWorkbook(decoy + QStringLiteral("/workbooks"),
                                                  QStringLiteral("Budget 2025-01-01 10-00-00.xlsx"), 30);
        const QString victimWork = decoy + QStringLiteral("/workbooks/.gridora-xlsx-abc123");
        makePrivate(victimWork);
        writeFile(victimWork + QStringLiteral("/book.xlsx"), "the victim's");
        ageBy(victimWork + QStringLiteral("/book.xlsx"), 30);
        ageBy(victimWork, 30);
        ASSERT_EQ(::chmod(QFile::encodeName(own.cache.path()).constData(), cacheMode), 0);

        const QByteArray gridora = QFile::encodeName(own.cache.path() + QStringLiteral("/gridora"));
        const QByteArray aside = gridora + ".real";
        const QByteArray target = QFile::encodeName(decoy);
        std::atomic<bool> stop = false;
        std::atomic<int> swaps = 0;
        std::thread attacker([&] {
            while (!stop) {
                if (::rename(gridora.constData(), aside.constData()) != 0)
                    continue;
                if (::symlink(target.constData(), gridora.constData()) == 0) {
                    ::usleep(50);
                    ::unlink(gridora.constData());
                }
                ::rename(aside.constData(), gridora.constData());
                ++swaps;
            }
        });
        int removed = 0;
        for (int round = 0; round < rounds || (swaps == 0 && round < 100 * rounds); ++round)
            removed += removeOldHandedWorkbooks(QDateTime::currentDateTime());
        stop = true;
        attacker.join();
        EXPECT_TRUE(QFileInfo::exists(victimBook));
        EXPECT_EQ(contents(victimWork + QStringLiteral("/book.xlsx")), QByteArray("the victim's"));
        if (cacheMode == 0777) {
            EXPECT_EQ(removed, 0);
            EXPECT_TRUE(QFileInfo::exists(book));
        }
        std::printf("[ attack ] cache %o: %d clean-ups, %d swaps, %d removed, victim's workbook %s, "
                    "broken-off write %s\n",
                    unsigned(cacheMode), rounds, int(swaps), removed,
                    QFileInfo::exists(victimBook) ? "kept" : "REMOVED",
                    QFileInfo::exists(victimWork + QStringLiteral("/book.xlsx")) ? "kept" : "REMOVED");
    }
}

// A handed workbook's name fits a file name with room for a save's temporary names beside it, shortened
// between characters (never half a character), and such a workbook is written.
TEST(PrivateFolder, AHandedWorkbooksLongNameIsShortenedToFit) {
    const QDateTime at(QDate(2026, 1, 2), QTime(10, 15, 0));
    EXPECT_EQ(handedWorkbookName(QStringLiteral("products.csv"), at),
              QStringLiteral("products 2026-01-02 10-15-00.xlsx"));
    QTemporaryDir dir;
    // 235 bytes (117 Cyrillic letters), four-byte characters across the cut, plain Latin.
    for (const QString& tab : {QString(117, QChar(u'д')) + QStringLiteral("x.csv"),
                               QStringLiteral("😀").repeated(60) + QStringLiteral(".csv"),
                               QStringLiteral("a").repeated(250) + QStringLiteral(".csv")}) {
        const QString name = handedWorkbookName(tab, at);
        const QByteArray bytes = QFile::encodeName(name);
        EXPECT_LE(bytes.size(), kHandedWorkbookNameBytesMax) << bytes.constData();
        EXPECT_GT(bytes.size(), kHandedWorkbookNameBytesMax - 4) << bytes.constData();
        EXPECT_TRUE(name.endsWith(QStringLiteral(" 2026-01-02 10-15-00.xlsx"))) << bytes.constData();
        EXPECT_EQ(QString::fromUtf8(bytes), name) << bytes.constData();
        EXPECT_TRUE(tab.startsWith(name.left(name.size() - 25))) << bytes.constData();
        Grid table(2, 2);
        table.setCellAtColRow(1, 1, QStringLiteral("Название"));
        NullProgress quiet;
        const XlsxExportResult written = writeTableToXlsx(table, dir.filePath(name), quiet);
        EXPECT_TRUE(written.written) << written.error.toStdString();
    }
}

// The cache folder refused names the folder and says what to change; a relative XDG_CACHE_HOME is ignored
// (the XDG rules), ~/.cache taken instead.
TEST(PrivateFolder, ARefusedCacheFolderIsNamedWithWhatToChange) {
    OwnUserFolders own;
    const QString cache = own.cache.path();
    ASSERT_EQ(::chmod(QFile::encodeName(cache).constData(), 0775), 0); // a 002 umask's
    QString problem;
    EXPECT_TRUE(userLastingFolder(kHandedWorkbooksFolder, &problem).isEmpty());
    EXPECT_EQ(problem,
              QStringLiteral("в папку %1 могут писать и другие пользователи; уберите у них это право "
                             "командой chmod go-w %1")
                  .arg(cache));
    ASSERT_EQ(::chmod(QFile::encodeName(cache).constData(), 0700), 0);
    const QString gridora = cache + QStringLiteral("/gridora");
    ASSERT_TRUE(QDir().mkdir(gridora));
    ASSERT_EQ(::chmod(QFile::encodeName(gridora).constData(), 0755), 0);
    EXPECT_TRUE(userLastingFolder(kHandedWorkbooksFolder, &problem).isEmpty());
    EXPECT_EQ(problem,
              QStringLiteral("папка %1 открыта другим пользователям; закройте её командой chmod go-rwx %1")
                  .arg(gridora));
    ASSERT_EQ(::chmod(QFile::encodeName(gridora).constData(), 0700), 0);
    EXPECT_EQ(userLastingFolder(kHandedWorkbooksFolder, &problem), gridora + QStringLiteral("/workbooks"));

    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CACHE_HOME", "relative/cache");
    const QString taken = userLastingFolder(kHandedWorkbooksFolder, &problem);
    qputenv("HOME", savedHome);
    EXPECT_EQ(taken, home.path() + QStringLiteral("/.cache/gridora/workbooks")) << problem.toStdString();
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

// A run's temporary folder and its local server's socket (runSocketName) outlive a run that was killed; the
// next start removes them when that run is gone, and only then: never those of a living run, a link,
// another user's, a name it does not make, nor a run folder holding anything but the user's files and
// folders for the user alone.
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
    // Each level for the user alone, as the program makes them.
    const auto makeRunFolder = [&](const QString& folder) {
        for (const QString& level :
             {folder, folder + QStringLiteral("/gridora"), folder + QStringLiteral("/gridora/help")})
            makePrivate(level);
        writeFile(folder + QStringLiteral("/gridora/help/page.html"), "forward");
    };
    const QString killed = runFolder(gone, "Ab12Cd");
    makeRunFolder(killed);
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
    // A run folder of a gone run holding a link, and one open to others: not as the program makes them.
    const QString holdingLink = runFolder(gone, "Hl78Op");
    makeRunFolder(holdingLink);
    ASSERT_TRUE(QFile::link(victim.filePath(QStringLiteral("kept.txt")),
                            holdingLink + QStringLiteral("/gridora/help/kept.txt")));
    const QString openToOthers = runFolder(gone, "Oo90Qr");
    makeRunFolder(openToOthers);
    ASSERT_EQ(::chmod(QFile::encodeName(openToOthers).constData(), 0755), 0);
    // Sockets named as a run's local server names its own, of a gone run and a living one; a file and a link
    // so named.
    const QString ownSocket = runSocketName(QStringLiteral("pagehost"));
    const QString pid = QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(ownSocket.startsWith(QStringLiteral("gridora-pagehost-%1-").arg(pid)))
        << ownSocket.toStdString();
    const auto socketOf = [&](qint64 run, const QString& name = {}) {
        QString socket = name.isEmpty() ? ownSocket : name;
        return QDir(temp.path())
            .filePath(socket.replace(QStringLiteral("-%1-").arg(pid), QStringLiteral("-%1-").arg(run)));
    };
    const QString goneSocket = socketOf(gone);
    const QString livingSocket = socketOf(living.processId());
    ASSERT_TRUE(leaveRunSocket(goneSocket));
    ASSERT_TRUE(leaveRunSocket(livingSocket));
    const QString fileLikeSocket = socketOf(gone, runSocketName(QStringLiteral("pagehost")));
    writeFile(fileLikeSocket, "the user's");
    const QString linkLikeSocket = socketOf(gone, runSocketName(QStringLiteral("pagehost")));
    ASSERT_TRUE(QFile::link(victim.filePath(QStringLiteral("kept.txt")), linkLikeSocket));
    const bool root = runsAsRoot();
    if (root) {
        ASSERT_TRUE(giveAway(foreign));
    }

    EXPECT_EQ(removeLeftRunFolders(), root ? 2 : 3);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(goneSocket));
    for (const QString& kept : {alive, mine, otherName, notes, livingSocket, fileLikeSocket,
                                holdingLink + QStringLiteral("/gridora/help/page.html"),
                                openToOthers + QStringLiteral("/gridora/help/page.html")})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_EQ(QFileInfo::exists(foreign), root);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(linkLikeSocket).isSymLink());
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
    const QString socket =
        QDir(temp.path()).filePath(QStringLiteral("gridora-pagehost-%1-0123456789ab").arg(gone));
    ASSERT_TRUE(leaveRunSocket(socket));
    const QByteArray tempName = QFile::encodeName(temp.path());

    ASSERT_EQ(::chmod(tempName.constData(), 0777), 0);
    EXPECT_EQ(removeLeftRunFolders(), 0);
    EXPECT_TRUE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(socket));
    ASSERT_EQ(::chmod(tempName.constData(), 01777), 0);
    EXPECT_EQ(removeLeftRunFolders(), 2);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_FALSE(QFileInfo::exists(socket));

    ::chmod(tempName.constData(), 0700);
}

#endif
