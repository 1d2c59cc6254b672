#include "app/cell_links.h"

#include "app/desktop_hand_over.h"

#include "text/letter_classes.h"
#include "text/string_core.h"
#include "text/url_facilities.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace gridora::app {

namespace {

QString trimmedLower(QStringView text) {
    QString out = text::ClearStringTails(text).toString();
    for (QChar& c : out)
        c = c.toLower(); // unit by unit, so positions stay
    return out;
}

bool startsWithWebScheme(const QString& lower) {
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"));
}

} // namespace

bool IsURL(QStringView URL) {
    return startsWithWebScheme(trimmedLower(URL));
}

bool IsIMGURL(QStringView URL) {
    const QString lower = trimmedLower(URL);
    if (!startsWithWebScheme(lower))
        return false;
    for (const QLatin1String extension :
         {QLatin1String(".jpg"), QLatin1String(".jpeg"), QLatin1String(".png"), QLatin1String(".webp")}) {
        const qsizetype at = lower.indexOf(extension);
        if (at < 0)
            continue;
        const qsizetype after = at + extension.size();
        if (after >= lower.size() || !text::isletter(QStringView(lower).mid(after, 1)))
            return true;
    }
    return false;
}

bool IsAbsoluteLocalFile(QStringView Str, PathStyle style) {
    QString t = trimmedLower(Str);
    if (style == PathStyle::Posix && t.size() > 1 && t.startsWith(u'/') && !t.startsWith(QLatin1String("//")))
        return true;
    t.replace(u'/', u'\\');
    if (t.size() <= 4)
        return false;
    if (text::isEngLetterChar(t[0]) && t[1] == u':' && t[2] == u'\\')
        return true;
    return t.startsWith(QLatin1String("file:\\"));
}

QString MakeLocalFolderPrefix(QStringView Str, PathStyle style) {
    QString t = text::ClearStringTails(Str).toString();
    if (style == PathStyle::Windows)
        t.replace(u'/', u'\\');
    const QChar separator = style == PathStyle::Windows ? u'\\' : u'/';
    if (!t.isEmpty() && !t.endsWith(separator))
        t.append(separator);
    return t;
}

QString PrepareStrForQuery(QStringView Str) {
    const QStringView t = text::ClearStringTails(Str);
    qsizetype end = 0;
    while (end < t.size() && t[end] != u'\r' && t[end] != u'\n')
        ++end;
    return text::ClearStringTails(t.left(end)).toString();
}

QUrl imageSearchUrl(ImageSearchEngine engine, QStringView text) {
    const QString query = QString::fromLatin1(QUrl::toPercentEncoding(text.toString()));
    if (engine == ImageSearchEngine::Google)
        return QUrl(kWebSearchHost + QStringLiteral("/search?q=") + query +
                        QStringLiteral("&newwindow=1&source=lnms&tbm=isch&sa=X"),
                    QUrl::StrictMode);
    return QUrl(kYandexHost + QStringLiteral("/images/search?text=") + query, QUrl::StrictMode);
}

