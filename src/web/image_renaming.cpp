#include "web/image_renaming.h"

#include "app/content_folder.h"
#include "app/file_text_io.h"
#include "app/folder_handle.h"
#include "app/grid_primitives.h"
#include "text/string_core.h"
#include "web/image_file_names.h"
#include "web/web_log.h"

#include <QDir>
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

// One place where an item may name its file, and what the cell keeps in front of the new name when it is
// found there.
struct Reading {
    QString path;
    QString cellFront;
    // The bare file name of an item written with folders: no reading of a full path whose folder exists,
    // which names its own file only, never a namesake in the images folder.
    bool byBareName = false;
};

// The folders of a path ("a/b/" of "a/b/c.jpg").
QString foldersOf(const QString& path) {
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString fileNameOf(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// How much of a reference that begins with a writer's prefix is that prefix, with the "/" after it: what
// the cell keeps in front of the new name ("images" of "images1.jpg", "images/" of "images/old/1.jpg").
qsizetype prefixLength(const QString& element, const QString& prefix) {
    qsizetype front = prefix.size();
    while (front < element.size() && element.at(front) == u'/')
        ++front;
    return front;
}

// The places an item (separators read as "/", no trailing "/") may name in the images folder, in order:
// - a full path (`rooted`: a leading "/" or a drive) itself;
// - after a writer's prefix, with the folders written after it, in the folder and where the row's references
//   start (the download window's references are read so whether or not the cells' folders count);
// - with the cells' folders: the item as written, in the folder and where each writer's rows start;
// - without them: the bare file name in the folder, the cell keeping a writer's prefix in front of the new
//   name (not for a full path whose folder exists: see Reading::byBareName).
QList<Reading> readingsOf(const QString& element, bool rooted, const QString& folder, bool keepFolders,
                          const QList<app::ReferenceFolder>& writers) {
    QList<Reading> readings;
    if (rooted)
        readings.append({element, foldersOf(element)});
    QString front; // a writer's prefix as the item writes it
    for (const app::ReferenceFolder& writer : writers) {
        const QStringList places =
            app::prefixedReferencePlaces(element, {folder, writer.prefix, writer.rowStart});
        if (places.isEmpty())
            continue;
        const qsizetype length = prefixLength(element, QString(writer.prefix).replace(u'\\', u'/'));
        if (front.isEmpty())
            front = element.left(length);
        const QString cellFront = element.left(std::max(length, element.lastIndexOf(u'/') + 1));
        for (const QString& place : places)
            readings.append({place, cellFront});
    }
    QString asWritten = element;
    while (asWritten.startsWith(u'/'))
        asWritten.remove(0, 1);
    if (keepFolders) {
        QList<app::ReferenceFolder> starts{{folder, QString()}};
        for (const app::ReferenceFolder& writer : writers)
            starts.append({folder, QString(), writer.rowStart});
        for (const app::ReferenceFolder& start : starts)
            for (const QString& place : app::referencePlaces(asWritten, start))
                readings.append({place, foldersOf(asWritten)});
    } else {
        readings.append({folder + fileNameOf(element), front, true});
    }
    return readings;
}

} // namespace

QString ImageRenamer::MakeRenameImages(QStringView ImagesStr, QStringView NameStr, QStringView Sep,
                                       QStringView FolderPath, int MaximalFNLength, bool keepFolders,
                                       const QList<app::ReferenceFolder>& writers) {
    const QString folder = prepareImagesFolder(FolderPath);
    // Confinement is decided on real paths, never on the text: a link inside the folder followed by ".."
    // leads wherever the link points.
    const app::ConfinedFolder confined(folder);
    if (images_.path() != folder)
        images_ = app::FolderHandle(folder);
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
        if (element.endsWith(u'/'))
            element.chop(1);
        if (element.trimmed().isEmpty())
            continue; // an empty item between two separators names no file
        if (!hasFileExtension(element)) {
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }

        // The places the item may name, in order, as the cell opening reads it (see app::referencePlaces);
        // the first that holds a file (or a file already handled in this run) is the item's file. A full path
        // is its own file wherever that lies.
        const bool rooted = asWritten.startsWith(u'/') || (element.size() > 1 && element.at(1) == u':');
        const QList<Reading> readings = readingsOf(element, rooted, folder, keepFolders, writers);

        // The file as the system finds it; every check and the rename act on this one path, and files are
        // told apart as the file system tells them (letter case counts here).
        QString source;
        QString cellFolder;
        bool duplicate = false;
        bool outside = false;        // a reading found its file outside the images folder
        bool fullPathFolder = false; // the item is a full path whose folder exists
        for (qsizetype r = 0; r < readings.size(); ++r) {
            const Reading& reading = readings[r];
            // Several readings often give one place; the file system is asked about it once.
            const auto samePlace = [&reading](const Reading& other) { return other.path == reading.path; };
            if (std::any_of(readings.cbegin(), readings.cbegin() + r, samePlace))
                continue;
            const QString real = app::realPathOf(reading.path.trimmed());
            fullPathFolder = fullPathFolder || (rooted && r == 0 && !real.isEmpty());
            if (real.isEmpty())
                continue; // its folder does not exist
            if (reading.byBareName && fullPathFolder)
                continue;
            if (handled_.contains(real)) {
                source = real;
                duplicate = true;
                break;
            }
            if (!QFileInfo(real).isFile())
                continue;
            outside = !confined.contains(real);
            source = real;
            cellFolder = reading.cellFront;
            break;
        }
        if (duplicate) {
            const QString& handled = handled_[source];
            ++counts_.duplicates;
            changed = changed || handled != asWritten;
            result = text::StrPlusStr(result, Sep, handled);
            continue;
        }
        if (outside) {
            // A file found outside is kept and listed.
            refuse(asWritten, QStringLiteral("файл вне папки картинок"));
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }
        if (source.isEmpty()) {
            // No reading finds a file: the file is missing, wherever the text points. Another file of the
            // same name elsewhere is not this one.
            ++counts_.notFound;
            changed = true;
            continue;
        }
        const QString sourceFolder = source.left(source.lastIndexOf(u'/') + 1);
        QString newName;
        const QString target =
            GETNewLocalImageFNForCopyMoveOperations(source, NameStr, MaximalFNLength, sourceFolder, newName);
        const QString cellText = cellFolder + newName;
        if (!confined.contains(app::realPathOf(target))) {
            refuse(asWritten, QStringLiteral("новое имя вне папки картинок"));
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }
        bool ok = true;
        if (target != source) {
            // Made in the images folder opened once, its sub-folders entered a step at a time: one swapped
            // for a link since the file was found is refused, never followed out of the folder.
            ok = foldersOf(target) == sourceFolder &&
                 images_.folder(QStringView(sourceFolder).mid(confined.realPath().size()), false)
                     .renameFile(fileNameOf(source), newName);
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
            handled_.insert(app::realPathOf(target), cellText);
        }
        handled_.insert(source, cellText);
        changed = changed || cellText != asWritten;
        result = text::StrPlusStr(result, Sep, cellText);
    }
    // A cell whose items all stayed keeps its text to the character (spaces after separators too).
    return changed ? result : ImagesStr.toString();
}

ImageRenamingCounts RenameImagesInTable(app::Workspace& workspace, int slot,
                                        const ImageRenamingSettings& settings, app::Notifier& notifier,
                                        const app::RowReferenceFolders& writers) {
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
                                                   settings.maximalNameLength, settings.keepFolders,
                                                   writers ? writers(row) : QList<app::ReferenceFolder>());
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
