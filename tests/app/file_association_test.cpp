#include "app/file_association.h"

#include "scripted_notifier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora::app;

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
                                 QStringLiteral("/opt/My Apps/gridora"), true, notifier, runner, apps));
    EXPECT_EQ(notifier.texts(), QStringList{kAssociationDoneMessage});
    QFile entry(QDir(apps).filePath(kCsvDesktopEntryName));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(entry.readAll()).contains(QStringLiteral("Exec=\"/opt/My Apps/gridora\" %f")));
    ASSERT_GE(calls.size(), 1);
    EXPECT_EQ(calls[0], QStringLiteral("xdg-mime default gridora-csv.desktop text/csv"));
}

TEST(FileAssociation, AFailureIsSaid) {
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    CommandRunner failing = [](const QString&, const QStringList&, QString& error) {
        error = QStringLiteral("не найдена программа xdg-mime");
        return false;
    };
    EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(),
                                  QStringLiteral("/opt/gridora"), true, notifier, failing, dir.path()));
    EXPECT_EQ(notifier.texts(),
              QStringList{kAssociationErrorPrefix + QStringLiteral("не найдена программа xdg-mime")});

    // A folder that cannot be made.
    ScriptedNotifier second;
    const QString file = dir.filePath(QStringLiteral("plain-file"));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(),
                                  QStringLiteral("/opt/gridora"), true, second, failing,
                                  file + QStringLiteral("/apps")));
    ASSERT_EQ(second.messages.size(), 1);
    EXPECT_TRUE(second.messages[0].text.startsWith(kAssociationErrorPrefix));
}
#endif