QUrl webSearchUrl(QStringView query) {
    return QUrl(kWebSearchHost + QStringLiteral("/search?q=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(query.toString())),
                QUrl::StrictMode);
}

QString localPathOf(QStringView entry) {
    const QString t = text::ClearStringTails(entry).toString();
    if (!IsAbsoluteLocalFile(t))
        return {};
    if (t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(QString(t).replace(u'\\', u'/'), QUrl::TolerantMode).toLocalFile();
    return QDir::fromNativeSeparators(t);
}

QUrl localFileOrFolder(const QString& path) {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isAbsolute())
        return {};
    if (file.exists())
        return QUrl::fromLocalFile(file.absoluteFilePath());
    const QFileInfo folder(file.absolutePath());
    return folder.isDir() ? QUrl::fromLocalFile(folder.absoluteFilePath()) : QUrl();
}

void LocalReferences::setToolFolder(const QString& tool, Provider provider) {
    for (qsizetype i = 0; i < tools_.size(); ++i)
        if (tools_[i].first == tool) {
            tools_.removeAt(i);
            break;
        }
    if (provider)
        tools_.append({tool, std::move(provider)});
}

void LocalReferences::setToolFolder(const QString& tool, std::function<ReferenceFolder()> provider) {
    setToolFolder(tool,
                  provider ? Provider([provider](const Grid*, int) { return provider(); }) : Provider());
}

QList<ReferenceFolder> LocalReferences::foldersFor(const QString& tablePath, const Grid* table,
                                                   int row) const {
    QList<ReferenceFolder> folders;
    if (!tablePath.isEmpty())
        folders.append({QFileInfo(tablePath).absolutePath() + u'/', QString(), QString()});
    folders.append(toolFoldersFor(table, row));
    return folders;
}

QList<ReferenceFolder> LocalReferences::toolFoldersFor(const Grid* table, int row) const {
    QList<ReferenceFolder> folders;
    for (const auto& [tool, provider] : tools_) {
        ReferenceFolder folder = provider(table, row);
        folder.folder = QDir::fromNativeSeparators(text::ClearStringTails(folder.folder));
        if (folder.folder.isEmpty() || !QDir::isAbsolutePath(folder.folder))
            continue;
        if (!folder.folder.endsWith(u'/'))
            folder.folder += u'/';
        folders.append(folder);
    }
    return folders;
}

namespace {

// A text ending in a file type's extension is a file name: the extensions are the desktop hand-over's own
// (documents, images, programs and desktop entries), so that every file it would open, or refuse when
// opened, is taken for a file, never searched for on the web.
bool hasFileTypeExtension(const QString& lower) {
    const qsizetype slash = std::max(lower.lastIndexOf(u'/'), lower.lastIndexOf(u'\\'));
    const qsizetype dot = lower.lastIndexOf(u'.');
    if (dot <= slash + 1)
        return false;
    return isFileNameExtension(lower.mid(dot + 1));
}

bool isWebEntry(const QString& lower) {
    return startsWithWebScheme(lower) || lower.startsWith(QLatin1String("//"));
}

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// The text before its first line break.
QStringView firstLine(QStringView text) {
    qsizetype end = 0;
    while (end < text.size() && !isLineBreak(text[end]))
        ++end;
    return text.left(end);
}

// "/" for every "\".
QString slashed(QString path) {
    return path.replace(u'\\', u'/');
}

// A ".." step anywhere in a path ("../x", "images/../x", "a\..").
bool hasParentStep(const QString& path) {
    for (const QStringView step : QStringView(path).split(u'/'))
        if (step == u"..")
            return true;
    return false;
}

// A path of the user's home ("~/..."), else empty.
QString homePath(const QString& path) {
    return path.startsWith(QLatin1String("~/")) ? QDir::homePath() + path.mid(1) : QString();
}

// What a local reference names: a full path itself; a path from the home folder; else what it names in the
// first of the folders where it names anything (findReference). A reference written with a leading "/" (a
// prefix such as "/upload/iblock/" that the download wrote before the files it saved) is looked for in the
// folders as well when no such full path exists. `firstPlace`: the first place looked at.
ReferenceMatch resolveLocal(const QString& entry, const QList<ReferenceFolder>& folders,
                            FolderListings* listings, QString* firstPlace = nullptr) {
    const QString absolute = localPathOf(entry);
    const QString relative = slashed(entry);
    const QString home = homePath(relative);
    const auto existing = [firstPlace](const QString& path) {
        if (firstPlace && firstPlace->isEmpty())
            *firstPlace = path;
        ReferenceMatch match;
        if (QFileInfo::exists(path)) {
            match.kind = ReferenceMatch::Kind::Found;
            match.path = path;
        }
        return match;
    };
    if (!home.isEmpty())
        return existing(QDir::cleanPath(home));
    if (!absolute.isEmpty()) {
        const ReferenceMatch match = existing(absolute);
        // Only a "/" path may be a reference the download wrote; drive paths and "file:" addresses are not.
        if (match.kind == ReferenceMatch::Kind::Found || !relative.startsWith(u'/'))
            return match;
    }
    FolderListings own;
    for (const ReferenceFolder& f : folders) {
        if (firstPlace && firstPlace->isEmpty())
            *firstPlace = QDir::cleanPath(referencePlaces(relative, f).value(0));
        const ReferenceMatch match = findReference(relative, f, listings ? listings : &own);
        if (match.kind != ReferenceMatch::Kind::None)
            return match;
    }
    return {};
}

// A text that names something local: it looks like a path, or it has a "/" and names a file or folder that
// exists in one of the folders ("pics/photo" beside the table).
bool namesLocalEntry(const QString& entry, const QList<ReferenceFolder>& folders, FolderListings* listings) {
    if (looksLikeLocalPath(entry))
        return true;
    const QString lower = trimmedLower(entry);
    if (isWebEntry(lower) || !lower.contains(u'/'))
        return false;
    for (const QChar c : lower)
        if (isLineBreak(c))
            return false;
    return resolveLocal(entry, folders, listings).kind != ReferenceMatch::Kind::None;
}

} // namespace

namespace {

// The places of one reading of a reference: in the folder, then where the row's references start.
void appendPlaces(QStringList& places, QString rest, const ReferenceFolder& f) {
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    if (rest.isEmpty())
        return;
    places.append(f.folder + rest);
    if (!f.rowStart.isEmpty())
        places.append(f.folder + f.rowStart + rest);
}

} // namespace

QStringList prefixedReferencePlaces(QStringView reference, const ReferenceFolder& f) {
    QStringList places;
    const QString relative = slashed(reference.toString());
    const QString prefix = slashed(f.prefix);
    if (!prefix.isEmpty() && relative.startsWith(prefix, Qt::CaseInsensitive))
        appendPlaces(places, relative.mid(prefix.size()), f);
    return places;
}

QStringList referencePlaces(QStringView reference, const ReferenceFolder& f) {
    QStringList places = prefixedReferencePlaces(reference, f);
    appendPlaces(places, slashed(reference.toString()), f);
    places.removeDuplicates();
    return places;
}

QStringList FolderListings::foldersNamed(const QString& root, const QString& name) {
    auto listed = listed_.find(root);
    if (listed == listed_.end()) {
        QHash<QString, QStringList> byName;
        // Links are not followed: a folder below is one the folder holds, and a link loop ends nothing.
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        for (int count = 0; count < kMaxListedFolders && it.hasNext(); ++count) {
            const QString path = it.next();
            byName[it.fileName()].append(QDir(root).relativeFilePath(path) + u'/');
        }
        listed = listed_.insert(root, byName);
    }
    return listed->value(name);
}

namespace {

// The folder's own name ("Images" of ".../Images/") and the folder above it.
QString lastFolderName(const QString& folder) {
    const QString inner = folder.endsWith(u'/') ? folder.chopped(1) : folder;
    return inner.mid(inner.lastIndexOf(u'/') + 1);
}

} // namespace

bool isNumberedSibling(const QString& name, const QString& own) {
    if (own.isEmpty() || !name.startsWith(own))
        return false;
    if (name.size() == own.size())
        return true;
    if (name.size() < own.size() + 2 || name.at(own.size()) != u'_')
        return false;
    for (qsizetype i = own.size() + 1; i < name.size(); ++i)
        if (!name.at(i).isDigit())
            return false;
    return true;
}

namespace {

// The places a download folder's reading `rest` may name: itself in the folder; for a folder and a name
// (what a per-folder limit writes) also that folder name and file name anywhere below the folder, and in a
// numbered sibling of the folder itself.
QStringList writtenBelowPlaces(const QString& rest, const ReferenceFolder& f, FolderListings& listings) {
    QStringList places{f.folder + rest};
    const qsizetype slash = rest.indexOf(u'/');
    if (slash <= 0 || rest.indexOf(u'/', slash + 1) >= 0)
        return places;
    const QString name = rest.left(slash);
    const QString file = rest.mid(slash + 1);
    if (name == u"." || name == u"..")
        return places;
    for (const QString& below : listings.foldersNamed(f.folder, name))
        places.append(f.folder + below + file);
    const QString own = lastFolderName(f.folder);
    const QString above = f.folder.left(f.folder.size() - own.size() - 1);
    if (!above.isEmpty() && isNumberedSibling(name, own))
        places.append(above + rest);
    return places;
}

} // namespace

ReferenceMatch findReference(QStringView reference, const ReferenceFolder& f, FolderListings* listings,
                             bool prefixedOnly, const PlaceExists& exists) {
    const QString relative = slashed(reference.toString());
    const QString prefix = slashed(f.prefix);
    QList<std::pair<QString, bool>> readings; // the rest, read after the prefix
    if (!prefix.isEmpty() && relative.startsWith(prefix, Qt::CaseInsensitive))
        readings.append({relative.mid(prefix.size()), true});
    if (!prefixedOnly)
        readings.append({relative, false});
    const auto present = [&exists](const QString& place) {
        return exists ? exists(place) : QFileInfo::exists(QDir::cleanPath(place));
    };
    FolderListings own;
    for (auto [rest, afterPrefix] : readings) {
        while (rest.startsWith(u'/'))
            rest.remove(0, 1);
        if (rest.isEmpty())
            continue;
        ReferenceMatch match;
        match.afterPrefix = afterPrefix;
        if (!f.writtenBelow) {
            QStringList places;
            appendPlaces(places, rest, f);
            for (const QString& place : places)
                if (present(place)) {
                    match.kind = ReferenceMatch::Kind::Found;
                    match.path = place;
                    return match;
                }
            continue;
        }
        // Every place the reference may name is looked at: one alone is its file; of several, the one where
        // the row's references start (as the download window says now), when it is one of them.
        QStringList found;
        QStringList cleaned;
        for (const QString& place : writtenBelowPlaces(rest, f, listings ? *listings : own)) {
            const QString clean = QDir::cleanPath(place);
            if (!cleaned.contains(clean) && present(place)) {
                found.append(place);
                cleaned.append(clean);
            }
        }
        if (found.isEmpty())
            continue;
        const qsizetype rowPlace =
            f.rowStart.isEmpty() ? -1 : cleaned.indexOf(QDir::cleanPath(f.folder + f.rowStart + rest));
        if (found.size() == 1 || rowPlace >= 0) {
            match.kind = ReferenceMatch::Kind::Found;
            match.path = found.value(std::max<qsizetype>(rowPlace, 0));
        } else {
            match.kind = ReferenceMatch::Kind::Several;
            match.candidates = cleaned;
        }
        return match;
    }
    return {};
}

bool looksLikeLocalPath(QStringView entry) {
    // A text of several lines is told by its first line (the only one a web search would get).
    const QString lower = trimmedLower(firstLine(text::ClearStringTails(entry)));
    if (lower.isEmpty() || isWebEntry(lower))
        return false;
    if (IsAbsoluteLocalFile(lower) || lower.startsWith(QLatin1String("file:")))
        return true;
    const QString path = slashed(lower);
    if (path.startsWith(QLatin1String("./")) || path.startsWith(QLatin1String("~/")) || hasParentStep(path))
        return true;
    // A backslash is a path's mark; a slash alone is not (article numbers "AB-12/34", sizes "40/42" and sites
    // typed without a scheme still go to the web search), unless the text ends in a file's type or names a
    // file that exists (see cellReference).
    if (lower.contains(u'\\'))
        return true;
    return hasFileTypeExtension(lower);
}

CellReference cellReference(QStringView entryText, const QList<ReferenceFolder>& folders,
                            FolderListings* listings) {
    const QString entry = text::ClearStringTails(entryText).toString();
    CellReference r;
    r.text = entry;
    const QString lower = trimmedLower(entry);
    if (isWebEntry(lower)) {
        r.kind = CellReference::Kind::Web;
        r.url = QUrl::fromUserInput(text::completeSchemeRelative(entry));
        return r;
    }
    FolderListings own;
    if (!listings)
        listings = &own;
    if (!namesLocalEntry(entry, folders, listings)) {
        r.kind = CellReference::Kind::Text;
        return r;
    }
    QString firstPlace;
    const ReferenceMatch match = resolveLocal(entry, folders, listings, &firstPlace);
    switch (match.kind) {
    case ReferenceMatch::Kind::Found:
        r.kind = CellReference::Kind::LocalFile;
        r.path = QFileInfo(QDir::cleanPath(match.path)).absoluteFilePath();
        r.url = QUrl::fromLocalFile(r.path);
        return r;
    case ReferenceMatch::Kind::Several:
        // Several files fit and nothing tells which one the writer meant: none is opened or shown.
        r.kind = CellReference::Kind::Ambiguous;
        r.candidates = match.candidates;
        return r;
    case ReferenceMatch::Kind::None:
        break;
    }
    r.kind = CellReference::Kind::MissingLocal;
    r.path = firstPlace;
    return r;
}

namespace {

// The folder opened for a full path whose file is missing (when that folder exists).
QUrl missingFileFolder(const CellReference& r) {
    return localPathOf(r.text).isEmpty() ? QUrl() : localFileOrFolder(r.path);
}

} // namespace

QList<CellReference> cellReferences(QStringView cellText, const QList<ReferenceFolder>& folders,
                                    FolderListings* listings) {
    QList<CellReference> references;
    FolderListings own;
    if (!listings)
        listings = &own;
    const QString t = text::ClearStringTails(cellText).toString();
    if (t.isEmpty())
        return references;
    // Lists of images are written with "," or one entry a line; a text whose first entry is no reference
    // is one text.
    qsizetype firstEnd = 0;
    while (firstEnd < t.size() && t[firstEnd] != u',' && !isLineBreak(t[firstEnd]))
        ++firstEnd;
    const QString first = text::ClearStringTails(QStringView(t).left(firstEnd)).toString();
    const bool list =
        firstEnd < t.size() && (isWebEntry(trimmedLower(first)) || namesLocalEntry(first, folders, listings));
    if (!list) {
        references.append(cellReference(t, folders, listings));
        return references;
    }
    qsizetype from = 0;
    for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i < t.size() && t[i] != u',' && !isLineBreak(t[i]))
            continue;
        const QString entry = text::ClearStringTails(QStringView(t).mid(from, i - from)).toString();
        if (!entry.isEmpty())
            references.append(cellReference(entry, folders, listings));
        from = i + 1;
    }
    return references;
}

