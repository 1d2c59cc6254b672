#include "app/ui/help_pages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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

} // namespace gridora::app::ui
