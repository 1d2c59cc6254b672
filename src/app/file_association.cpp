#include "app/file_association.h"

#include "app/safe_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace gridora::app {

CommandRunner systemCommandRunner() {
    return [](const QString& program, const QStringList& arguments, QString& error) {
        const QString found = QStandardPaths::findExecutable(program);
        if (found.isEmpty()) {
            error = QStringLiteral("не найдена программа ") + program;
            return false;
        }
        QProcess process;
        process.start(found, arguments);
        if (!process.waitForFinished(15000)) {
            process.kill();
            process.waitForFinished(1000);
            error = program + QStringLiteral(" не ответила");
            return false;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            // Some helpers (desktop-file-validate) say what is wrong on their standard output.
            QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
            if (said.isEmpty())
                said = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
            error = program + QStringLiteral(": ") + said;
            return false;
        }
        return true;
    };
}

ProgramFinder systemProgramFinder() {
    return [](const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); };
}

QString quotedProgramPathForDesktopEntry(const QString& programPath) {
    // Inside the quotes of an Exec line ", `, $ and \ take a backslash, and a percent sign is doubled (a
    // single one starts a field code such as %f); the entry's own string escaping then doubles every
    // backslash once more.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted.append(u'\\');
        else if (c == u'%')
            quoted.append(u'%');
        quoted.append(c);
    }
    quoted.replace(u'\\', QLatin1String("\\\\"));
    return u'"' + quoted + u'"';
}

bool fitsDesktopEntry(const QString& value) {
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

namespace {

// A value of the entry's string type: a backslash is written as two, line breaks and tabs as their escapes.
QString desktopEntryString(QString value) {
    value.replace(u'\\', QLatin1String("\\\\"));
    value.replace(u'\n', QLatin1String("\\n"));
    value.replace(u'\r', QLatin1String("\\r"));
    return value.replace(u'\t', QLatin1String("\\t"));
}

} // namespace

QString quotedProgramPathForRegistry(const QString& programPath) {
    return u'"' + QDir::toNativeSeparators(programPath) + u'"';
}

QString desktopEntryText(const QString& programPath, const QString& iconPath, const QString& description,
                         const QString& mimeType) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=GRIDORA\nComment=") +
                   desktopEntryString(description) + QStringLiteral("\nExec=") +
                   quotedProgramPathForDesktopEntry(programPath) + QStringLiteral(" %f\nMimeType=") +
                   mimeType + QStringLiteral(";\nTerminal=false\n");
    if (!iconPath.isEmpty() && QFileInfo::exists(iconPath))
        text += QStringLiteral("Icon=") + desktopEntryString(iconPath) + u'\n';
    return text;
}