QList<QUrl> cellBrowserPages(QStringView cellText, const QList<ReferenceFolder>& folders) {
    QList<QUrl> pages;
    QList<CellReference> references = cellReferences(cellText, folders);
    if (references.size() > kMaxCellPagesOpened)
        references.resize(kMaxCellPagesOpened);
    for (const CellReference& r : references) {
        switch (r.kind) {
        case CellReference::Kind::Web:
        case CellReference::Kind::LocalFile:
            pages.append(r.url);
            break;
        case CellReference::Kind::MissingLocal: {
            // A local reference opens on this computer and never goes to a search engine; for a full path
            // whose file is missing its folder opens. A relative one found nowhere is only reported.
            const QUrl folder = missingFileFolder(r);
            if (!folder.isEmpty())
                pages.append(folder);
            break;
        }
        case CellReference::Kind::Ambiguous:
            break; // reported, never guessed

        case CellReference::Kind::Text: {
            const QString q = PrepareStrForQuery(r.text);
            if (!q.isEmpty())
                pages.append(webSearchUrl(q));
            break;
        }
        }
    }
    return pages;
}

QStringList missingLocalReferences(QStringView cellText, const QList<ReferenceFolder>& folders) {
    QStringList missing;
    for (const CellReference& r : cellReferences(cellText, folders))
        if (r.kind == CellReference::Kind::MissingLocal && missingFileFolder(r).isEmpty())
            missing.append(localPathOf(r.text).isEmpty() ? r.text : r.path);
        else if (r.kind == CellReference::Kind::Ambiguous)
            missing.append(r.text + QStringLiteral(" (подходят несколько файлов: ") +
                           r.candidates.join(QStringLiteral("; ")) + u')');
    return missing;
}

QString imageSearchCaption(int column, int row, int imagesTaken) {
    return QStringLiteral("ZevudEdezove (") + QString::number(column) + u'/' + QString::number(row) + u'/' +
           QString::number(imagesTaken) + u')';
}

QUrl OpenZevudEdezoveURL(ImageSearchState& state, const Grid& grid, int X, int Y) {
    if (state.canSetColumn) {
        state.columnField = X;
        state.canSetColumn = false;
    }
    int c = state.columnField;
    if (c < 1)
        c = X;
    else if (X != c)
        return {}; // the image search follows only its own column
    const QString t = text::ClearStringTails(grid.cellAtColRow(c, Y));
    if (t.isEmpty())
        return {};
    state.currentRow = Y;
    state.currentColumn = c;
    return imageSearchUrl(state.engine, t);
}

QUrl imageSearchForCurrentCell(ImageSearchState& state, const Grid& grid, int x, int y) {
    if (x < 1 || y < 1 || text::ALLSpacesClear(grid.cellAtColRow(x, y)).isEmpty())
        return {};
    state.canSetColumn = false;
    state.columnField = x;
    return OpenZevudEdezoveURL(state, grid, x, y);
}

} // namespace gridora::app
