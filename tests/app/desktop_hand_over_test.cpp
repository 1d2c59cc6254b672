#include "app/desktop_hand_over.h"
#include "app/file_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

using namespace gridora::app;

namespace {

QString makeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes, bool executable) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

// A Windows program's first bytes: "MZ", the place of the "PE" header at 0x3c, the header there.
QByteArray windowsProgram() {
    QByteArray bytes(0x48, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3c] = 0x40;
    bytes.replace(0x40, 4, QByteArray("PE\0\0", 4));
    return bytes;
}

} // namespace

// Web pages, folders, documents and images are handed over; programs, scripts and desktop entries never,
// however they are named; other files only when asked.
TEST(DesktopHandOver, DecidesByTypeAndByTheFilesFirstBytes) {
    QTemporaryDir dir;
    using Kind = DesktopHandOver::Kind;
    QFile::link(makeFile(dir, "evil.desktop", "# entry\n\n[Desktop Entry]\nExec=x\n", false),
                dir.filePath("pic.jpg"));
    const QByteArray elfProgram = QByteArray("\x7f") + "ELF\x02";
    const struct {
        QUrl url;
        Kind kind;
    } cases[] = {
        {QUrl("https://shop.example/p?id=1"), Kind::Open},
        {QUrl("http://shop.example/"), Kind::Open},
        {QUrl("mailto:a@shop.example"), Kind::Refuse},
        {QUrl("ftp://shop.example/a.jpg"), Kind::Refuse},
        {QUrl::fromLocalFile(dir.path()), Kind::Open},
        {QUrl::fromLocalFile(dir.filePath("gone.jpg")), Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "page.html", "<p>x</p>", false)), Kind::Open},
        {QUrl::fromLocalFile(makeFile(dir, "book.XLSX", "PK", false)), Kind::Open},
        {QUrl::fromLocalFile(makeFile(dir, "scan.jpg", "\xff\xd8\xff", true)), Kind::Open},
        {QUrl::fromLocalFile(dir.filePath("evil.desktop")), Kind::Refuse},
        {QUrl::fromLocalFile(dir.filePath("pic.jpg")), Kind::Refuse}, // a link to a desktop entry
        {QUrl::fromLocalFile(makeFile(dir, "entry.txt", "[Desktop Entry]\nExec=x\n", false)), Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "run.sh", "echo\n", false)), Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "photo.jpg", "#!/bin/sh\n", false)), Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "tool.png", elfProgram, false)), Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "report.pdf", windowsProgram(), false)), Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "MZ notes.txt", "MZ-150 drill", false)), Kind::Open},
        {QUrl::fromLocalFile(makeFile(dir, "readme", "text", true)), Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "data.dat", "text", false)), Kind::Ask},
        // ".bin" names data as often as programs: its first bytes and its permission decide.
        {QUrl::fromLocalFile(makeFile(dir, "data.bin", "plain text, 20 bytes", false)), Kind::Ask},
        {QUrl::fromLocalFile(makeFile(dir, "firmware.bin", elfProgram, false)), Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "setup.bin", "#!/bin/sh\n", false)), Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "dump.bin", "plain text", true)), Kind::Refuse},
        // A text whose first group names a desktop but is no desktop entry's.
        {QUrl::fromLocalFile(makeFile(dir, "stock.txt", "[Desktop computers]\nDell 7010\n", false)),
         Kind::Open},
        {QUrl::fromLocalFile(makeFile(dir, "lower.txt", "[desktop entry]\nexec=x\n", false)), Kind::Refuse},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopHandOverOf(c.url).kind, c.kind) << c.url.toString().toStdString();

    const DesktopHandOver entry = desktopHandOverOf(QUrl::fromLocalFile(dir.filePath("evil.desktop")));
    EXPECT_EQ(desktopHandOverRefusal(entry),
              QStringLiteral("Не открыто: ") + QDir::toNativeSeparators(dir.filePath("evil.desktop")) +
                  QStringLiteral(" (это программа, сценарий или ярлык запуска программы: программа их не "
                                 "запускает)."));
    const DesktopHandOver other = desktopHandOverOf(QUrl::fromLocalFile(dir.filePath("data.dat")));
    EXPECT_TRUE(desktopHandOverQuestion(other).startsWith(
        QStringLiteral("Файл ") + QDir::toNativeSeparators(dir.filePath("data.dat"))));
    EXPECT_TRUE(desktopHandOverQuestion(other).endsWith(QStringLiteral("Открыть его?")));
}

