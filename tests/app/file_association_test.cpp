#include "app/file_association.h"

#include "scripted_notifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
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
    EXPECT_TRUE(desktopEntryText(QStringLiteral("/opt/gridora"), QString(), QStringLiteral("CSV\nFiles\\"),
                                 QStringLiteral("text/csv"))
                    .contains(QStringLiteral("\nComment=CSV\\nFiles\\\\\n")));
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
    EXPECT_EQ(calls, (QStringList{QStringLiteral("desktop-file-validate ") + entry.fileName(),
                                  QStringLiteral("update-desktop-database ") + apps,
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

namespace {

// The system's desktop-file-validate checks the entry; the helpers that would change the user's desktop
// are only recorded.
CommandRunner validatingRunner(QStringList& calls) {
    return [&calls](const QString& program, const QStringList& arguments, QString& error) {
        calls.append(program);
        if (program == kDesktopValidateProgram)
            return systemCommandRunner()(program, arguments, error);
        return true;
    };
}

bool validEntry(const QString& path, QString& said) {
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {path});
    if (!validate.waitForFinished(60000))
        return false;
    said = QString::fromLocal8Bit(validate.readAllStandardOutput() + validate.readAllStandardError());
    return validate.exitStatus() == QProcess::NormalExit && validate.exitCode() == 0;
}

} // namespace

// Program paths with the characters an Exec line quotes or escapes make a valid entry whose command is
// the path itself.
TEST(FileAssociation, OddProgramPathsMakeAValidEntry) {
    ASSERT_FALSE(QStandardPaths::findExecutable(kDesktopValidateProgram).isEmpty())
        << "desktop-file-validate (package desktop-file-utils) is needed";
    const QString paths[] = {
        QStringLiteral("/opt/50% off/gridora"),
        QStringLiteral("/opt/%f %u/%%/gridora"),
        QStringLiteral("/opt/a$b\"c`d\\e/gr id'ora"),
        QStringLiteral("/opt/Программы; & (x)/gridora"),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        QTemporaryDir dir;
        QStringList calls;
        ScriptedNotifier notifier;
        EXPECT_TRUE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(), path,
                                     true, notifier, validatingRunner(calls), dir.path(), everyProgram));
        EXPECT_EQ(notifier.texts(), QStringList{kAssociationDoneMessage});
        const QString entry = QDir(dir.path()).filePath(kCsvDesktopEntryName);
        QString said;
        EXPECT_TRUE(validEntry(entry, said)) << said.toStdString();
        EXPECT_TRUE(calls.contains(kDesktopValidateProgram));
        // The Exec line read back as the desktop reads it: string escapes, then the quoted word, then %%.
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString exec;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
            if (line.startsWith(QStringLiteral("Exec=")))
                exec = line.mid(5);
        exec.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        ASSERT_TRUE(exec.startsWith(u'"') && exec.endsWith(QStringLiteral("\" %f"))) << exec.toStdString();
        QString word;
        const QString quoted = exec.mid(1, exec.size() - 5);
        for (qsizetype i = 0; i < quoted.size(); ++i) {
            if (quoted[i] == u'\\' && i + 1 < quoted.size())
                ++i;
            word.append(quoted[i]);
        }
        EXPECT_EQ(word.replace(QStringLiteral("%%"), QStringLiteral("%")), path);
    }
}

// A path an entry cannot hold is refused before anything is written, and an entry the check finds wrong is
// taken back: "Готово!" is said only of a valid entry.
TEST(FileAssociation, AnEntryThatCannotBeValidIsRefusedInRussian) {
    for (const QString& path :
         {QStringLiteral("/opt/a\nb/gridora"), QStringLiteral("/opt/a\rb\tc/gridora")}) {
        QTemporaryDir dir;
        QStringList calls;
        ScriptedNotifier notifier;
        EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(), path,
                                      true, notifier, validatingRunner(calls), dir.path(), everyProgram));
        ASSERT_EQ(notifier.messages.size(), 1);
        EXPECT_TRUE(notifier.messages[0].text.startsWith(kAssociationErrorPrefix + kAssociationPathRefused));
        EXPECT_FALSE(notifier.messages[0].text.contains(u'\n'));
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(kCsvDesktopEntryName)));
        EXPECT_TRUE(calls.isEmpty());
    }
    // An entry the check finds wrong (here spoilt on the disk before the check) goes, nothing else is run
    // but the cache's update that forgets it, and the validator's words are in the message.
    QTemporaryDir dir;
    QStringList calls;
    CommandRunner spoiling = [&calls](const QString& program, const QStringList& arguments, QString& error) {
        if (program == kDesktopValidateProgram) {
            QFile entry(arguments.value(0));
            if (!entry.open(QIODevice::WriteOnly))
                return false;
            entry.write("[Desktop Entry]\nType=Application\nName=GRIDORA\nExec=\"/opt/a%b\" %f\n");
        }
        return validatingRunner(calls)(program, arguments, error);
    };
    ScriptedNotifier notifier;
    EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(),
                                  QStringLiteral("/opt/gridora"), true, notifier, spoiling, dir.path(),
                                  everyProgram));
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages[0].text.startsWith(kAssociationErrorPrefix + kAssociationEntryInvalid))
        << notifier.messages[0].text.toStdString();
    EXPECT_TRUE(notifier.messages[0].text.contains(QStringLiteral("%b")));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(kCsvDesktopEntryName)));
    EXPECT_EQ(calls, (QStringList{kDesktopValidateProgram, kDesktopDatabaseProgram}));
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
                                         "desktop-file-utils), desktop-file-validate (пакет "
                                         "desktop-file-utils)")});
}
#endif
