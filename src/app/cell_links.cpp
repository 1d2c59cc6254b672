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

QList<QUrl> cellBrowserPages(QStringView cellText) {
    QList<QUrl> pages;
    const QString t = text::ClearStringTails(cellText).toString();
    if (t.isEmpty())
        return pages;
    auto pageFor = [&pages](QStringView entry) {
        // A local path or "file:" address opens on this computer and never goes to a search engine.
        const QString path = localPathOf(entry);
        if (!path.isEmpty()) {
            const QUrl local = localFileOrFolder(path);
            if (!local.isEmpty())
                pages.append(local);
            return;
        }
        if (IsURL(entry)) {
            pages.append(QUrl::fromUserInput(text::ClearStringTails(entry).toString()));
            return;
        }
        const QString q = PrepareStrForQuery(entry);
        if (!q.isEmpty())
            pages.append(webSearchUrl(q));
    };
    if (!IsURL(t) || !t.contains(u',')) {
        pageFor(t);
        return pages;
    }
    int handled = 0;
    for (const QStringView entry : QStringView(t).split(u',')) {
        if (handled == kMaxCellPagesOpened)
            break;
        const QStringView trimmed = text::ClearStringTails(entry);
        if (trimmed.isEmpty())
            continue;
        ++handled;
        pageFor(trimmed);
    }
    return pages;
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
