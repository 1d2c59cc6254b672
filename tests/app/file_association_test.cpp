#include "app/file_association.h"

#include "scripted_notifier.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace gridora::app;

namespace {
const ProgramFinder everyProgram = [](const QString&) { return true; };

// A program file (a shell script) at `relative` under `root`: the association names only a program that is
// there. It writes its arguments a line each into `started` when given, and does nothing otherwise.
QString makeProgram(const QString& root, const QString& relative, const QString& started = {}) {
    const QString path = QDir(root).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    if (started.isEmpty())
        file.write("#!/bin/sh\nexit 0\n");
    else
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >'" + started.toUtf8() + "'\n");
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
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
    const QString program = makeProgram(dir.path(), QStringLiteral("opt/My Apps/gridora"));
    ASSERT_TRUE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(), program, true,
                                 notifier, runner, apps, everyProgram));
    EXPECT_EQ(notifier.texts(), QStringList{kAssociationDoneMessage});
    QFile entry(QDir(apps).filePath(kCsvDesktopEntryName));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(entry.readAll())
                    .contains(QStringLiteral("Exec=\"") + program + QStringLiteral("\" %f")));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("desktop-file-validate ") + entry.fileName(),
                                  QStringLiteral("update-desktop-database ") + apps,
                                  QStringLiteral("xdg-mime default gridora-csv.desktop text/csv")}));
}

TEST(FileAssociation, AFailingHelperTakesTheEntryBackAndIsSaid) {
    QTemporaryDir dir;
    const QString entry = QDir(dir.path()).filePath(kCsvDesktopEntryName);
    QTemporaryDir programs;
    const QString program = makeProgram(programs.path(), QStringLiteral("gridora"));
    ScriptedNotifier notifier;
    CommandRunner failing = [](const QString& program, const QStringList&, QString& error) {
        if (program != kMimeDefaultProgram)
            return true;
        error = QStringLiteral("xdg-mime: нет доступа");
        return false;
    };
    EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(), program,
                                  true, notifier, failing, dir.path(), everyProgram));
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
    EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(), program,
                                  true, again, failing, dir.path(), everyProgram));
    QFile kept(entry);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("[Desktop Entry]\nName=earlier\n"));

    // A folder that cannot be made.
    ScriptedNotifier second;
    const QString file = dir.filePath(QStringLiteral("plain-file"));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(), program,
                                  true, second, failing, file + QStringLiteral("/apps"), everyProgram));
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
// the path itself, and from which the desktop's own launcher (GIO's, as file managers use it) starts the
// program with the file.
TEST(FileAssociation, OddProgramPathsMakeAValidEntryThatStartsTheProgram) {
    ASSERT_FALSE(QStandardPaths::findExecutable(kDesktopValidateProgram).isEmpty())
        << "desktop-file-validate (package desktop-file-utils) is needed";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        << "gio (package libglib2.0-bin) is needed";
    const QString paths[] = {
        QStringLiteral("opt/a$b\"c`d\\e/gr id'ora"),
        QStringLiteral("opt/Программы; & (x)/gridora"),
        QStringLiteral("opt/x\\\\y=z#~*?[a]/gridora"),
    };
    QTemporaryDir programs;
    for (const QString& relative : paths) {
        SCOPED_TRACE(relative.toStdString());
        const QString started = programs.filePath(QStringLiteral("started"));
        const QString path = makeProgram(programs.path(), relative, started);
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
        EXPECT_EQ(word, path);

        // Started as a double click in a file manager starts it: the program gets the file.
        const QString csv = programs.filePath(QStringLiteral("таблица 1.csv"));
        QProcess launch;
        launch.start(QStringLiteral("gio"), {QStringLiteral("launch"), entry, csv});
        ASSERT_TRUE(launch.waitForFinished(60000));
        EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
        QDeadlineTimer deadline(60000);
        while (readAll(started).isEmpty() && !deadline.hasExpired())
            QThread::msleep(20);
        EXPECT_EQ(QString::fromUtf8(readAll(started)), csv + u'\n');
        QFile::remove(started);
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
    const QString program = makeProgram(dir.path(), QStringLiteral("bin/gridora"));
    EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(), program,
                                  true, notifier, spoiling, dir.path(), everyProgram));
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

