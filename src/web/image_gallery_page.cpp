/*
 * Turns the entries of an image cell into HTML. galleryImage resolves an entry to an address or a
 * problem text, and galleryImageMarkup renders that result as an image or a framed message; the
 * "IV" table uses this pair too. imageGalleryPage splits a cell and has galleryItem wrap each
 * entry with its link and Delete command, whose alert text ImageGalleries parses.
 */
#include "web/image_gallery_page.h"

#include "text/string_core.h"

#include <QUrl>

namespace gridora::web {

// An empty `source` is the sign of failure that galleryImageMarkup and galleryItem test, so each
// failing case leaves it empty and fills `problem`.
GalleryImage galleryImage(const QString& entry, const QList<app::ReferenceFolder>& folders,
                          app::FolderListings* listings) {
    const app::CellReference reference = app::cellReference(entry, folders, listings);
    switch (reference.kind) {
    case app::CellReference::Kind::Web:
    case app::CellReference::Kind::LocalFile:
        return {reference.url.toString(QUrl::FullyEncoded), QString()};
    case app::CellReference::Kind::MissingLocal:
        // The path searched for is added only when it differs from the entry, so the message does
        // not show the same text twice.
        return {QString(), QStringLiteral("Файл не найден: ") + entry +
                               (reference.path.isEmpty() || reference.path == entry
                                    ? QString()
                                    : QStringLiteral(" (искали: ") + reference.path + u')')};
    case app::CellReference::Kind::Ambiguous:
        return {QString(), QStringLiteral("Неясно, какой это файл: ") + entry +
                               QStringLiteral(" (подходят: ") +
                               reference.candidates.join(QStringLiteral("; ")) + u')'};
    case app::CellReference::Kind::Text:
        break;
    }
    return {QString(), QStringLiteral("Не адрес картинки и не путь к файлу: ") + entry};
}

// `height` and `attributes` go into the markup unescaped, so callers must pass digits and
// ready-made HTML. `attributes` needs a leading space, as it directly follows a closing quote.
QString galleryImageMarkup(const GalleryImage& image, const QString& height, const QString& attributes) {
    const QString frameStyle = QStringLiteral("box-sizing: border-box; width: ") + height +
                               QStringLiteral("px; min-height: ") + height +
                               QStringLiteral("px; padding: 8px; border: 1px solid #c00; color: #c00; "
                                              "font: 13px sans-serif; word-break: break-all; "
                                              "vertical-align: top; margin: 10px;");
    // `attributes` is dropped here, so a frame in the "IV" table has no click handler and one in
    // the gallery lacks the class that imageSizeScript looks for.
    if (image.source.isEmpty())
        return QStringLiteral("<span class=\"PWProblem\" style=\"display: inline-block; ") + frameStyle +
               QStringLiteral("\">") + image.problem.toHtmlEscaped() + QStringLiteral("</span>");
    // A failed load hides the broken image and shows the frame after it, with the address.
    const QString failed = QStringLiteral("Картинка не загрузилась: ") + image.source;
    // The hidden frame must stay directly after the image, because onerror reveals it through
    // nextElementSibling.
    return QStringLiteral("<img src=\"") + image.source.toHtmlEscaped() + QStringLiteral("\" height=\"") +
           height + QStringLiteral("\"") + attributes +
           QStringLiteral(" onerror=\"this.style.display='none';"
                          "this.nextElementSibling.style.display='inline-block';\">"
                          "<span class=\"PWProblem\" style=\"display: none; ") +
           frameStyle + QStringLiteral("\">") + failed.toHtmlEscaped() + QStringLiteral("</span>");
}

namespace {

QString galleryItem(const QString& address, bool single, int row, int col, int index,
                    const QList<app::ReferenceFolder>& folders, app::FolderListings& listings) {
    const GalleryImage image = galleryImage(address, folders, &listings);
    QString item = single ? QStringLiteral("<div Style=\"float: left; margin: 10px;\" align=\"left\">")
                          : QStringLiteral("<div Style=\"float: left; margin: 10px;\">");
    // An entry that cannot be shown gets no link, but still receives the Delete line below, so it
    // can be removed from the cell.
    if (image.source.isEmpty()) {
        item += galleryImageMarkup(image, QStringLiteral("250"), QString());
    } else {
        item += QStringLiteral("<a href=\"") + image.source.toHtmlEscaped() + QStringLiteral("\">");
        item += galleryImageMarkup(image, QStringLiteral("250"), QStringLiteral(" class=\"PWImage\""));
        item += QStringLiteral("</a>");
    }
    item += QStringLiteral("<p onclick=\"alert(");
    // The order row, column, index is the one F30_GETJSRESULTMULTI reads: the second image of row
    // 5, column 2 sends "5,2,1".
    item += QStringLiteral("'[JSRESULT_MULTI][DELETE_ELEMENT]:%1,%2,%3'").arg(row).arg(col).arg(index);
    item += QStringLiteral(")\" style=\"cursor: pointer\"><font color=\"red\">Delete</font></p></div>");
    return item;
}

} // namespace

QString imageGalleryPage(const QString& cellText, int row, int col,
                         const QList<app::ReferenceFolder>& folders) {
    const QString text = text::ClearStringTails(cellText);
    // Shared by all entries of the page, so that a folder already listed for one entry can serve
    // the next.
    app::FolderListings listings;
    if (!text.contains(QLatin1Char(',')))
        return text.isEmpty() ? kEmptyGalleryPage : galleryItem(text, true, row, col, 0, folders, listings);
    QString page;
    int index = 0;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString address = text::ClearStringTails(part);
        // The index advances only for entries that are shown: "a.png,,b.png" gives a.png index 0
        // and b.png index 1.
        if (!address.isEmpty())
            page += galleryItem(address, false, row, col, index++, folders, listings);
    }
    return page;
}

} // namespace gridora::web
