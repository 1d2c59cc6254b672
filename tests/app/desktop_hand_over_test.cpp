#include "app/desktop_hand_over.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        {QUrl::fromLocalFile(makeFile(dir, "tool.png",
                                      "\x7f"
                                      "ELF\x02",
                                      false)),
         Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "report.pdf", windowsProgram(), false)), Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "MZ notes.txt", "MZ-150 drill", false)), Kind::Open},
        {QUrl::fromLocalFile(makeFile(dir, "readme", "text", true)), Kind::Refuse},
        {QUrl::fromLocalFile(makeFile(dir, "data.dat", "text", false)), Kind::Ask},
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