TEST(DesktopHandOver, TheOpenersExitCodesAreSaidInRussian) {
    const QUrl page = QUrl::fromLocalFile(QStringLiteral("/help/index.html"));
    const QUrl book = QUrl::fromLocalFile(QStringLiteral("/tmp/book.xlsx"));
    EXPECT_EQ(
        desktopOpenerFailure(3, page),
        QStringLiteral("в системе не настроен браузер для HTML страниц (xdg-open завершилась с кодом 3)"));
    EXPECT_EQ(desktopOpenerFailure(3, book),
              QStringLiteral("в системе не настроена программа для файлов этого "
                             "типа (xdg-open завершилась с кодом 3)"));
    EXPECT_EQ(desktopOpenerFailure(2, book),
              QStringLiteral("файл не найден (xdg-open завершилась с кодом 2)"));
    EXPECT_EQ(desktopOpenerFailure(7, book), QStringLiteral("xdg-open завершилась с кодом 7"));
    EXPECT_EQ(desktopOpenFailedMessage(QStringLiteral("/tmp/book.xlsx"), QStringLiteral("причина")),
              QStringLiteral("Не удалось открыть /tmp/book.xlsx: причина."));
}

// A link named as a document is judged by its target: a program behind "doc.pdf" is refused, whether its
// target's name or its first bytes say so; desktop entries are known however their first group is written.
TEST(DesktopHandOver, ALinkAndADesktopEntryAreJudgedByWhatTheyAre) {
    QTemporaryDir dir;
    using Kind = DesktopHandOver::Kind;
    ASSERT_TRUE(QFile::link(makeFile(dir, "app.jar", "PK\x03\x04", false), dir.filePath("doc.pdf")));
    ASSERT_TRUE(QFile::link(makeFile(dir, "tool",
                                     "\x7f"
                                     "ELF\x02\x01",
                                     false),
                            dir.filePath("manual.pdf")));
    ASSERT_TRUE(QFile::link(makeFile(dir, "real.pdf", "%PDF-1.4", false), dir.filePath("link.pdf")));
    const struct {
        const char* name;
        QByteArray bytes;
    } entries[] = {
        {"bom.txt", "\xef\xbb\xbf[Desktop Entry]\nExec=x\n"},
        {"crlf.txt", "# made on Windows\r\n\r\n[Desktop Entry]\r\nExec=x\r\n"},
        {"action.txt", "[Desktop Action new]\nExec=x\n"},
        {"kde.txt", "[KDE Desktop Entry]\nExec=x\n"},
    };
    for (const auto& e : entries) {
        const QString path = makeFile(dir, e.name, e.bytes, false);
        EXPECT_EQ(desktopHandOverOf(QUrl::fromLocalFile(path)).kind, Kind::Refuse) << e.name;
    }
    EXPECT_EQ(desktopHandOverOf(QUrl::fromLocalFile(dir.filePath("doc.pdf"))).kind, Kind::Refuse);
    EXPECT_EQ(desktopHandOverOf(QUrl::fromLocalFile(dir.filePath("manual.pdf"))).kind, Kind::Refuse);
    EXPECT_EQ(
        desktopHandOverOf(QUrl::fromLocalFile(makeFile(dir, "list.txt", "[Размеры]\n40\n", false))).kind,
        Kind::Open);
    // A link that may go is handed over as its target.
    const QUrl link = QUrl::fromLocalFile(dir.filePath("link.pdf"));
    const DesktopHandOver judged = desktopHandOverOf(link);
    EXPECT_EQ(judged.kind, Kind::Open);
    EXPECT_EQ(judged.shown, QDir::toNativeSeparators(dir.filePath("link.pdf")));
    EXPECT_EQ(desktopHandOverUrl(link, judged),
              QUrl::fromLocalFile(QFileInfo(dir.filePath("real.pdf")).canonicalFilePath()));
}