#ifndef Q_OS_WIN
namespace {

// The user's desktop of the test: home, data and configuration folders of its own, and no desktop
// environment named, so that xdg-mime works on the files of the folders themselves.
class OwnDesktop {
public:
    OwnDesktop() {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP",
                                 "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral(".local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(name);
        QDir().mkpath(home.filePath(QStringLiteral(".config")));
        QDir().mkpath(home.filePath(QStringLiteral(".local/share/applications")));
    }
    ~OwnDesktop() {
        for (const auto& [name, set, value] : saved_)
            set ? qputenv(name, value) : qunsetenv(name);
    }
    QString mimeapps() const { return home.filePath(QStringLiteral(".config/mimeapps.list")); }
    QString entry() const {
        return home.filePath(QStringLiteral(".local/share/applications/") + kCsvDesktopEntryName);
    }
    QTemporaryDir home;

private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    QList<Saved> saved_;
};

} // namespace

// Run from a folder whose name is not in UTF-8, Qt knows no path of the program; a path that names no
// program file is as bad, and so is one GIO cannot start the program from. Neither may become the command of
// an entry made the default for CSV files: the user's own default stays, nothing is written, and the message
// says why. The system's own helpers run on a home folder of the test's.
TEST(FileAssociation, AProgramPathThatStartsNothingNeverReplacesTheUsersDefault) {
    for (const char* helper : {"xdg-mime", "update-desktop-database", "desktop-file-validate"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(helper)).isEmpty()) << helper;
    OwnDesktop desktop;
    const QByteArray userDefault = "[Default Applications]\ntext/csv=calc.desktop\n";
    {
        QFile list(desktop.mimeapps());
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(userDefault);
    }
    const QString notThere = desktop.home.filePath(QStringLiteral("gone/gridora"));
    const QString notAProgram = desktop.home.filePath(QStringLiteral("notes.txt"));
    QFile(notAProgram).open(QIODevice::WriteOnly);
    // A program that is there, but a "%" in its path leaves an entry GIO cannot load (the entry itself
    // would pass desktop-file-validate).
    const QString percent = makeProgram(desktop.home.path(), QStringLiteral("Скидки 100% sale/gridora"));
    const struct {
        QString program, said;
    } cases[] = {
        {QString(), kAssociationErrorPrefix + kAssociationProgramUnknown},
        {notThere, kAssociationErrorPrefix + kAssociationProgramMissing + notThere},
        {notAProgram, kAssociationErrorPrefix + kAssociationProgramMissing + notAProgram},
        {percent, kAssociationErrorPrefix + kAssociationPercentRefused + percent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        ScriptedNotifier notifier;
        EXPECT_FALSE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(),
                                      c.program, true, notifier, systemCommandRunner()));
        EXPECT_EQ(notifier.texts(), QStringList{c.said});
        EXPECT_EQ(readAll(desktop.mimeapps()), userDefault);
        EXPECT_FALSE(QFileInfo::exists(desktop.entry()));
    }

    // A program that is there becomes the default, through the same helpers and folders.
    const QString program = makeProgram(desktop.home.path(), QStringLiteral("Программы/gridora"));
    ScriptedNotifier notifier;
    EXPECT_TRUE(RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), QString(), program, true,
                                 notifier, systemCommandRunner()));
    EXPECT_EQ(notifier.texts(), QStringList{kAssociationDoneMessage});
    EXPECT_TRUE(readAll(desktop.mimeapps()).contains("text/csv=" + kCsvDesktopEntryName.toUtf8()));
    EXPECT_TRUE(
        QString::fromUtf8(readAll(desktop.entry())).contains(u'"' + program + QStringLiteral("\" %f")));
}
#endif
