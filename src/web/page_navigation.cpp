/*
 * Turns a link into a page target without loading anything. linkTarget() sends the local mode to
 * localTarget(); for the other modes templateIndexOf() finds the template, templateAddress() puts
 * the link into it, and the result must pass app::IsURL() before it becomes a web target. The
 * index functions tie a mode to its slot in the settings' arrays, with -1 for a mode that has
 * none.
 */
#include "web/page_navigation.h"

#include "app/cell_links.h"
#include "text/string_core.h"

#include <QDir>

namespace gridora::web {

QString previewCaption(const QString& detail) {
    return kPreviewCaption + QStringLiteral(" (") + detail + QLatin1Char(')');
}

QString templateAddress(const QString& urlTemplate, const QString& link) {
    QString pattern = text::ClearStringTails(urlTemplate);
    pattern.remove(QStringLiteral("\r\n"));
    if (!pattern.contains(kCellMarker))
        pattern = kCellMarker;
    QString cell = link;
    // The entity goes first, or its own "&" would be replaced and leave "amp;" behind: "a&amp;b&c"
    // becomes "a%26b%26c".
    if (cell.contains(QLatin1Char('&'))) {
        cell.replace(QStringLiteral("&amp;"), QStringLiteral("%26"), Qt::CaseInsensitive);
        cell.replace(QLatin1Char('&'), QStringLiteral("%26"));
    }
    return pattern.replace(kCellMarker, cell);
}

namespace {

QUrl webUrl(const QString& address) {
    return QUrl(text::ClearStringTails(address), QUrl::TolerantMode);
}

PageTarget localTarget(const PagePreviewSettings& settings, const QString& link) {
    PageTarget target;
    if (app::IsURL(link)) {
        // A web address in the local mode loads as it is and leaves the caption alone.
        target.kind = PageTarget::Kind::Web;
        target.url = webUrl(link);
        return target;
    }
    // Used for the caption and the tests below; a "file:" link is still parsed from its original
    // text, because native separators could turn its slashes into backslashes.
    const QString path = QDir::toNativeSeparators(link);
    target.kind = PageTarget::Kind::LocalFile;
    target.caption = previewCaption(path);
    if (path.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        target.url = QUrl(link);
    else if (app::IsAbsoluteLocalFile(path))
        target.url = QUrl::fromLocalFile(QDir::fromNativeSeparators(path));
    else
        target.url = QUrl::fromLocalFile(
            QDir::fromNativeSeparators(app::MakeLocalFolderPrefix(settings.localPrefix) + path));
    return target;
}

} // namespace

PageTarget linkTarget(const PagePreviewSettings& settings, const QString& link) {
    if (link.isEmpty())
        return {};
    if (settings.mode == PreviewMode::LocalFile)
        return localTarget(settings, link);
    const int index = templateIndexOf(settings.mode);
    // The HTML and IMG modes end here, as they have no template.
    if (index < 0)
        return {};
    const QString address = templateAddress(settings.templates[size_t(index)], link);
    if (!app::IsURL(address))
        return {}; // template addresses other than http(s) are not loaded
    return {PageTarget::Kind::Web, webUrl(address), previewCaption(address)};
}

int templateIndexOf(PreviewMode mode) {
    switch (mode) {
    case PreviewMode::Template1:
        return 0;
    case PreviewMode::Template2:
        return 1;
    case PreviewMode::Template3:
        return 2;
    case PreviewMode::Template4:
        return 3;
    case PreviewMode::Template5:
        return 4;
    default:
        return -1;
    }
}

// Inverse of templateIndexOf(): index must be 0 to 4, since the array is read without a check.
PreviewMode templateMode(int index) {
    static constexpr PreviewMode modes[] = {PreviewMode::Template1, PreviewMode::Template2,
                                            PreviewMode::Template3, PreviewMode::Template4,
                                            PreviewMode::Template5};
    return modes[index];
}

int scriptIndexOf(PreviewMode mode) {
    const int index = templateIndexOf(mode);
    // -1 lies below the count and passes through unchanged.
    return index < kPreviewScriptCount ? index : -1;
}

} // namespace gridora::web
