// The preview's logic against a browser that records what it is asked to do.
#include "web/image_gallery_page.h"
#include "web/page_preview.h"

#include "app/workspace.h"
#include "scripted_notifier.h"
#include "workspace_fixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::web;

namespace {

// Stands in for a real browser: calls are recorded and no page is loaded. Both ways of showing
// something raise navigationStarted before they return, because the preview disarms its pending
// answers on that event and the tests check the result straight away.
class RecordingBrowser final : public PageBrowser {
public:
    // The preview hands over its callbacks here. The alert helper calls one of them without a
    // check, so a preview has to be attached before an alert is raised.
    void setEvents(Events e) override { events = std::move(e); }
    void load(const QUrl& url) override {
        loaded.append(url);
        shown = url;
        if (events.navigationStarted)
            events.navigationStarted();
    }
    // Leaves the shown address alone, so url() still returns the last loaded one after a document.
    void showDocument(const QString& html, DocumentOrigin origin) override {
        documents.append({html, origin});
        if (events.navigationStarted)
            events.navigationStarted();
    }
    void stop() override { ++stops; }
    void back() override {}
    void forward() override {}
    void reload() override {}
    QUrl url() const override { return shown; }
    void runScript(const QString& script) override { scripts.append(script); }
    // A fixed point lets the script test predict what replaces the cursor markers: 12 for X and 34
    // for Y.
    QPoint cursorPosition() const override { return {12, 34}; }
    void find(const QString&, bool) override {}
    void stopFinding() override {}
    void deleteAllCookies() override {}
    QString pageHtml() override { return {}; }
    QString pageText() override { return {}; }

    // The page raises an alert; true when the preview took it.
    bool alert(const QString& text, AlertSource source = {true, false}) { return events.alert(text, source); }

    Events events;
    QList<QUrl> loaded;
    QUrl shown;
    QList<QPair<QString, DocumentOrigin>> documents;
    QStringList scripts;
    int stops = 0;
};

// The preview is built with the browser, workspace and notifier above it, so they must be declared
// first; members are destroyed in reverse order and therefore outlive it. The lambdas capture
// this, so a bench must not be moved. A cell position is given as sheet, column, row.
struct PreviewBench {
    app::Workspace workspace;
    ScriptedNotifier notifier;
    RecordingBrowser browser;
    qint64 now = 0;
    PagePreview preview{browser, workspace, notifier, [this] { return now; }};
    int slot = workspace.createBlankSheet();
    CurrentCell current{slot, 1, 2};
    QStringList captions;
    QList<QStringList> linkLists;

    PreviewBench() {
        // The cell is read through a callback at the time it is needed, so a test can simply
        // assign to current between two calls.
        preview.setCurrentCellSource([this] { return current; });
        QObject::connect(&preview, &PagePreview::captionChanged,
                         [this](const QString& c) { captions.append(c); });
        QObject::connect(&preview, &PagePreview::linksChanged,
                         [this](const QStringList& l) { linkLists.append(l); });
    }
    void setCell(int col, int row, const QString& text) {
        putCells(workspace, slot, [&](app::Grid& grid) { grid.setCellAtColRow(col, row, text); });
    }
    QString cell(int col, int row) const { return workspace.sheet(slot).grid().cellAtColRow(col, row); }
    // An alert only queues its work, so a test has to call this before it looks at cells, messages
    // or signals that come from an answer.
    void settle() { QCoreApplication::processEvents(); }
};

} // namespace

