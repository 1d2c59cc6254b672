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

namespace {

// A heading with its count and the first items of its list, when the list is not empty.
void appendListed(QString& message, const QString& heading, const QStringList& items) {
    constexpr qsizetype kListedMax = 20;
    if (items.isEmpty())
        return;
    message += heading;
    for (qsizetype i = 0; i < std::min(kListedMax, items.size()); ++i)
        message += QStringLiteral("\r\n") + items[i];
    if (items.size() > kListedMax)
        message += QStringLiteral("\r\n… и еще ") + QString::number(items.size() - kListedMax);
}

} // namespace

QString imageRenamingMessage(const ImageRenamingCounts& counts) {
    QString message = QStringLiteral("Переименовано файлов на диске: ") + QString::number(counts.renamed) +
                      QStringLiteral("\r\nДублей файлов: ") + QString::number(counts.duplicates) +
                      QStringLiteral("\r\nНе найдено файлов: ") + QString::number(counts.notFound) +
                      QStringLiteral(" (удалены из ячеек)");
    if (counts.addresses > 0)
        message += QStringLiteral("\r\nАдресов в сети оставлено: ") + QString::number(counts.addresses);
    appendListed(message,
                 QStringLiteral("\r\nНе удалось однозначно определить файл: ") +
                     QString::number(counts.uncertain) + QStringLiteral(" (оставлены в ячейках как были):"),
                 counts.uncertainItems);
    appendListed(message,
                 QStringLiteral("\r\nНе удалось переименовать: ") + QString::number(counts.failed) +
                     QStringLiteral(" (оставлены в ячейках как были):"),
                 counts.failures);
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

} // namespace