// A FIFO (or a link to one, named as a document) is refused at once and never opened for reading: opening
// it to read would wait for a writer.
TEST(DesktopHandOver, AFifoIsRefusedUnread) {
#if defined(Q_OS_UNIX)
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("notes.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, dir.filePath(QStringLiteral("photo.jpg"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("notes"))).constData(), 0600), 0);
    for (const char* name : {"notes.txt", "photo.jpg", "notes"}) {
        const DesktopHandOver h =
            desktopHandOverOf(QUrl::fromLocalFile(dir.filePath(QString::fromUtf8(name))));
        EXPECT_EQ(h.kind, DesktopHandOver::Kind::Refuse) << name;
        EXPECT_EQ(h.reason, QStringLiteral("это не обычный файл, а канал, устройство или сокет: программа "
                                           "открывает только обычные файлы"))
            << name;
    }
    EXPECT_EQ(desktopHandOverOf(QUrl::fromLocalFile(QStringLiteral("/dev/null"))).kind,
              DesktopHandOver::Kind::Refuse);
#else
    GTEST_SKIP() << "no FIFOs here";
#endif
}

// What was judged is judged again when it is handed over: a file swapped for a script while the question
// was open is refused; a link is handed over as the target it has then, and refused when that is a program
// or another file than the one the user agreed to.
TEST(DesktopHandOver, TheJudgementIsMadeAgainWhenHandingOver) {
    QTemporaryDir dir;
    using Kind = DesktopHandOver::Kind;
    const QUrl notes = QUrl::fromLocalFile(makeFile(dir, "notes", "shopping list", false));
    const DesktopHandOver asked = desktopHandOverOf(notes);
    ASSERT_EQ(asked.kind, Kind::Ask);
    EXPECT_EQ(desktopHandOverConfirmed(notes, asked).kind, Kind::Open); // unchanged: goes
    ASSERT_TRUE(QFile::remove(notes.toLocalFile()));
    makeFile(dir, "notes", "#!/bin/sh\necho owned\n", true);
    const DesktopHandOver swapped = desktopHandOverConfirmed(notes, asked);
    EXPECT_EQ(swapped.kind, Kind::Refuse);
    EXPECT_EQ(desktopHandOverRefusal(swapped),
              QStringLiteral("Не открыто: ") + QDir::toNativeSeparators(notes.toLocalFile()) +
                  QStringLiteral(" (это программа, сценарий или ярлык запуска программы: программа их не "
                                 "запускает)."));

    // Another plain file put in place of the one asked about: not what the user agreed to.
    const QUrl data = QUrl::fromLocalFile(dir.filePath("data"));
    ASSERT_TRUE(QFile::link(makeFile(dir, "a.dat", "one", false), data.toLocalFile()));
    const DesktopHandOver agreed = desktopHandOverOf(data);
    ASSERT_EQ(agreed.kind, Kind::Ask);
    ASSERT_TRUE(QFile::remove(data.toLocalFile()));
    ASSERT_TRUE(QFile::link(makeFile(dir, "b.dat", "two", false), data.toLocalFile()));
    EXPECT_EQ(desktopHandOverConfirmed(data, agreed).kind, Kind::Refuse);

    const QUrl link = QUrl::fromLocalFile(dir.filePath("pic.jpg"));
    ASSERT_TRUE(QFile::link(makeFile(dir, "a.jpg", "\xff\xd8\xff", false), link.toLocalFile()));
    const DesktopHandOver first = desktopHandOverOf(link);
    ASSERT_EQ(first.kind, Kind::Open);
    ASSERT_TRUE(QFile::remove(link.toLocalFile()));
    ASSERT_TRUE(QFile::link(makeFile(dir, "b.jpg", "\xff\xd8\xff", false), link.toLocalFile()));
    const DesktopHandOver now = desktopHandOverConfirmed(link, first);
    EXPECT_EQ(now.kind, Kind::Open);
    EXPECT_EQ(desktopHandOverUrl(link, now),
              QUrl::fromLocalFile(QFileInfo(dir.filePath("b.jpg")).canonicalFilePath()));
    ASSERT_TRUE(QFile::remove(link.toLocalFile()));
    ASSERT_TRUE(QFile::link(makeFile(dir, "x.png",
                                     "\x7f"
                                     "ELF\x02",
                                     false),
                            link.toLocalFile()));
    EXPECT_EQ(desktopHandOverConfirmed(link, first).kind, Kind::Refuse);
}

// "Show in folder" where no file manager answers on the session bus hands the folder to the program's one
// opener (which judges it and says its failures), never to the system's opener directly.
TEST(DesktopHandOver, ShowInFolderFallsBackToTheOneOpener) {
#if defined(Q_OS_LINUX)
    QTemporaryDir dir;
    const QString file = makeFile(dir, "table.csv", "id;name\r\n", false);
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.filePath("no-bus")));
    QList<QUrl> handed;
    const bool shown = SystemFileBrowser([&](const QUrl& folder) {
                           handed.append(folder);
                           return true;
                       }).showFile(file);
    if (bus.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    EXPECT_TRUE(shown);
    EXPECT_EQ(handed, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
#else
    GTEST_SKIP() << "the file manager is asked directly here";
#endif
}