TEST(PagePreview, CellsLoadByTheirTemplateAndColumnFilter) {
    PreviewBench b;
    PagePreviewSettings s;
    s.templates[0] = QStringLiteral("https://s.ru/item/[CELL]");
    s.columnFilter = 3;
    b.preview.setSettings(s);
    b.setCell(2, 2, QStringLiteral("  A-1 "));
    b.setCell(3, 2, QStringLiteral(" B&amp;2 "));

    b.preview.PerformF30ItemLoad(b.slot, 2, 2); // another column than the filter's
    EXPECT_TRUE(b.browser.loaded.isEmpty());
    // The fourth argument overrides the column filter, so column 2 loads although the filter names
    // column 3.
    b.preview.PerformF30ItemLoad(b.slot, 2, 2, true); // the callers that load anyway
    b.preview.PerformF30ItemLoad(b.slot, 3, 2);
    // The spaces around the cell text are gone, and "&amp;" went into the address as "%26", which
    // keeps it from splitting the query or path.
    EXPECT_EQ(b.browser.loaded, (QList<QUrl>{QUrl(QStringLiteral("https://s.ru/item/A-1")),
                                             QUrl(QStringLiteral("https://s.ru/item/B%262"))}));
    EXPECT_EQ(b.captions.last(), QStringLiteral("Webpage Preview (https://s.ru/item/B%262)"));
    // The cached text is the trimmed cell text before any encoding for the address.
    EXPECT_EQ(b.preview.cachedText(), QStringLiteral("B&amp;2"));
}

TEST(PagePreview, SeveralLinksAreListedAndTheFirstLoads) {
    PreviewBench b;
    b.setCell(1, 2, QStringLiteral("https://a.ru/1; https://a.ru/2,"));
    PagePreviewSettings s;
    s.linkSeparator = QStringLiteral(";");
    b.preview.setSettings(s);
    b.preview.PerformF30ItemLoad(b.slot, 1, 2);
    EXPECT_EQ(b.linkLists.last(),
              (QStringList{QStringLiteral("https://a.ru/1"), QStringLiteral("https://a.ru/2")}));
    EXPECT_EQ(b.browser.loaded, QList<QUrl>{QUrl(QStringLiteral("https://a.ru/1"))});

    b.setCell(1, 3, QStringLiteral("https://a.ru/3"));
    b.preview.PerformF30ItemLoad(b.slot, 1, 3);
    EXPECT_TRUE(b.linkLists.last().isEmpty()); // one link: the list hides
}

TEST(PagePreview, ModeSwitchShowsTheLastCellAgain) {
    PreviewBench b;
    b.preview.setMode(PreviewMode::Html); // no cell shown yet: nothing
    EXPECT_TRUE(b.browser.documents.isEmpty());
    b.setCell(1, 2, QStringLiteral("<b>https://x.ru</b>"));
    // In the HTML mode the cell's text is the document itself. It is marked as cell text, which
    // keeps it apart from pages the program writes.
    b.preview.PerformF30ItemLoad(b.slot, 1, 2);
    ASSERT_EQ(b.browser.documents.size(), 1);
    EXPECT_EQ(b.browser.documents[0].first, QStringLiteral("<b>https://x.ru</b>"));
    EXPECT_EQ(b.browser.documents[0].second, DocumentOrigin::CellText);

    // "IMG": the gallery of the cell's images, a page of the program's own, built for the current cell.
    b.setCell(1, 3, QStringLiteral(" https://i.ru/a.jpg , ,https://i.ru/b\"<x>.png "));
    b.current = {b.slot, 1, 3};
    // Switching the mode reuses the text of the last shown cell, the one in row 2, although row 3
    // is current by now. That is why the gallery holds the escaped "<b>" text; the images of row 3
    // appear only after the load below.
    b.preview.setMode(PreviewMode::Images);
    ASSERT_EQ(b.browser.documents.size(), 2);
    EXPECT_EQ(b.browser.documents[1].second, DocumentOrigin::ProgramPage);
    EXPECT_TRUE(b.browser.documents[1].first.contains(QStringLiteral("&lt;b&gt;https://x.ru&lt;/b&gt;")));
    b.preview.PerformF30ItemLoad(b.slot, 1, 3);
    // The gallery cell remembers the text with its outer spaces, while the page is built from the
    // trimmed text.
    EXPECT_EQ(b.preview.galleryCell().text,
              QStringLiteral(" https://i.ru/a.jpg , ,https://i.ru/b\"<x>.png "));
    const QString gallery = b.browser.documents.last().first;
    // The gallery takes the row before the column, the reverse of the load call above: row 3,
    // column 1.
    EXPECT_EQ(gallery,
              imageGalleryPage(QStringLiteral("https://i.ru/a.jpg , ,https://i.ru/b\"<x>.png"), 3, 1));
    EXPECT_TRUE(
        gallery.startsWith(QStringLiteral("<div Style=\"float: left; margin: 10px;\"><a "
                                          "href=\"https://i.ru/a.jpg\"><img src=\"https://i.ru/a.jpg\" "
                                          "height=\"250\" class=\"PWImage\"")));
    // The cell splits into three pieces at the commas, but the blank one in the middle gives no
    // image.
    EXPECT_EQ(gallery.count(QStringLiteral("class=\"PWImage\"")), 2);
    // The second image has index 1, so a blank piece uses up no number.
    EXPECT_TRUE(gallery.contains(QStringLiteral("alert('[JSRESULT_MULTI][DELETE_ELEMENT]:3,1,1')")));
    // The quote and the brackets of an address cannot end its attribute or open a tag.
    EXPECT_TRUE(gallery.contains(QStringLiteral("src=\"https://i.ru/b%22%3Cx%3E.png\"")));
    EXPECT_FALSE(gallery.contains(QStringLiteral("<x>")));
    // Showing the gallery arms its commands without a separate call, so its buttons can answer at
    // once.
    EXPECT_TRUE(b.preview.bridge().armed(BridgeAnswer::GalleryCommand));
}

