/*
 * Builds paths for output files by numbering candidates until one is not taken. The name builders
 * only compose text, while the searching functions ask the disk through app::pathTaken. A found
 * name is not reserved, so a second call before the file is created gives the same one.
 */
#include "files/result_names.h"

#include "app/content_folder.h"
#include "app/file_text_io.h"
#include "app/folder_handle.h"
#include "text/string_core.h"

#include <QDir>
#include <QFileInfo>

namespace gridora::files {

QString contentFolder(const QString& sub) {
    QString folder = QDir::fromNativeSeparators(app::contentFolder());
    if (!sub.isEmpty())
        folder += sub + u'/';
    return folder;
}

QString resultFileName(const QString& FN, const QString& suffix, qint64 n) {
    const QString path = QDir::fromNativeSeparators(FN);
    QString base = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0)
        base.truncate(dot);
    // Reached for a path ending in "/" or a name such as ".csv", whose only dot is at the start.
    if (base.isEmpty())
        base = QStringLiteral("CSVFile");
    return base + suffix + QString::number(n) + QStringLiteral(".csv");
}

QString unoccupiedResultName(const QString& FN, const QString& suffix, const QString& programFolder) {
    const QString path = QDir::fromNativeSeparators(FN);
    const qsizetype slash = path.lastIndexOf(u'/');
    QString folder;
    if (slash >= 0) {
        folder = path.left(slash + 1);
    } else {
        folder = QDir::fromNativeSeparators(programFolder);
        if (!folder.endsWith(u'/'))
            folder += u'/';
        folder += QStringLiteral("Content/");
    }
    app::CreatePath(folder);
    // Checked after the creation attempt, so a folder that could not be made ends in an empty name
    // instead of a search.
    if (!QFileInfo(folder).isDir())
        return {};
    for (qint64 n = 1; n < (qint64(1) << 31); ++n) {
        const QString candidate = folder + resultFileName(path, suffix, n);
        if (!app::pathTaken(candidate))
            return candidate;
    }
    return {};
}

QString csvNameFromWorkbookName(const QString& FN, qint64 n) {
    QString name = QDir::fromNativeSeparators(text::ClearStringTails(FN));
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // For "d/g.xlsx" the slash is at 1 and the dot at 3, giving "d/g"; "d/.x" has its dot at 2 and
    // stays whole. A dot in a folder name lies before the slash and is never cut at.
    if (dot > slash + 1) // a bare "g.xlsx" too; not a leading dot of a hidden name
        name.truncate(dot);
    return n == 0 ? name + QStringLiteral(".csv") : name + u'_' + QString::number(n) + QStringLiteral(".csv");
}

QString GETUnocuppiedCSVFNFromXLSXFN(const QString& FN) {
    // Number 0 is the plain name, tried first; the search has no upper limit.
    for (qint64 n = 0;; ++n) {
        const QString candidate = csvNameFromWorkbookName(FN, n);
        if (!app::pathTaken(candidate))
            return candidate;
    }
}

} // namespace gridora::files
