#include "app/file_association.h"

#include "scripted_notifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora::app;

namespace {
const ProgramFinder everyProgram = [](const QString&) { return true; };
} // namespace

TEST(FileAssociation, TheProgramPathIsOneQuotedWordOfTheCommand) {
    EXPECT_EQ(quotedProgramPathForDesktopEntry(QStringLiteral("/opt/My Apps/gridora")),
              QStringLiteral("\"/opt/My Apps/gridora\""));
    // Inside the quotes $ and " are escaped, and every backslash of the escape is doubled by the entry.
    EXPECT_EQ(quotedProgramPathForDesktopEntry(QStringLiteral("/opt/a$b\"c/gridora")),
              QStringLiteral("\"/opt/a\\\\$b\\\\\"c/gridora\""));
    EXPECT_EQ(quotedProgramPathForRegistry(QStringLiteral("C:/Program Files/GRIDORA/gridora.exe")).front(),
              u'"');
#ifndef Q_OS_WIN
    const QString entry = desktopEntryText(QStringLiteral("/opt/My Apps/gridora"), QString(),
                                           QStringLiteral("CSV Files"), QStringLiteral("text/csv"));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/My Apps/gridora\" %f\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=text/csv;\n")));
    EXPECT_FALSE(entry.contains(QStringLiteral("Icon="))); // no icon file beside the program
#endif
}

#ifndef Q_OS_WIN
TEST(FileAssociation, WritesTheDesktopEntryAndMakesItTheDefaultForCsv) {
    QTemporaryDir dir;
    const QString apps = dir.filePath(QStringLiteral("applications"));
    QStringList calls;
    CommandRunner runner = [&](const QString& program, const QStringList& arguments, QString&) {
        calls.append(program + u' ' + arguments.join(u' '));
        return true;
    };
    ScriptedNotifier notifier;
    ASSERT_TRUE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(),
                                 QStringLiteral("/opt/My Apps/gridora"), true, notifier, runner, apps,
                                 everyProgram));
    EXPECT_EQ(notifier.texts(), QStringList{kAssociationDoneMessage});
    QFile entry(QDir(apps).filePath(kCsvDesktopEntryName));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(entry.readAll()).contains(QStringLiteral("Exec=\"/opt/My Apps/gridora\" %f")));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("update-desktop-database ") + apps,
                                  QStringLiteral("xdg-mime default gridora-csv.desktop text/csv")}));
}

TEST(FileAssociation, AFailingHelperTakesTheEntryBackAndIsSaid) {
    QTemporaryDir dir;
    const QString entry = QDir(dir.path()).filePath(kCsvDesktopEntryName);
    ScriptedNotifier notifier;
    CommandRunner failing = [](const QString& program, const QStringList&, QString& error) {
        if (program != kMimeDefaultProgram)
            return true;
        error = QStringLiteral("xdg-mime: нет доступа");
        return false;
    };
    EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(),
                                  QStringLiteral("/opt/gridora"), true, notifier, failing, dir.path(),
                                  everyProgram));
    EXPECT_EQ(notifier.texts(),
              QStringList{kAssociationErrorPrefix +
                          QStringLiteral("xdg-mime: нет доступа (ассоциация не выполнена)")});
    EXPECT_FALSE(QFile::exists(entry));

    // An entry of an earlier association stays as it was.
    {
        QFile earlier(entry);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("[Desktop Entry]\nName=earlier\n");
    }
    ScriptedNotifier again;
    EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(),
                                  QStringLiteral("/opt/gridora"), true, again, failing, dir.path(),
                                  everyProgram));
    QFile kept(entry);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("[Desktop Entry]\nName=earlier\n"));

    // A folder that cannot be made.
    ScriptedNotifier second;
    const QString file = dir.filePath(QStringLiteral("plain-file"));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(),
                                  QStringLiteral("/opt/gridora"), true, second, failing,
                                  file + QStringLiteral("/apps"), everyProgram));
    ASSERT_EQ(second.messages.size(), 1);
    EXPECT_TRUE(second.messages[0].text.startsWith(kAssociationErrorPrefix));
}

TEST(FileAssociation, WithoutTheHelpersOnThePathNothingIsWrittenAndTheMessageSaysWhy) {
    QTemporaryDir dir;
    const QString apps = dir.filePath(QStringLiteral("applications"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit()); // a folder without either helper
    ScriptedNotifier notifier;
    const bool done = RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(),
                                       QStringLiteral("/opt/gridora"), true, notifier, systemCommandRunner(),
                                       apps, systemProgramFinder());
    qputenv("PATH", path);
    EXPECT_FALSE(done);
    EXPECT_FALSE(QFileInfo::exists(apps)); // not even the folder
    EXPECT_EQ(notifier.texts(),
              QStringList{kAssociationErrorPrefix + kAssociationToolsMissing +
                          QStringLiteral("xdg-mime (пакет xdg-utils), update-desktop-database (пакет "
                                         "desktop-file-utils)")});
}
#endif