TEST(PagePreview, WebAddressesWaitWhileTheAutoWaitIsOnAndFilesDoNot) {
    PreviewBench b;
    PagePreviewSettings s;
    s.mode = PreviewMode::LocalFile;
    s.localPrefix = QStringLiteral("/data");
    b.preview.setSettings(s);
    b.preview.throttle().setEnabled(true);
    b.preview.throttle().setPauseSeconds(5);
    // The first address loads and starts the pause of five seconds, the second waits. The file
    // then passes the throttle and loads at once, without pushing out the waiting address, which
    // loads when the pause is over.
    b.preview.NavigateF30CH1(QStringLiteral("https://s.ru/1"));
    b.preview.NavigateF30CH1(QStringLiteral("https://s.ru/2"));
    b.preview.NavigateF30CH1(QStringLiteral("a.html"));
    EXPECT_EQ(b.browser.loaded, (QList<QUrl>{QUrl(QStringLiteral("https://s.ru/1")),
                                             QUrl::fromLocalFile(QStringLiteral("/data/a.html"))}));
    b.now += 5000;
    b.preview.throttle().poll();
    EXPECT_EQ(b.browser.loaded.last(), QUrl(QStringLiteral("https://s.ru/2")));
}

TEST(PagePreview, ScriptResultGoesIntoTheResultColumnOfTheCurrentRow) {
    PreviewBench b;
    PagePreviewSettings s;
    // The mode is left at its default, which takes the first script and the first result column.
    // The cursor markers are filled with the browser's position before the script runs.
    s.scripts[0] = QStringLiteral("alert('[JSRESULT]:'+([CURSOR_X]+[CURSOR_Y]))");
    s.resultColumns[0] = 4;
    b.preview.setSettings(s);
    b.setCell(4, 2, QStringLiteral("old"));
    b.current = {b.slot, 1, 2};

    // Before F2 the page cannot write: its alert is an ordinary dialog.
    EXPECT_FALSE(b.browser.alert(QStringLiteral("[JSRESULT]:early")));
    // Running the script also arms the result. From here on a matching alert is taken by the
    // preview, and true tells the browser so.
    b.preview.Action2Execute();
    EXPECT_EQ(b.browser.scripts.last(), QStringLiteral("alert('[JSRESULT]:'+(12+34))"));
    EXPECT_TRUE(b.browser.alert(QStringLiteral("[JSRESULT]: 46 ")));
    EXPECT_EQ(b.cell(4, 2), QStringLiteral("old")); // the work follows the dialog's answer
    b.settle();
    // The answer loses its spaces and is added after a comma; the old content of the cell stays.
    EXPECT_EQ(b.cell(4, 2), QStringLiteral("old,46"));
    EXPECT_TRUE(b.workspace.sheet(b.slot).modified());
    EXPECT_TRUE(b.workspace.sheet(b.slot).undoAvailable());

    // Two answers before either is handled each keep their own payload.
    EXPECT_TRUE(b.browser.alert(QStringLiteral("[JSRESULT]:x")));
    EXPECT_TRUE(b.browser.alert(QStringLiteral("[JSRESULT]:y")));
    b.settle();
    EXPECT_EQ(b.cell(4, 2), QStringLiteral("old,46,x,y"));
    // Spaces only change nothing; a frame of another site cannot answer.
    EXPECT_TRUE(b.browser.alert(QStringLiteral("[JSRESULT]:   ")));
    EXPECT_FALSE(b.browser.alert(QStringLiteral("[JSRESULT]:z"), {false, false}));
    b.settle();
    EXPECT_EQ(b.cell(4, 2), QStringLiteral("old,46,x,y"));

    // After the next navigation the answer is no longer armed.
    b.preview.NavigateF30CH1(QStringLiteral("https://s.ru/next"));
    EXPECT_FALSE(b.browser.alert(QStringLiteral("[JSRESULT]:late")));
    EXPECT_TRUE(b.notifier.texts().isEmpty());
}

