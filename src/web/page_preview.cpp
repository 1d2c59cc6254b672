/*
 * Drives the page preview: a selected cell's text is trimmed, cached and sent by mode to an HTML
 * page, an image gallery or link navigation, where web targets pass the throttle and local files
 * go straight to the browser. Scripts answer through alerts: runArmedScript() arms the bridge,
 * onAlert() takes a matching answer and queues handleAnswer(), which stores the scroll position,
 * writes into the table or emits bridgeAnswered. Table writes first check that the slot is alive,
 * the cell is inside the grid and the table is not busy.
 */
#include "web/page_preview.h"

#include "app/notifier.h"
#include "app/tool_texts.h"
#include "app/workspace.h"
#include "text/string_core.h"
#include "web/image_gallery_page.h"
#include "web/page_navigation.h"
#include "web/web_log.h"

namespace gridora::web {

// Both event handlers capture this, so the browser must not call them once the preview is gone.
PagePreview::PagePreview(PageBrowser& browser, app::Workspace& workspace, app::Notifier& notifier,
                         PageLoadThrottle::Clock clock, QObject* parent)
    : QObject(parent), browser_(browser), workspace_(workspace), notifier_(notifier),
      throttle_(std::move(clock), [this](const QUrl& url) { browser_.load(url); }) {
    PageBrowser::Events events;
    events.alert = [this](const QString& text, const AlertSource& source) { return onAlert(text, source); };
    events.navigationStarted = [this] { bridge_.navigated(); };
    browser_.setEvents(std::move(events));
}

void PagePreview::PerformF30ItemLoad(int slot, int col, int row, bool loadAnyWay) {
    // Filter 0 lets each column through; with filter 3, a cell in column 5 is skipped and the
    // cached text stays as it was.
    if (!loadAnyWay && settings_.columnFilter != 0 && col != settings_.columnFilter)
        return;
    if (!workspace_.isAlive(slot))
        return;
    t_CACHEDF30NavigateText = text::ClearStringTails(workspace_.sheet(slot).grid().cellAtColRow(col, row));
    F30C1Load(t_CACHEDF30NavigateText, CurrentCell{slot, col, row});
}

void PagePreview::F30C1Load(const QString& text, CurrentCell cell) {
    // Clears the earlier cell's links first, since the list is sent again only for two or more.
    emit linksChanged({});
    switch (settings_.mode) {
    case PreviewMode::Html:
        browser_.stop();
        browser_.showDocument(text, DocumentOrigin::CellText);
        return;
    case PreviewMode::Images:
        DisplayImages(text, cell);
        return;
    default:
        break;
    }
    QStringList links;
    const QString first = app::GetFirstAndSplitToLB(text, settings_.linkSeparator, links);
    if (links.size() >= 2)
        emit linksChanged(links);
    NavigateF30CH1(first);
}

void PagePreview::NavigateF30CH1(const QString& link) {
    // Stopping comes before the empty test, so an empty link also ends the load in progress.
    browser_.stop();
    if (link.isEmpty())
        return;
    emit navigating();
    const PageTarget target = linkTarget(settings_, link);
    if (target.kind == PageTarget::Kind::None)
        return;
    if (!target.caption.isEmpty() && !captionLocked_)
        emit captionChanged(target.caption);
    if (target.kind == PageTarget::Kind::Web)
        throttle_.request(target.url);
    else
        browser_.load(target.url); // local files never wait
}

// No cell is passed on, so the image mode pairs the cached text with the current cell.
void PagePreview::setMode(PreviewMode mode) {
    settings_.mode = mode;
    if (!t_CACHEDF30NavigateText.isEmpty())
        F30C1Load(t_CACHEDF30NavigateText);
}

void PagePreview::Action2Execute() {
    if (settings_.mode == PreviewMode::LocalFile)
        return;
    const int index = scriptIndexOf(settings_.mode);
    if (index < 0) {
        browser_.runScript(QString()); // the other modes have no script of their own
        return;
    }
    runArmedScript(userScriptWithCursor(settings_.scripts[size_t(index)], browser_.cursorPosition()),
                   BridgeAnswer::ScriptResult, ArmScope::UntilNavigation);
}

// Arming comes first, so an alert raised while the script runs already finds its arm.
void PagePreview::runArmedScript(const QString& script, BridgeAnswer answer, ArmScope scope) {
    bridge_.arm(answer, scope);
    browser_.runScript(script);
}

void PagePreview::showProgramPage(const QString& html) {
    browser_.stop();
    browser_.showDocument(html, DocumentOrigin::ProgramPage);
}

// The text is cached before the mode changes because setMode() shows the cached text; when it is
// empty, only the mode and filter change.
void PagePreview::showCellImages(const QString& cellText) {
    t_CACHEDF30NavigateText = text::ClearStringTails(cellText);
    settings_.columnFilter = 0;
    setMode(PreviewMode::Images);
}

void PagePreview::DisplayImages(const QString& text, CurrentCell cell) {
    if (cell.slot < 0 && currentCell_)
        cell = currentCell_();
    // The text is read from the grid, as the one passed in may be trimmed; a slot that is not
    // alive gives an empty one.
    galleryCell_ = {cell, workspace_.isAlive(cell.slot)
                              ? workspace_.sheet(cell.slot).grid().cellAtColRow(cell.col, cell.row)
                              : QString()};
    bridge_.arm(BridgeAnswer::GalleryCommand, ArmScope::ProgramPages);
    showProgramPage(imageGalleryPage(text, cell.row, cell.col, referenceFolders(cell.slot)(cell.row)));
}

// The returned function looks the sheet up on each call instead of holding it, so a tab closed
// meanwhile gives the folders of an empty path. It captures this and must not outlive the preview.
app::RowReferenceFolders PagePreview::referenceFolders(int slot) const {
    return [this, slot](int row) {
        if (!workspace_.isAlive(slot))
            return app::LocalReferences().foldersFor(QString());
        const app::Sheet& sheet = workspace_.sheet(slot);
        return localReferences_ ? localReferences_->foldersFor(sheet.path(), &sheet.grid(), row)
                                : app::LocalReferences().foldersFor(sheet.path());
    };
}

void PagePreview::saveScrollPosition() {
    runArmedScript(scrollQueryScript(), BridgeAnswer::PageData);
}

void PagePreview::restoreScrollPosition() {
    browser_.runScript(scrollRestoreScript(savedScroll_.x(), savedScroll_.y()));
}

// True means the alert was taken; false leaves it to be shown as a dialog. The queued call has
// this as its context, so Qt drops it if the preview is destroyed first.
bool PagePreview::onAlert(const QString& text, const AlertSource& source) {
    const std::optional<PageBridge::Taken> taken = bridge_.take(text, source);
    if (!taken) {
        if (bridgeAnswerOf(text))
            qCInfo(webLog) << "an answer that no script of the program asked for is shown as a dialog";
        return false;
    }
    // The page's dialog is answered at once; the work happens after it, with this answer's own payload.
    QMetaObject::invokeMethod(
        this, [this, answer = taken->answer, payload = taken->payload] { handleAnswer(answer, payload); },
        Qt::QueuedConnection);
    return true;
}

void PagePreview::handleAnswer(BridgeAnswer answer, const QString& payload) {
    switch (answer) {
    case BridgeAnswer::PageData:
        // Anything but a pair of numbers saves the top left corner.
        savedScroll_ = parseScrollAnswer(payload).value_or(QPoint(0, 0));
        emit scrollPositionSaved(savedScroll_);
        return;
    case BridgeAnswer::ScriptResult:
        F30_GETJSDATA(payload);
        return;
    default:
        emit bridgeAnswered(answer, payload);
        return;
    }
}

// Runs from the event queue, so the mode and current cell are those at this moment, not those when
// the script started.
void PagePreview::F30_GETJSDATA(const QString& payload) {
    const QString result = text::ClearStringTails(payload);
    if (result.isEmpty())
        return;
    // Only the scripts of templates 1 and 2 have a result column; answers in other modes are dropped.
    const int index = scriptIndexOf(settings_.mode);
    if (index < 0)
        return;
    const int col = settings_.resultColumns[size_t(index)];
    const CurrentCell cell = currentCell_ ? currentCell_() : CurrentCell{};
    // The slot is tested first because the later tests read its sheet. Row and column 0 are
    // refused, and so are numbers at the count: with 10 rows, 1 to 9 pass.
    if (!workspace_.isAlive(cell.slot) || cell.row < 1 || col < 1 ||
        col >= workspace_.sheet(cell.slot).grid().colCount() ||
        cell.row >= workspace_.sheet(cell.slot).grid().rowCount()) {
        notifier_.show(kSelectRowFirstMessage, app::MessageKind::Information);
        return;
    }
    if (workspace_.isBusy(cell.slot)) {
        notifier_.show(app::kTableBusyMessage, app::MessageKind::Information);
        return;
    }
    // An unchanged text is not written, and the callback then returns false.
    workspace_.editTable(cell.slot, app::TableExtent::cell(col, cell.row), [&](app::Grid& grid) {
        const QString old = grid.cellAtColRow(col, cell.row);
        const QString updated = appendScriptResult(old, result);
        return updated != old && grid.setCellAtColRow(col, cell.row, updated);
    });
}

void PagePreview::pageAddressIntoTable() {
    const CurrentCell cell = currentCell_ ? currentCell_() : CurrentCell{};
    constexpr int kAddressColumn = 2;
    // Column 2 needs a grid of at least 3 columns, as numbering starts at 0.
    if (!workspace_.isAlive(cell.slot) || cell.row < 1 ||
        cell.row >= workspace_.sheet(cell.slot).grid().rowCount() ||
        kAddressColumn >= workspace_.sheet(cell.slot).grid().colCount()) {
        notifier_.show(kSelectRowFirstMessage, app::MessageKind::Information);
        return;
    }
    if (workspace_.isBusy(cell.slot)) {
        notifier_.show(app::kTableBusyMessage, app::MessageKind::Information);
        return;
    }
    const QString param =
        text::ClearStringTails(workspace_.sheet(cell.slot).grid().cellAtColRow(1, cell.row));
    QString address = browser_.url().toString();
    // With "x7" in column 1, address A is stored as "A[PARAM]:x7"; with an empty column 1, as A
    // alone.
    if (!param.isEmpty())
        address += QStringLiteral("[PARAM]:") + param;
    workspace_.editTable(cell.slot, app::TableExtent::cell(kAddressColumn, cell.row), [&](app::Grid& grid) {
        return grid.setCellAtColRow(kAddressColumn, cell.row, address);
    });
}

} // namespace gridora::web
