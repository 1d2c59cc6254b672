#include "app/ui/help_pages.h"

#include "app/executable_folder.h"

#include <QDir>
#include <QFileInfo>

namespace gridora::app::ui {

namespace {

QString pageFileName(const QString& helpId) {
    return helpId + QStringLiteral(".html");
}

} // namespace

QStringList helpFolderCandidates() {
    const QString programFolder = executableFolder();
    if (programFolder.isEmpty())
        return {};
    const QDir programDir(programFolder);
    QStringList folders = {
        programDir.filePath(QStringLiteral("help")),
        QDir::cleanPath(programDir.filePath(QStringLiteral("../share/gridora/help"))),
    };
#if defined(GRIDORA_SOURCE_HELP_DIR) && defined(GRIDORA_BUILD_TREE_DIR)
    // Only a program inside the build tree it was built in (a test's executable) reads the source tree's
    // pages: a copied or installed one never opens the build machine's folder in place of its own.
    const QString buildTree = QFileInfo(QStringLiteral(GRIDORA_BUILD_TREE_DIR)).canonicalFilePath();
    if (!buildTree.isEmpty() && (programFolder == buildTree || programFolder.startsWith(buildTree + u'/')))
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