TEST(PagePreview, ScriptResultWithoutARowOrColumnSaysSo) {
    PreviewBench b;
    PagePreviewSettings s;
    s.mode = PreviewMode::Template2;
    s.resultColumns[1] = 33; // a fresh table has columns 1 to 32
    b.preview.setSettings(s);
    // No script is set for this mode, yet F2 still arms the answer.
    b.preview.Action2Execute();
    EXPECT_TRUE(b.browser.alert(QStringLiteral("[JSRESULT]:v")));
    b.settle();
    // The first answer failed on the column with a valid row. This one has a valid column, but row
    // 0 means that no row is selected. New settings do not disarm the result, so the same F2
    // covers both.
    b.current.row = 0;
    s.resultColumns[1] = 2;
    b.preview.setSettings(s);
    EXPECT_TRUE(b.browser.alert(QStringLiteral("[JSRESULT]:v")));
    b.settle();
    // The list holds two copies of the message, one for each failed answer.
    EXPECT_EQ(b.notifier.texts(), QStringList(2, kSelectRowFirstMessage));
    EXPECT_FALSE(b.workspace.sheet(b.slot).modified());

    // A busy tab is not written while its run holds it.
    b.current.row = 2;
    {
        // The guard must still be alive when settle runs, since the tab is checked when the queued
        // work is done and not when the alert arrives. The braces release it afterwards.
        app::BusyGuard guard = b.workspace.tryMarkBusy(b.slot);
        EXPECT_TRUE(b.browser.alert(QStringLiteral("[JSRESULT]:v")));
        b.settle();
    }
    EXPECT_EQ(b.notifier.texts().last(), app::kTableBusyMessage);
    EXPECT_TRUE(b.cell(2, 2).isEmpty());
}

TEST(PagePreview, F2ByMode) {
    PreviewBench b;
    PagePreviewSettings s;
    s.scripts = {QStringLiteral("one()"), QStringLiteral("two()")};
    // Template 4 has no script among the two given, and an empty one is still sent to the browser.
    // The local file mode sends nothing at all.
    for (const auto& [mode, expected] : {std::pair{PreviewMode::Template1, QStringList{"one()"}},
                                         std::pair{PreviewMode::Template2, QStringList{"two()"}},
                                         std::pair{PreviewMode::Template4, QStringList{QString()}},
                                         std::pair{PreviewMode::LocalFile, QStringList{}}}) {
        b.browser.scripts.clear();
        s.mode = mode;
        b.preview.setSettings(s);
        b.preview.Action2Execute();
        EXPECT_EQ(b.browser.scripts, expected) << int(mode);
    }
    // The answer to the F2 of template 1 arrives in a mode without a result column: it is dropped.
    EXPECT_TRUE(b.browser.alert(QStringLiteral("[JSRESULT]:v")));
    b.settle();
    EXPECT_FALSE(b.workspace.sheet(b.slot).modified());
    EXPECT_TRUE(b.notifier.texts().isEmpty());
}

