#include "web/image_gallery_page.h"

#include "app/cell_links.h"
#include "text/string_core.h"

#include <QDir>
#include <QUrl>

namespace gridora::web {

QString galleryImageSource(const QString& address) {
    if (address.startsWith(u"//"))
        return QStringLiteral("http:") + address;
    if (app::IsAbsoluteLocalFile(address) && !address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl::fromLocalFile(QDir::fromNativeSeparators(address)).toString(QUrl::FullyEncoded);
    return address;
}

namespace {

QString galleryItem(const QString& address, bool single, int row, int col, int index) {
    const QString escaped = galleryImageSource(address).toHtmlEscaped();
    QString item = single
                       ? QStringLiteral("<div Style=\"float: left; margin: 10px;\" align=\"left\"><a href=\"")
                       : QStringLiteral("<div Style=\"float: left; margin: 10px;\"><a href=\"");
    item += escaped;
    item += QStringLiteral("\"><img class=\"PWImage\" Height=\"250\" src=\"");
    item += escaped;
    item += QStringLiteral("\"></a><p onclick=\"alert(");
    item += QStringLiteral("'[JSRESULT_MULTI][DELETE_ELEMENT]:%1,%2,%3'").arg(row).arg(col).arg(index);
    item += QStringLiteral(")\" style=\"cursor: pointer\"><font color=\"red\">Delete</font></p></div>");
    return item;
}

} // namespace

QString imageGalleryPage(const QString& cellText, int row, int col) {
    const QString text = text::ClearStringTails(cellText);
    if (!text.contains(QLatin1Char(',')))
        return text.isEmpty() ? kEmptyGalleryPage : galleryItem(text, true, row, col, 0);
    QString page;
    int index = 0;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString address = text::ClearStringTails(part);
        if (!address.isEmpty())
            page += galleryItem(address, false, row, col, index++);
    }
    return page;
}

} // namespace gridora::web