bool RegisterFileType(const QString& fileExt, const QString& fileTypeDescription,
                      const QString& iconResourceFileFullPath, const QString& applicationFullPath,
                      bool onlyForCurrentUser, Notifier& notifier, const CommandRunner& run,
                      const QString& applicationsFolder, const ProgramFinder& find) {
    auto failed = [&notifier](const QString& why) {
        notifier.show(kAssociationErrorPrefix + why, MessageKind::Error);
        return false;
    };
#ifdef Q_OS_WIN
    Q_UNUSED(run);
    Q_UNUSED(applicationsFolder);
    Q_UNUSED(find);
    if (applicationFullPath.isEmpty())
        return failed(kAssociationProgramUnknown);
    if (!QFileInfo(applicationFullPath).isFile())
        return failed(kAssociationProgramMissing + QDir::toNativeSeparators(applicationFullPath));
    QSettings classes(onlyForCurrentUser ? QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes")
                                         : QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Classes"),
                      QSettings::NativeFormat);
    const QString typeKey = fileExt + QStringLiteral("File");
    classes.setValue(u'.' + fileExt + QStringLiteral("/."), typeKey);
    classes.setValue(typeKey + QStringLiteral("/."), fileTypeDescription);
    classes.setValue(typeKey + QStringLiteral("/DefaultIcon/."),
                     QDir::toNativeSeparators(iconResourceFileFullPath));
    classes.setValue(typeKey + QStringLiteral("/shell/open/command/."),
                     quotedProgramPathForRegistry(applicationFullPath) + QStringLiteral(" \"%1\""));
    classes.sync();
    if (classes.status() != QSettings::NoError)
        return failed(QStringLiteral("нет доступа к реестру"));
    notifier.show(kAssociationDoneMessage, MessageKind::Information);
    return true;
#else
    Q_UNUSED(onlyForCurrentUser); // a desktop entry of the user's own
    // Every helper is needed; without one the association would be left half-done, so nothing is written.
    const QList<QPair<QString, QString>> helpers = {
        {kMimeDefaultProgram, QStringLiteral("xdg-utils")},
        {kDesktopDatabaseProgram, QStringLiteral("desktop-file-utils")},
        {kDesktopValidateProgram, QStringLiteral("desktop-file-utils")}};
    QStringList missing;
    for (const auto& [program, package] : helpers)
        if (!find(program))
            missing.append(program + QStringLiteral(" (пакет ") + package + u')');
    if (!missing.isEmpty())
        return failed(kAssociationToolsMissing + missing.join(QStringLiteral(", ")));
    // A line break or another control character cannot be written into an entry's line at all.
    for (const QString& path : {applicationFullPath, iconResourceFileFullPath})
        if (!fitsDesktopEntry(path))
            return failed(kAssociationPathRefused + QDir::toNativeSeparators(path).simplified());
    if (applicationFullPath.contains(u'%'))
        return failed(kAssociationPercentRefused + QDir::toNativeSeparators(applicationFullPath));
    // An entry whose command names no program would replace the user's default for the type with one that
    // starts nothing: the program's own path must be there (Qt gives an empty one when the name of a folder
    // on the way is not in UTF-8, as folders unpacked from some archives are).
    if (applicationFullPath.isEmpty())
        return failed(kAssociationProgramUnknown);
    const QFileInfo program(applicationFullPath);
    if (!program.isAbsolute() || !program.isFile() || !program.isExecutable())
        return failed(kAssociationProgramMissing + QDir::toNativeSeparators(applicationFullPath));
    const QString mimeType = fileExt.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("text/csv")
                                 : QStringLiteral("application/x-") + fileExt.toLower();
    const QString folder = applicationsFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                               : applicationsFolder;
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return failed(QStringLiteral("не удалось создать папку ") + folder);
    const QString entryPath = QDir(folder).filePath(kCsvDesktopEntryName);
    // An entry from an earlier association is put back if this one fails.
    QFile earlierFile(entryPath);
    const bool hadEarlier = earlierFile.open(QIODevice::ReadOnly);
    const QByteArray earlier = hadEarlier ? earlierFile.readAll() : QByteArray();
    earlierFile.close();
    const QByteArray bytes =
        desktopEntryText(applicationFullPath, iconResourceFileFullPath, fileTypeDescription, mimeType)
            .toUtf8();
    QString why;
    if (!saveFileSafely(entryPath, bytes, &why))
        return failed(QStringLiteral("не удалось записать ") + entryPath + QStringLiteral(" (") + why + u')');
    const auto takeBack = [&](const QString& error) {
        QString ignored;
        if (hadEarlier)
            saveFileSafely(entryPath, earlier, &ignored);
        else
            QFile::remove(entryPath);
        run(kDesktopDatabaseProgram, {folder}, ignored);
        return failed(error + QStringLiteral(" (ассоциация не выполнена)"));
    };
    QString error;
    // The entry as written is checked before anything else learns of it: an entry the desktop cannot read
    // would leave files that open nothing.
    if (!run(kDesktopValidateProgram, {entryPath}, error))
        return takeBack(kAssociationEntryInvalid + error);
    // The desktop's cache of entries learns the new one first, so that the default can name it.
    if (!run(kDesktopDatabaseProgram, {folder}, error))
        return takeBack(error);
    if (!run(kMimeDefaultProgram, {QStringLiteral("default"), kCsvDesktopEntryName, mimeType}, error))
        return takeBack(error);
    notifier.show(kAssociationDoneMessage, MessageKind::Information);
    return true;
#endif
}

} // namespace gridora::app
