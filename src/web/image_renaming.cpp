#include "web/image_renaming.h"

#include "app/content_folder.h"
#include "app/file_text_io.h"
#include "app/grid_primitives.h"
#include "text/string_core.h"
#include "web/image_file_names.h"
#include "web/web_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace gridora::web {

QString defaultImagesFolder() {
    return app::contentPath(QStringLiteral("Images/"));
}

QString imageRenamingMessage(const ImageRenamingCounts& counts) {
    QString message = QStringLiteral("Переименовано файлов на диске: ") + QString::number(counts.renamed) +
                      QStringLiteral("\r\nДублей файлов: ") + QString::number(counts.duplicates) +
                      QStringLiteral("\r\nНе найдено файлов: ") + QString::number(counts.notFound) +
                      QStringLiteral(" (удалены из ячеек)");
    if (counts.failed > 0) {
        constexpr qsizetype kListedMax = 20;
        message += QStringLiteral("\r\nНе удалось переименовать: ") + QString::number(counts.failed) +
                   QStringLiteral(" (оставлены в ячейках как были):");
        for (qsizetype i = 0; i < std::min(kListedMax, counts.failures.size()); ++i)
            message += QStringLiteral("\r\n") + counts.failures[i];
        if (counts.failures.size() > kListedMax)
            message += QStringLiteral("\r\n… и еще ") + QString::number(counts.failures.size() - kListedMax);
    }
    return message;
}

QString prepareImagesFolder(QStringView folder) {
    QString path = folder.toString();
    path.replace(u'\\', u'/');
    path = text::ALLSpacesClear(path);
    if (path.size() < 3)
        path = defaultImagesFolder();
    path.replace(u'\\', u'/');
    if (!path.endsWith(u'/'))
        path += u'/';
    if (!QFileInfo(path).isDir())
        app::CreatePath(path);
    return path;
}

namespace {

// The items of an image cell: split at every Sep after the line breaks are dropped (an empty Sep splits
// nothing).
QStringList cellElements(QStringView images, QStringView sep) {
    QString cell = images.toString();
    QStringList parts = sep.isEmpty() ? QStringList{cell} : cell.split(sep.toString());
    for (QString& part : parts) {
        part.remove(u'\r');
        part.remove(u'\n');
    }
    return parts;
}

// True when an item names a file: its last part has an extension ("photo.jpg"), unlike a header such as
// "Картинки".
bool hasFileExtension(const QString& element) {
    const qsizetype dot = element.lastIndexOf(u'.');
    return dot > element.lastIndexOf(u'/') + 1 && dot < element.size() - 1;
}

// The real path of `path` as the file system resolves it: every link followed and every ".." taken after
// the link before it, as the system itself does when it opens the path. A file that does not exist is
// placed in the real path of its folder; empty when that folder does not exist either.
QString resolvedPath(const QString& path, int links = 0) {
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    // A link whose file was renamed earlier in this run still names that file.
    constexpr int kLinksFollowedMax = 40;
    if (info.isSymLink() && links < kLinksFollowedMax)
        return resolvedPath(info.symLinkTarget(), links + 1);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    const QString parent = QFileInfo(path.left(slash + 1)).canonicalFilePath();
    if (parent.isEmpty())
        return QString();
    return (parent.endsWith(u'/') ? parent : parent + u'/') + path.mid(slash + 1);
}

} // namespace

