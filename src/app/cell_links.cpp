#include "app/cell_links.h"

#include "text/letter_classes.h"
#include "text/string_core.h"

#include <QDir>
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

QList<ReferenceFolder> LocalReferences::foldersFor(const QString& tablePath) const {
    QList<ReferenceFolder> folders;
    if (!tablePath.isEmpty())
        folders.append({QFileInfo(tablePath).absolutePath() + u'/', QString()});
    for (const auto& [tool, provider] : tools_) {
        ReferenceFolder folder = provider();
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

// Extensions of the file types that cells name: a text ending in one is a file name.
bool hasFileTypeExtension(const QString& lower) {
    static const QStringList kExtensions = {
        "jpg",  "jpeg", "jpe", "png", "gif", "webp", "bmp",  "tif", "tiff", "svg", "avif", "heic",
        "ico",  "pdf",  "txt", "csv", "tsv", "htm",  "html", "xml", "json", "doc", "docx", "xls",
        "xlsx", "odt",  "ods", "rtf", "zip", "rar",  "7z",   "mp4", "webm", "mp3"};
    const qsizetype slash = std::max(lower.lastIndexOf(u'/'), lower.lastIndexOf(u'\\'));
    const qsizetype dot = lower.lastIndexOf(u'.');
    if (dot <= slash + 1)
        return false;
    return kExtensions.contains(lower.mid(dot + 1));
}

bool isWebEntry(const QString& lower) {
    return startsWithWebScheme(lower) || lower.startsWith(QLatin1String("//"));
}

} // namespace

bool looksLikeLocalPath(QStringView entry) {
    const QString lower = trimmedLower(entry);
    if (lower.isEmpty() || isWebEntry(lower))
        return false;
    if (IsAbsoluteLocalFile(lower) || lower.startsWith(QLatin1String("file:")))
        return true;
    if (lower.startsWith(QLatin1String("./")) || lower.startsWith(QLatin1String("../")) ||
        lower.startsWith(QLatin1String(".\\")) || lower.startsWith(QLatin1String("..\\")))
        return true;
    // A backslash is a path's mark; a slash alone is not (article numbers "AB-12/34", sizes "40/42" and sites
    // typed without a scheme still go to the web search), unless the text ends in a file's type.
    bool space = false;
    for (const QChar c : lower)
        space = space || c.isSpace();
    if (!space && lower.contains(u'\\'))
        return true;
    return !lower.contains(u'\n') && !lower.contains(u'\r') && hasFileTypeExtension(lower);
}

CellReference cellReference(QStringView entryText, const QList<ReferenceFolder>& folders) {
    const QString entry = text::ClearStringTails(entryText).toString();
    CellReference r;
    r.text = entry;
    const QString lower = trimmedLower(entry);
    if (isWebEntry(lower)) {
        r.kind = CellReference::Kind::Web;
        r.url = QUrl::fromUserInput(lower.startsWith(QLatin1String("//")) ? QStringLiteral("https:") + entry
                                                                          : entry);
        return r;
    }
    if (!looksLikeLocalPath(entry)) {
        r.kind = CellReference::Kind::Text;
        return r;
    }
    QStringList candidates;
    const QString absolute = localPathOf(entry);
    if (!absolute.isEmpty()) {
        candidates.append(absolute);
    } else {
        const QString relative = QDir::fromNativeSeparators(entry);
        for (const ReferenceFolder& f : folders) {
            if (!f.prefix.isEmpty() && relative.startsWith(f.prefix, Qt::CaseInsensitive))
                candidates.append(QDir::cleanPath(f.folder + relative.mid(f.prefix.size())));
            candidates.append(QDir::cleanPath(f.folder + relative));
        }
    }
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.exists()) {
            r.kind = CellReference::Kind::LocalFile;
            r.path = info.absoluteFilePath();
            r.url = QUrl::fromLocalFile(r.path);
            return r;
        }
    }
    r.kind = CellReference::Kind::MissingLocal;
    r.path = candidates.value(0);
    return r;
}

namespace {

// The folder opened for a full path whose file is missing (when that folder exists).
QUrl missingFileFolder(const CellReference& r) {
    return localPathOf(r.text).isEmpty() ? QUrl() : localFileOrFolder(r.path);
}

} // namespace

QList<CellReference> cellReferences(QStringView cellText, const QList<ReferenceFolder>& folders) {
    QList<CellReference> references;
    const QString t = text::ClearStringTails(cellText).toString();
    if (t.isEmpty())
        return references;
    const QString first =
        text::ClearStringTails(QStringView(t).left(std::max<qsizetype>(0, t.indexOf(u',')))).toString();
    const bool list = t.contains(u',') && (isWebEntry(trimmedLower(first)) || looksLikeLocalPath(first));
    if (!list) {
        references.append(cellReference(t, folders));
        return references;
    }
    for (const QStringView part : QStringView(t).split(u',')) {
        const QString entry = text::ClearStringTails(part).toString();
        if (!entry.isEmpty())
            references.append(cellReference(entry, folders));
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
