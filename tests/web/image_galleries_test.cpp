// The gallery commands and the image pick of the web page preview, against a recording browser.
#include "web/image_galleries.h"

#include "app/colour_marks.h"
#include "app/workspace.h"
#include "scripted_notifier.h"
#include "web/page_preview.h"
#include "workspace_fixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::web;

namespace {

// Plays the page's side of the conversation: it records the documents and scripts it is handed and
// keeps the callbacks from setEvents. GalleryBench joins it to a workspace, a preview and the
// galleries; a test fills cells, has a document built or a script sent, then feeds a reply to the
// alert callback through answer and checks cells, selections and messages. Order matters: a Delete
// counts only against the cell text its gallery was built from, and a pick reply only after its
// own Action6Execute. Grid calls take the column first, the command texts the row first.
class StubBrowser final : public PageBrowser {
public:
    void setEvents(Events e) override { events = std::move(e); }
    void load(const QUrl& url) override { shown = url; }
    void showDocument(const QString& html, DocumentOrigin) override {
        documents.append(html);
        // Fires before showDocument returns, with the document already recorded, so the code
        // showing a page meets the start of navigation inside its own call.
        if (events.navigationStarted)
            events.navigationStarted();
    }
    void stop() override {}
    void back() override {}
    void forward() override {}
    void reload() override {}
    QUrl url() const override { return shown; }
    void runScript(const QString& script) override { scripts.append(script); }
    QPoint cursorPosition() const override { return {12, 34}; }
    void find(const QString&, bool) override {}
    void stopFinding() override {}
    void deleteAllCookies() override {}
    QString pageHtml() override { return {}; }
    QString pageText() override { return {}; }

    Events events;
    QUrl shown;
    QStringList documents;
    QStringList scripts;
};

// Members are initialised in declaration order: the preview and galleries are built from the
// workspace, notifier and browser above them, and current needs slot.
struct GalleryBench {
    app::Workspace workspace;
    ScriptedNotifier notifier;
    StubBrowser browser;
    PagePreview preview{browser, workspace, notifier, [] { return qint64(0); }};
    ImageGalleries galleries{preview, workspace, notifier};
    int slot = workspace.createBlankSheet();
    CurrentCell current{slot, 1, 2};
    QList<QPoint> selected; // col, row
    QList<QPoint> thumbnailsRemoved;

    GalleryBench() {
        // The source reads current at each call, so a test may move the current cell after the
        // bench is built.
        preview.setCurrentCellSource([this] { return current; });
        galleries.selectCell = [this](int, int col, int row) { selected.append({col, row}); };
        galleries.removeThumbnail = [this](int, int col, int row) { thumbnailsRemoved.append({col, row}); };
    }
    void setCell(int col, int row, const QString& text) {
        putCells(workspace, slot, [&](app::Grid& grid) { grid.setCellAtColRow(col, row, text); });
    }
    QString cell(int col, int row) const { return workspace.sheet(slot).grid().cellAtColRow(col, row); }
    // The page answers through its alert; true when the program took it.
    bool answer(const QString& text, AlertSource source) {
        const bool taken = browser.events.alert(text, source);
        // Runs events queued while the alert was handled, so that the checks after answer see
        // their effects.
        QCoreApplication::processEvents();
        return taken;
    }
};

// The two sources differ only in the second flag. Without it a gallery command is refused, while a
// pick reply is still taken.
const AlertSource kGalleryProgramPage{true, true};
const AlertSource kWebPage{true, false};

} // namespace

