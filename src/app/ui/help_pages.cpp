#include "app/ui/help_pages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

namespace gridora::app::ui {

namespace {

QString pageFileName(const QString& helpId) {
    return helpId + QStringLiteral(".html");
}

} // namespace

QStringList helpFolderCandidates() {
    const QDir executableFolder(QCoreApplication::applicationDirPath());
    QStringList folders = {
        executableFolder.filePath(QStringLiteral("help")),
        QDir::cleanPath(executableFolder.filePath(QStringLiteral("../share/gridora/help"))),
    };
#ifdef GRIDORA_SOURCE_HELP_DIR
    folders.append(QStringLiteral(GRIDORA_SOURCE_HELP_DIR));
#endif
    return folders;
}

QString helpFolder() {
    for (const QString& folder : helpFolderCandidates())
        if (QFileInfo(QDir(folder).filePath(pageFileName(help::kIndex))).isFile())
            return folder;
    return QString();
}

QUrl helpPageUrl(const QString& helpId, const QString& section) {
    const QString folder = helpFolder();
    if (folder.isEmpty() || helpId.isEmpty())
        return QUrl();
    const QFileInfo page(QDir(folder).filePath(pageFileName(helpId)));
    if (!page.isFile())
        return QUrl();
    QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
    if (!section.isEmpty())
        url.setFragment(section);
    return url;
}

UrlOpener desktopUrlOpener() {
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void openPageInDesktop(const QUrl& page, QObject* context, std::function<void(const QString& why)> failed) {
#if defined(Q_OS_LINUX)
    // xdg-open may stay until the browser it started closes: it is waited for without blocking, and the
    // process object goes when it ends. It is not a child of `context`: a child process is waited for in the
    // destructor of its parent, and its end would then call back into a window half destroyed. The answer
    // is dropped when `context` has gone.
    auto* process = new QProcess;
    const QPointer<QObject> guard(context);
    QObject::connect(context, &QObject::destroyed, process, [process] {
        process->disconnect();
        process->deleteLater();
    });
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({page.isLocalFile() ? page.toLocalFile() : page.toString()});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, failed, guard](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            if (guard)
                failed(QStringLiteral("программа xdg-open не запускается (%1)").arg(process->errorString()));
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed, guard](int exitCode, QProcess::ExitStatus status) {
                         if (!guard) {
                             process->deleteLater();
                             return;
                         }
                         if (status != QProcess::NormalExit)
                             failed(QStringLiteral("программа xdg-open завершилась аварийно"));
                         else if (exitCode != 0)
                             failed(QStringLiteral("в системе не настроен браузер для HTML страниц "
                                                   "(xdg-open завершилась с кодом %1)")
                                        .arg(exitCode));
                         process->deleteLater();
                     });
    process->start();
#else
    Q_UNUSED(context);
    if (!QDesktopServices::openUrl(page))
        failed(QStringLiteral("система не открыла страницу"));
#endif
}

} // namespace gridora::app::ui
