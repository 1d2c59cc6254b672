/*
 * Builds the HTML and JavaScript for the preview's image tools and carries out what the user then
 * does in the page. Page scripts report back through alert() texts; the preview passes these on as
 * bridgeAnswered, and handleAnswer gives them to the handler of their kind. A handler parses the
 * text and checks it against the current grid, because the table may have changed since the page
 * was built. It then selects a cell or writes one through the workspace, which is where the cell
 * texts and colours live.
 */
#include "web/image_galleries.h"

#include "app/colour_marks.h"
#include "app/notifier.h"
#include "app/tool_texts.h"
#include "app/workspace.h"
#include "text/string_core.h"
#include "text/url_facilities.h"
#include "web/image_gallery_page.h"
#include "web/page_preview.h"
#include "web/url_functions.h"

namespace gridora::web {

namespace {

// Both prefixes must match, character for character, what imageTablePage and galleryItem write
// into their pages; a payload that begins otherwise is ignored.
const QString kRowAnswer = QStringLiteral("[JSRESULT_MULTI][GTSGROW]:");
const QString kDeleteAnswer = QStringLiteral("[JSRESULT_MULTI][DELETE_ELEMENT]:");
constexpr int kPickedCellColour = 3;

// Reads the decimal number before the next "," of `text` from `pos` on and moves past that ","; false
// when there is no "," or no number before it.
bool readNumber(const QString& text, qsizetype& pos, int& value) {
    const qsizetype comma = text.indexOf(u',', pos);
    if (comma < 0)
        return false;
    bool ok = false;
    // toInt gives 0 on failure and `pos` moves on even then, so callers stop at the first false.
    // In "5,2," the first call yields 5 and leaves pos at 2, the second yields 2 and leaves it at
    // 4.
    value = QStringView(text).mid(pos, comma - pos).trimmed().toInt(&ok);
    pos = comma + 1;
    return ok;
}

} // namespace

QString imageTablePage(const app::Grid& grid, int col, int top, int bottom, int height, int& rowsTaken,
                       const app::RowReferenceFolders& folders) {
    rowsTaken = 0;
    QString rows;
    if (col >= 1 && col < grid.colCount()) {
        const QString heightText = QString::number(height);
        const QString colText = QString::number(col);
        app::FolderListings listings; // the folders are listed once for the page
        // Usable rows run from 1 to rowCount() - 1, so a selection reaching past either end is cut
        // to that range.
        bottom = std::min(bottom, grid.rowCount() - 1);
        for (int row = std::max(top, 1); row <= bottom; ++row) {
            const QString rowText = QString::number(row);
            rows += QStringLiteral("<tr><td>&nbsp;") + rowText +
                    QStringLiteral("&nbsp;</td><td bgcolor=\"Silver\">");
            const QString cell = grid.cellAtColRow(col, row);
            const QList<app::ReferenceFolder> rowFolders =
                folders ? folders(row) : QList<app::ReferenceFolder>();
            for (QStringView part : QStringView(cell).split(u',')) {
                part = part.trimmed();
                if (part.isEmpty())
                    continue;
                // Addresses are escaped so that a cell cannot add markup or script to the program's page.
                rows += galleryImageMarkup(galleryImage(part.toString(), rowFolders, &listings), heightText,
                                           QStringLiteral(" onclick=\"myFunction(") + rowText + u',' +
                                               colText + QStringLiteral(")\" style=\"margin:10px\""));
            }
            rows += QStringLiteral("</td></tr>");
            ++rowsTaken;
            // Tested after the row is complete: the row that crosses the limit is still shown and
            // counted, so the text can exceed the limit by part of one row.
            if (rows.size() > kImageTableMaxChars)
                break;
        }
    }
    // x is the row and y the column: a click in row 5, column 2 alerts the prefix followed by
    // "5,2", the order in which F30_GETJSRESULTMULTI reads it.
    return QStringLiteral("<table border=\"1\">\r\n<script>\r\nfunction myFunction(x,y) {\r\n  "
                          "alert(\"[JSRESULT_MULTI][GTSGROW]:\"+x+\",\"+y);\r\n}\r\n</script>") +
           rows + QStringLiteral("</table>");
}

QString tooManyImagesMessage(int rowsTaken) {
    return QStringLiteral(
               "Слишком много картинок, выделите меньшее количество ячеек (сейчас загрузятся только ") +
           QString::number(rowsTaken) + u')';
}

// Images are matched by the exact class "PWImage", which galleryItem sets and the "IV" table does
// not. An image already complete is labelled at once, others on their load event, since
// naturalWidth is known only then. Complete with width 0 means the load failed, so no size is
// written.
QString imageSizeScript() {
    return QStringLiteral(
        "(function(){var all=document.getElementsByTagName('*');var images=[];"
        "for(var i=0;i<all.length;i++){if(all[i].className=='PWImage')images.push(all[i]);}"
        "images.forEach(function(img){var show=function(){if(img.complete&&img.naturalWidth==0)return;"
        "var s=document.createElement('section');"
        "var p=document.createElement('p');p.textContent=img.naturalWidth+'x'+img.naturalHeight;"
        "s.appendChild(p);img.parentNode.appendChild(s);};"
        "if(img.complete)show();else img.addEventListener('load',show);});})();");
}

// The coordinates are relative to the visible part of the page, as elementFromPoint expects. An
// element without `src` makes the alert end in the word "undefined", which F30_GETJS6DATA looks
// for.
QString imagePickScript(int x, int y) {
    return QStringLiteral("elementMouseIsOver = document.elementFromPoint(") + QString::number(x) + u',' +
           QString::number(y) +
           QStringLiteral(");elementMouseIsOver.style.opacity=\"0.5\";"
                          "alert(\"[JSRESULT6]:\"+elementMouseIsOver.src);");
}

QString completePickedImageAddress(const QString& src, const QString& pageUrl) {
    const QString address = src.trimmed();
    // Must come before the "/" test below, which a "//" address would also pass and then be glued
    // to the page's host.
    if (address.startsWith(QStringLiteral("//")))
        return text::completeSchemeRelative(address);
    const QString lower = text::lowerCaseUnits(address.left(8));
    if (lower.startsWith(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://")))
        return address;
    if (address.startsWith(u'/')) {
        const QString site = ExtractDomainNameWithHTTPPart(pageUrl);
        return site.isEmpty() ? QString() : site + address;
    }
    // Reached by "data:" addresses and plain relative names such as "a.png"; the empty result
    // makes F30_GETJS6DATA stop without a message.
    return {};
}

ImageGalleries::ImageGalleries(PagePreview& preview, app::Workspace& workspace, app::Notifier& notifier,
                               QObject* parent)
    : QObject(parent), preview_(preview), workspace_(workspace), notifier_(notifier) {
    // The preview, workspace and notifier are held by reference, so they must outlive this object.
    connect(&preview_, &PagePreview::bridgeAnswered, this, &ImageGalleries::handleAnswer);
}

void ImageGalleries::F30LoadSelectedImageCells(int slot, int left, int top, int bottom) {
    if (!workspace_.isAlive(slot) || left < 1 || top < 1)
        return;
    const app::Grid& grid = workspace_.sheet(slot).grid();
    int taken = 0;
    const QString page = imageTablePage(grid, left, top, bottom, settings.tableImageHeight, taken,
                                        preview_.referenceFolders(slot));
    // Compares the rows taken with the rows asked for inside the grid. With top 21, bottom 50 and
    // 31 grid rows, 30 - 21 + 1 = 10 are expected, so a selection running past the table's end
    // alone raises no message.
    if (taken < std::min(bottom, grid.rowCount() - 1) - top + 1)
        notifier_.show(tooManyImagesMessage(taken), app::MessageKind::Information);
    // Armed before the page is shown, so that its first click already comes back as
    // GalleryCommand.
    preview_.bridge().arm(BridgeAnswer::GalleryCommand, ArmScope::ProgramPages);
    preview_.showProgramPage(page);
}

void ImageGalleries::Action6Execute() {
    const QPoint at = preview_.browser().cursorPosition();
    preview_.runArmedScript(imagePickScript(at.x(), at.y()), BridgeAnswer::PickedImage);
}

void ImageGalleries::PerformF30DisplayImageSizes() {
    preview_.browser().runScript(imageSizeScript());
}

void ImageGalleries::handleAnswer(BridgeAnswer answer, const QString& payload) {
    if (answer == BridgeAnswer::GalleryCommand)
        F30_GETJSRESULTMULTI(payload);
    else if (answer == BridgeAnswer::PickedImage)
        F30_GETJS6DATA(payload);
}

void ImageGalleries::F30_GETJSRESULTMULTI(const QString& payload) {
    const CurrentCell active = preview_.currentCell();
    if (!workspace_.isAlive(active.slot))
        return;
    const app::Grid& grid = workspace_.sheet(active.slot).grid();
    if (payload.startsWith(kRowAnswer)) {
        // The added "," ends the last number, because readNumber accepts a number only when a
        // comma follows it.
        const QString rest = payload.mid(kRowAnswer.size()).trimmed() + u',';
        qsizetype pos = 0;
        int row = 0, col = 0;
        if (!readNumber(rest, pos, row) || !readNumber(rest, pos, col))
            return;
        // The page may be older than the table, so the cell is checked against the grid's present
        // size. selectCell is an optional callback and may be unset.
        if (row >= 1 && col >= 1 && row < grid.rowCount() && col < grid.colCount() && selectCell)
            selectCell(active.slot, col, row);
        return;
    }
    if (!payload.startsWith(kDeleteAnswer))
        return;
    const QString rest = payload.mid(kDeleteAnswer.size()) + u',';
    qsizetype pos = 0;
    int row = 0, col = 0, index = 0;
    if (!readNumber(rest, pos, row) || !readNumber(rest, pos, col) || !readNumber(rest, pos, index))
        return;
    // Only the gallery's own cell, while it still holds the text the gallery was built from.
    const PagePreview::GalleryCell& gallery = preview_.galleryCell();
    if (gallery.cell.slot != active.slot || gallery.cell.col != col || gallery.cell.row != row)
        return;
    // The entry is deleted by index, so a cell edited since the gallery was built could lose a
    // different image; any difference in the text cancels the command.
    if (row < 1 || col < 1 || row >= grid.rowCount() || col >= grid.colCount() ||
        grid.cellAtColRow(col, row) != gallery.text)
        return;
    if (workspace_.isBusy(active.slot)) {
        notifier_.show(app::kTableBusyMessage, app::MessageKind::Information);
        return;
    }
    if (selectCell)
        selectCell(active.slot, col, row);
    workspace_.editTable(active.slot, app::TableExtent::cell(col, row), [&](app::Grid& g) {
        const QString old = g.cellAtColRow(col, row);
        return g.setCellAtColRow(col, row, app::DeleteEntryByIndex(old, index, QStringLiteral(",")));
    });
    if (removeThumbnail)
        removeThumbnail(active.slot, col, row);
    // Loads the cell again because the old Delete links carry outdated indexes: once entry 0 of
    // "a,b,c" is gone, c has index 1 while its link still says 2.
    preview_.PerformF30ItemLoad(active.slot, col, row);
}

void ImageGalleries::F30_GETJS6DATA(const QString& payload) {
    const QString src = payload.trimmed();
    if (src == u"undefined") {
        notifier_.show(kBadSrcMessage, app::MessageKind::Information);
        return;
    }
    const QString address = completePickedImageAddress(src, preview_.browser().url().toString());
    if (address.isEmpty())
        return;
    const CurrentCell cell = preview_.currentCell();
    if (!workspace_.isAlive(cell.slot) || cell.row < 1 || cell.col < 1)
        return;
    // Sent before the column, duplicate and busy checks, so the caption shows the picked address
    // even when nothing is written.
    emit captionChanged(address);
    const int col = settings.pickColumn;
    const app::Grid& grid = workspace_.sheet(cell.slot).grid();
    // A column beyond the table's last one is refused rather than written where no column shows it.
    if (col < 1 || col >= grid.colCount() || cell.row >= grid.rowCount())
        return;
    // Trimmed so that a cell of blanks counts as empty and the new address gets no leading comma.
    const QString old = grid.cellAtColRow(col, cell.row).trimmed();
    if (CheckForDup(address, old, u",")) {
        notifier_.show(kDupDetectedMessage, app::MessageKind::Information);
        return;
    }
    if (workspace_.isBusy(cell.slot)) {
        notifier_.show(app::kTableBusyMessage, app::MessageKind::Information);
        return;
    }
    const QString updated = old.isEmpty() ? address : old + u',' + address;
    workspace_.editTable(cell.slot, app::TableExtent::cell(col, cell.row),
                         [&](app::Grid& g) { return g.setCellAtColRow(col, cell.row, updated); });
    // setCode takes the row first, the reverse of setCellAtColRow above.
    workspace_.editColours(cell.slot, [&](app::ColourMarks& marks) {
        marks.setCode(cell.row, col, kPickedCellColour);
        return true;
    });
}

} // namespace gridora::web