TEST(ImageGalleries, DeleteRemovesTheItemOnlyWhileTheCellIsUnchanged) {
    GalleryBench b;
    b.setCell(3, 2, "http://a/1.jpg, , http://a/2.jpg");
    b.current = {b.slot, 3, 2};
    PagePreviewSettings s;
    s.mode = PreviewMode::Images;
    b.preview.setSettings(s);
    b.preview.PerformF30ItemLoad(b.slot, 3, 2);
    ASSERT_EQ(b.browser.documents.size(), 1);
    EXPECT_TRUE(b.answer("[JSRESULT_MULTI][DELETE_ELEMENT]:2,3,1", kGalleryProgramPage));
    EXPECT_EQ(b.cell(3, 2), "http://a/1.jpg");
    EXPECT_EQ(b.thumbnailsRemoved, QList<QPoint>{QPoint(3, 2)});
    EXPECT_EQ(b.selected, QList<QPoint>{QPoint(3, 2)});
    EXPECT_EQ(b.browser.documents.size(), 2); // the gallery was built again from the new text
    EXPECT_TRUE(b.workspace.sheet(b.slot).modified());
    // The Delete left a snapshot behind, so one restore brings back the exact old text, blank item
    // included.
    EXPECT_TRUE(b.workspace.restoreSnapshot(b.slot));
    EXPECT_EQ(b.cell(3, 2), "http://a/1.jpg, , http://a/2.jpg");

    // The cell changed after the gallery was built: the Delete does nothing.
    b.preview.PerformF30ItemLoad(b.slot, 3, 2);
    b.setCell(3, 2, "http://a/1.jpg, http://a/3.jpg");
    b.answer("[JSRESULT_MULTI][DELETE_ELEMENT]:2,3,0", kGalleryProgramPage);
    EXPECT_EQ(b.cell(3, 2), "http://a/1.jpg, http://a/3.jpg");
    // A web page cannot send gallery commands; numbers that do not read end the handling.
    b.preview.PerformF30ItemLoad(b.slot, 3, 2);
    // The gallery was just rebuilt from the present text, so this refusal comes from the source
    // and not from a changed cell.
    EXPECT_FALSE(b.answer("[JSRESULT_MULTI][DELETE_ELEMENT]:2,3,0", kWebPage));
    b.answer("[JSRESULT_MULTI][DELETE_ELEMENT]:2,x,0", kGalleryProgramPage);
    EXPECT_EQ(b.cell(3, 2), "http://a/1.jpg, http://a/3.jpg");
}

TEST(ImageGalleries, ImageTableSelectsTheClickedCellAndStopsPastItsLimit) {
    GalleryBench b;
    b.setCell(2, 3, "http://a/1.jpg,http://a/\"2.jpg");
    b.galleries.settings.tableImageHeight = 120;
    b.galleries.F30LoadSelectedImageCells(b.slot, 2, 3, 3);
    ASSERT_EQ(b.browser.documents.size(), 1);
    const QString page = b.browser.documents.last();
    EXPECT_TRUE(page.startsWith("<table border=\"1\">\r\n<script>\r\nfunction myFunction(x,y) {\r\n"));
    EXPECT_TRUE(page.contains("<tr><td>&nbsp;3&nbsp;</td><td bgcolor=\"Silver\"><img src=\"http://a/1.jpg\" "
                              "height=\"120\" onclick=\"myFunction(3,2)\" style=\"margin:10px\" onerror="));
    // A quote cannot end the attribute: the address is encoded.
    EXPECT_TRUE(page.contains("http://a/%222.jpg"));
    EXPECT_TRUE(page.endsWith("</td></tr></table>"));
    // The page sends row 3, column 2, as in its myFunction(3,2), which selects column 2, row 3.
    // The space after the colon does no harm.
    EXPECT_TRUE(b.answer("[JSRESULT_MULTI][GTSGROW]: 3,2", kGalleryProgramPage));
    EXPECT_EQ(b.selected, QList<QPoint>{QPoint(2, 3)});
    b.answer("[JSRESULT_MULTI][GTSGROW]:99999,2", kGalleryProgramPage); // beyond the table
    EXPECT_EQ(b.selected.size(), 1);
    EXPECT_TRUE(b.notifier.texts().isEmpty());

    // 10,000 rows of long lists: the page stops after the row that passes a million characters.
    const QString longList = QString("http://img.example/%1.jpg,").repeated(20);
    // Each cell holds 20 addresses of 26 characters, 520 in all, so 10,000 rows carry 5.2 million
    // characters before any markup.
    putCells(b.workspace, b.slot, [&](app::Grid& g) {
        g.setRowCount(10002);
        for (int r = 1; r <= 10000; ++r)
            g.setCellAtColRow(2, r, longList);
    });
    int taken = 0;
    const QString big = imageTablePage(b.workspace.sheet(b.slot).grid(), 2, 1, 10000, 250, taken);
    EXPECT_GT(taken, 100);
    EXPECT_LT(taken, 10000);
    // The limit is tested between rows, so the page may run over it by the last row; 20000 leaves
    // room for that.
    EXPECT_LT(big.size(), kImageTableMaxChars + 20000);
    // The count matches the direct call although the heights differ: 120 and 250 both have three
    // digits, so the pages grow equally fast.
    b.galleries.F30LoadSelectedImageCells(b.slot, 2, 1, 10000);
    EXPECT_EQ(b.notifier.texts().value(0), tooManyImagesMessage(taken));
    EXPECT_TRUE(tooManyImagesMessage(7).endsWith("(сейчас загрузятся только 7)"));
}