bool isWebAddress(QStringView item) {
    const QStringView text = item.trimmed();
    if (text.startsWith(u"//"))
        return true;
    // A scheme: a letter, then letters, digits, "+", "-" or "."; two characters at least, so that a drive
    // ("C://") is none.
    const qsizetype colon = text.indexOf(u"://");
    if (colon < 2)
        return false;
    if (!text.at(0).isLetter() || text.at(0).unicode() > 0x7f)
        return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const QChar c = text.at(i);
        if (c.unicode() > 0x7f || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    return true;
}

ImageRenamer::Place ImageRenamer::placeOf(const QString& element, const QString& asWritten,
                                          const QString& folder, bool keepFolders,
                                          const QList<app::ReferenceFolder>& writers) {
    Place place;
    // Something is at a place when a file is there, or a file this run renamed was there.
    const auto exists = [this](const QString& path) {
        const QString real = app::realPathOf(path.trimmed());
        return !real.isEmpty() && (handled_.contains(real) || QFileInfo(real).isFile());
    };
    const auto take = [&](const app::ReferenceMatch& match, const QString& cellFront) {
        if (match.kind == app::ReferenceMatch::Kind::Found) {
            place.path = match.path;
            place.cellFront = cellFront;
        } else if (match.kind == app::ReferenceMatch::Kind::Several) {
            place.candidates = match.candidates;
        }
        return match.kind != app::ReferenceMatch::Kind::None;
    };
    // A full path (a leading "/" or a drive) is its own file wherever that lies.
    const bool rooted = asWritten.startsWith(u'/') || (element.size() > 1 && element.at(1) == u':');
    bool fullPathFolder = false; // the item is a full path whose folder exists
    if (rooted) {
        fullPathFolder = !app::realPathOf(element.trimmed()).isEmpty();
        if (exists(element)) {
            place.path = element;
            place.cellFront = foldersOf(element);
            return place;
        }
    }
    // After a writer's prefix, with the folders written after it (the download window's references are read
    // so whether or not the cells' folders count), the cell keeping the prefix in front of the new name.
    QString front; // a writer's prefix as the item writes it
    for (const app::ReferenceFolder& writer : writers) {
        const QString prefix = QString(writer.prefix).replace(u'\\', u'/');
        if (prefix.isEmpty() || !element.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const qsizetype length = prefixLength(element, prefix);
        if (front.isEmpty())
            front = element.left(length);
        const app::ReferenceFolder in{folder, writer.prefix, writer.rowStart, writer.writtenBelow};
        if (take(app::findReference(element, in, &listings_, true, exists),
                 element.left(std::max(length, element.lastIndexOf(u'/') + 1))))
            return place;
    }
    if (keepFolders) {
        // The item as written, in the folder and as each writer's rows start; never by its bare name
        // ("images/old/1.jpg" is not "images/1.jpg").
        QString relative = element;
        while (relative.startsWith(u'/'))
            relative.remove(0, 1);
        QList<app::ReferenceFolder> starts{{folder, QString()}};
        for (const app::ReferenceFolder& writer : writers)
            starts.append({folder, QString(), writer.rowStart, writer.writtenBelow});
        for (const app::ReferenceFolder& start : starts)
            if (take(app::findReference(relative, start, &listings_, false, exists), foldersOf(relative)))
                return place;
    } else if (!fullPathFolder && exists(folder + fileNameOf(element))) {
        // The bare file name in the folder, never for a full path whose folder exists (that names its own
        // file only, not a namesake here).
        place.path = folder + fileNameOf(element);
        place.cellFront = front;
    }
    return place;
}

QString ImageRenamer::MakeRenameImages(QStringView ImagesStr, QStringView NameStr, QStringView Sep,
                                       QStringView FolderPath, int MaximalFNLength, bool keepFolders,
                                       const QList<app::ReferenceFolder>& writers) {
    const QString folder = prepareImagesFolder(FolderPath);
    // Confinement is decided on real paths, never on the text: a link inside the folder followed by ".."
    // leads wherever the link points.
    const app::ConfinedFolder confined(folder);
    // The real folder without its last "/", the folder above it and its own name.
    const QString realFolder = confined.realPath();
    const QString realInner = realFolder.left(std::max<qsizetype>(0, realFolder.size() - 1));
    const QString realAbove = foldersOf(realInner);
    const QString ownName = fileNameOf(realInner);
    if (images_.path() != folder) {
        images_ = app::FolderHandle(folder);
        listings_ = {};
        above_ = realAbove.isEmpty() ? app::FolderHandle() : app::FolderHandle(realAbove);
    }
    // A file in the folder, or in a numbered sibling the per-folder limit of the download made beside it
    // ("Images_2/"): the folder handle it is renamed through, and the folders from there to the file.
    const auto handleOf = [&](const QString& real, QString& below) -> const app::FolderHandle* {
        if (confined.contains(real)) {
            below = foldersOf(real).mid(realFolder.size());
            return &images_;
        }
        if (realAbove.size() > 1 && real.startsWith(realAbove)) {
            const QString rest = real.mid(realAbove.size());
            const QString first = rest.left(rest.indexOf(u'/'));
            if (rest.contains(u'/') && app::isNumberedSibling(first, ownName)) {
                below = foldersOf(rest);
                return &above_;
            }
        }
        return nullptr;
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
        if (element.endsWith(u'/'))
            element.chop(1);
        if (element.trimmed().isEmpty())
            continue; // an empty item between two separators names no file
        if (isWebAddress(asWritten)) {
            // A web address is no file here: kept as written, never read by its name.
            ++counts_.addresses;
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }
        if (!hasFileExtension(element)) {
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }

        // The file as the system finds it; every check and the rename act on this one path, and files are
        // told apart as the file system tells them (letter case counts here).
        const Place place = placeOf(element, asWritten, folder, keepFolders, writers);
        if (!place.candidates.isEmpty()) {
            // Several files fit and nothing tells which one the item means: it stays, and is listed.
            ++counts_.uncertain;
            counts_.uncertainItems.append(asWritten + QStringLiteral(" — подходят: ") +
                                          place.candidates.join(QStringLiteral("; ")));
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }
        if (place.path.isEmpty()) {
            // No reading finds a file: the file is missing, wherever the text points. Another file of the
            // same name elsewhere is not this one.
            ++counts_.notFound;
            changed = true;
            continue;
        }
        const QString source = app::realPathOf(place.path.trimmed());
        if (handled_.contains(source)) {
            const QString& handled = handled_[source];
            ++counts_.duplicates;
            changed = changed || handled != asWritten;
            result = text::StrPlusStr(result, Sep, handled);
            continue;
        }
        QString below;
        const app::FolderHandle* handle = handleOf(source, below);
        if (!handle) {
            // A file found outside is kept and listed.
            refuse(asWritten, QStringLiteral("файл вне папки картинок"));
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }
        const QString sourceFolder = foldersOf(source);
        QString newName;
        const QString target =
            GETNewLocalImageFNForCopyMoveOperations(source, NameStr, MaximalFNLength, sourceFolder, newName);
        const QString cellText = place.cellFront + newName;
        QString targetBelow;
        if (handleOf(app::realPathOf(target), targetBelow) != handle) {
            refuse(asWritten, QStringLiteral("новое имя вне папки картинок"));
            result = text::StrPlusStr(result, Sep, asWritten);
            continue;
        }
        bool ok = true;
        if (target != source) {
            // Made in the images folder opened once, its sub-folders entered a step at a time: one swapped
            // for a link since the file was found is refused, never followed out of the folder.
            ok = foldersOf(target) == sourceFolder &&
                 handle->folder(below, false).renameFile(fileNameOf(source), newName);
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