QString ImageRenamer::MakeRenameImages(QStringView ImagesStr, QStringView NameStr, QStringView Sep,
                                       QStringView FolderPath, int MaximalFNLength, bool keepFolders) {
    const QString folder = prepareImagesFolder(FolderPath);
    const QString canonicalFolder = QDir(folder).canonicalPath() + u'/';
    // Confinement is decided on real paths, never on the text: a link inside the folder followed by ".."
    // leads wherever the link points.
    const auto inside = [&canonicalFolder](const QString& real) {
        return canonicalFolder.size() > 1 && real.startsWith(canonicalFolder);
    };
    const auto refuse = [this](const QString& item, const QString& why) {
        ++counts_.failed;
        counts_.failures.append(item + QStringLiteral(" — ") + why);
    };
    QString result;
    bool changed = false; // an item of the cell got a new text or was dropped
    for (const QString& part : cellElements(ImagesStr, Sep)) {
        const QString asWritten = text::ALLSpacesClear(part);
        QString element = asWritten;
        element.replace(u'\\', u'/');
        // A full path written with a leading "/" names its file wherever it is (the download window writes
        // such references when its prefix is a folder): it is never looked for inside the images folder,
        // and keeps its folders. A leading "\" stays a path inside the images folder; a drive path counts
        // as full when the folders of the cells do.
        const bool rooted = asWritten.startsWith(u'/');
        if (!rooted && element.startsWith(u'/'))
            element.remove(0, 1);
        if (element.endsWith(u'/'))
            element.chop(1);
        if (!keepFolders && !rooted)
            element = element.mid(element.lastIndexOf(u'/') + 1);
        const bool absolute = rooted || (element.size() > 1 && element.at(1) == u':');
        if (element.trimmed().isEmpty())
            continue; // an empty item between two separators names no file
        if (!hasFileExtension(element)) {
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }

        // What the cell keeps in front of the new name: the folders written in it (with keepFolders, and
        // always for a full path, so that the cell still names the file).
        const QString cellFolder = element.left(element.lastIndexOf(u'/') + 1);
        // The file as the system finds it; every check and the rename act on this one path, and files are
        // told apart as the file system tells them (letter case counts here).
        const QString source = resolvedPath((absolute ? element : folder + element).trimmed());
        if (source.isEmpty()) {
            // Its folder does not exist: the file is missing, wherever the text points.
            ++counts_.notFound;
            changed = true;
            continue;
        }
        const QString sourceFolder = source.left(source.lastIndexOf(u'/') + 1);

        if (const auto handled = handled_.constFind(source); handled != handled_.constEnd()) {
            ++counts_.duplicates;
            changed = changed || *handled != asWritten;
            result = text::StrPlusStr(result, Sep, *handled);
            continue;
        }
        if (!inside(source)) {
            refuse(asWritten, QStringLiteral("файл вне папки картинок"));
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }
        if (!QFileInfo(source).isFile()) {
            ++counts_.notFound;
            changed = true;
            continue;
        }
        QString newName;
        const QString target =
            GETNewLocalImageFNForCopyMoveOperations(source, NameStr, MaximalFNLength, sourceFolder, newName);
        const QString cellText = cellFolder + newName;
        if (!inside(resolvedPath(target))) {
            refuse(asWritten, QStringLiteral("новое имя вне папки картинок"));
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }
        bool ok = true;
        if (target != source) {
            // The chosen name can exist only as the source itself (another letter case where the file
            // system ignores case): that rename goes through a temporary name.
            if (QFileInfo::exists(target)) {
                const QString temporary = source + QStringLiteral(".renaming");
                ok = QFile::rename(source, temporary);
                if (ok && !QFile::rename(temporary, target)) {
                    QFile::rename(temporary, source);
                    ok = false;
                }
            } else {
                ok = QFile::rename(source, target);
            }
        }
        if (!ok) {
            qCWarning(webLog) << "could not rename" << source << "to" << target;
            refuse(asWritten, QStringLiteral("не удалось переименовать в ") + newName);
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }
        if (target != source) {
            ++counts_.renamed;
            moved_.emplace_back(source, newName);
            // A later item naming the file by its new name is the same file, not one to rename again.
            handled_.insert(resolvedPath(target), cellText);
        }
        handled_.insert(source, cellText);
        changed = changed || cellText != asWritten;
        result = text::StrPlusStr(result, Sep, cellText);
    }
    // A cell whose items all stayed keeps its text to the character (spaces after separators too).
    return changed ? result : ImagesStr.toString();
}

ImageRenamingCounts RenameImagesInTable(app::Workspace& workspace, int slot,
                                        const ImageRenamingSettings& settings, app::Notifier& notifier) {
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        if (workspace.isAlive(slot))
            notifier.show(app::kTableBusyMessage, app::MessageKind::Warning, app::MessageButtons::Ok);
        return {};
    }
    const app::Grid& grid = workspace.sheet(slot).grid();
    const int column = settings.imageColumn;
    const int last = column < grid.colCount() ? app::getlastcellinrow(grid, column) : 0;
    const int end = settings.endRow >= 2 && settings.endRow <= last ? settings.endRow : last;
    const int first = std::max(1, settings.startRow);

    ImageRenamer renamer;
    std::vector<std::pair<int, QString>> changes;
    for (int row = first; row <= end; ++row) {
        const QString images = grid.cellAtColRow(column, row);
        const QString name =
            settings.namesColumn < grid.colCount() ? grid.cellAtColRow(settings.namesColumn, row) : QString();
        QString renamed = renamer.MakeRenameImages(images, name, settings.separator, settings.folder,
                                                   settings.maximalNameLength, settings.keepFolders);
        if (renamed != images)
            changes.emplace_back(row, std::move(renamed));
    }
    if (!changes.empty()) {
        guard.editTable(
            app::TableExtent::block(column, changes.front().first, column, changes.back().first),
            [&](app::Grid& table) {
                bool edited = false;
                for (const auto& [row, text] : changes)
                    edited = table.setCellAtColRow(column, row, text) || edited;
                return edited;
            },
            app::SnapshotPolicy::Take);
    }
    guard.release();
    notifier.show(imageRenamingMessage(renamer.counts()), app::MessageKind::Information,
                  app::MessageButtons::Ok);
    return renamer.counts();
}

} // namespace gridora::web