TEST(ImageGalleries, PickedImagesGoIntoThePickColumnOnceEach) {
    // A root path keeps only the scheme and host of the page, dropping /p/1?q. A path without a
    // leading slash and a data: address both give an empty result.
    struct Case {
        QString src, page, expected;
    } cases[] = {
        {"//cdn.ru/x.jpg", "", "http://cdn.ru/x.jpg"}, // as the downloader fetches it
        {" HTTP://a.ru/y.png ", "", "HTTP://a.ru/y.png"},
        {"/img/z.png", "https://shop.ru/p/1?q", "https://shop.ru/img/z.png"},
        {"img/z.png", "https://shop.ru/p/1", ""},
        {"data:image/png;base64,AAA", "https://shop.ru/", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(completePickedImageAddress(c.src, c.page), c.expected) << c.src.toStdString();

    GalleryBench b;
    b.current = {b.slot, 1, 4};
    b.galleries.settings.pickColumn = 5;
    b.setCell(5, 4, " http://old.ru/a.jpg ");
    QStringList captions;
    QObject::connect(&b.galleries, &ImageGalleries::captionChanged, [&](const QString& c) { captions << c; });
    b.galleries.Action6Execute();
    EXPECT_TRUE(
        b.browser.scripts.last().startsWith("elementMouseIsOver = document.elementFromPoint(12,34);"));
    // The colon belongs to the prefix, so the address received is //cdn.ru/x.jpg, which is
    // completed with http:.
    EXPECT_TRUE(b.answer("[JSRESULT6]://cdn.ru/x.jpg", kWebPage));
    EXPECT_EQ(b.cell(5, 4), "http://old.ru/a.jpg,http://cdn.ru/x.jpg");
    // Colour codes are looked up row first: this is row 4, column 5, the cell just written.
    EXPECT_EQ(b.workspace.sheet(b.slot).colours().code(4, 5), 3);
    EXPECT_EQ(captions, QStringList{"http://cdn.ru/x.jpg"});

    b.galleries.Action6Execute();
    // Differs from the stored address only in the case of the host, and still counts as a
    // duplicate.
    b.answer("[JSRESULT6]:http://CDN.ru/x.jpg", kWebPage);
    b.galleries.Action6Execute();
    b.answer("[JSRESULT6]:undefined", kWebPage);
    EXPECT_EQ(b.notifier.texts(), (QStringList{kDupDetectedMessage, kBadSrcMessage}));
    EXPECT_EQ(b.cell(5, 4), "http://old.ru/a.jpg,http://cdn.ru/x.jpg");
    // An answer nobody asked for is an ordinary dialog.
    EXPECT_FALSE(b.answer("[JSRESULT6]://cdn.ru/q.jpg", kWebPage));
}