TEST(PagePreview, ScrollPositionIsAskedAndRestored) {
    PreviewBench b;
    QList<QPoint> saved;
    QObject::connect(&b.preview, &PagePreview::scrollPositionSaved, [&](QPoint p) { saved.append(p); });
    b.preview.saveScrollPosition();
    EXPECT_EQ(b.browser.scripts.last(), scrollQueryScript());
    EXPECT_TRUE(b.browser.alert(QStringLiteral("[JSDATA][ANSWER]:250.5,10")));
    b.settle();
    // The page answers with the vertical offset first: "250.5,10" means 250.5 down and 10 across.
    // The point is stored as x, y and rounded, which gives (10, 251), the order that scrollTo
    // takes.
    EXPECT_EQ(saved, QList<QPoint>{QPoint(10, 251)});
    b.preview.restoreScrollPosition();
    EXPECT_EQ(b.browser.scripts.last(), QStringLiteral("window.scrollTo(10,251);"));
    EXPECT_FALSE(b.browser.alert(QStringLiteral("[JSDATA][ANSWER]:1,1"))); // asked once, answered once
}

TEST(PagePreview, PageAddressIntoColumnTwo) {
    PreviewBench b;
    b.browser.shown = QUrl(QStringLiteral("https://s.ru/p?id=5"));
    b.current = {b.slot, 3, 2};
    b.setCell(1, 2, QStringLiteral(" SKU-9 "));
    b.preview.pageAddressIntoTable();
    // The address goes into column 2 of the current row whichever column is current, here 3. The
    // trimmed text of column 1 follows it after "[PARAM]:".
    EXPECT_EQ(b.cell(2, 2), QStringLiteral("https://s.ru/p?id=5[PARAM]:SKU-9"));
    b.current.row = 3;
    b.preview.pageAddressIntoTable();
    // Column 1 is empty in row 3, so the "[PARAM]:" part is left out as well.
    EXPECT_EQ(b.cell(2, 3), QStringLiteral("https://s.ru/p?id=5"));
    b.current.row = 0;
    b.preview.pageAddressIntoTable();
    EXPECT_EQ(b.notifier.texts(), QStringList{kSelectRowFirstMessage});
}

TEST(PagePreview, OtherAnswersGoToWhoeverArmedThem) {
    PreviewBench b;
    QList<QPair<BridgeAnswer, QString>> answers;
    QObject::connect(&b.preview, &PagePreview::bridgeAnswered, [&](BridgeAnswer a, const QString& p) {
        answers.append({a, p});
    });
    b.preview.runArmedScript(QStringLiteral("pick()"), BridgeAnswer::PickedImage);
    b.preview.showProgramPage(QStringLiteral("<p>gallery</p>"));
    // Arming has to follow the page: showing it is a navigation, which drops whatever was armed
    // before, as the picked image just below shows.
    b.preview.bridge().arm(BridgeAnswer::GalleryCommand, ArmScope::ProgramPages);
    EXPECT_EQ(b.browser.documents.last().second, DocumentOrigin::ProgramPage);
    EXPECT_FALSE(
        b.browser.alert(QStringLiteral("[JSRESULT6]:https://s.ru/a.jpg"))); // dropped by the navigation
    // The command is armed for program pages only. The second flag of the source tells whether the
    // alert comes from such a page, and the same text is refused without it.
    EXPECT_FALSE(b.browser.alert(QStringLiteral("[JSRESULT_MULTI][GTSGROW]:2,3"), {true, false}));
    EXPECT_TRUE(b.browser.alert(QStringLiteral("[JSRESULT_MULTI][GTSGROW]:2,3"), {true, true}));
    b.settle();
    // The signal carries the whole alert text with its tags, so the receiver has to parse the
    // command itself.
    EXPECT_EQ(answers, (QList<QPair<BridgeAnswer, QString>>{
                           {BridgeAnswer::GalleryCommand, QStringLiteral("[JSRESULT_MULTI][GTSGROW]:2,3")}}));
}
