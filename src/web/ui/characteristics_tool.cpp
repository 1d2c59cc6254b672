/*
 * Connects the assistant's row and cell logic with the main window's sheets, the page preview and
 * two windows created on first use. A selected key cell loads its row into the assistant; the
 * assistant's signals then select cells, scroll the sheet and load pages in the preview. Values
 * picked from the page and autofill go the other way, from the preview to the assistant. The
 * preview window is looked up again for each action, since it may be absent. Settings live in
 * members until the autofill window exists, and from then on are read from its editors.
 */
#include "web/ui/characteristics_tool.h"

#include "app/ui/cell_hooks.h"
#include "app/ui/grid_view.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/system_clipboard.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "project/program_session.h"
#include "project/settings_registry.h"
#include "web/page_bridge.h"
#include "web/page_preview.h"
#include "web/ui/browser_view.h"
#include "web/ui/characteristics_assistant_window.h"
#include "web/ui/characteristics_autofill_window.h"
#include "web/ui/page_preview_tool.h"
#include "web/ui/page_preview_window.h"

#include <QPlainTextEdit>
#include <optional>

namespace gridora::web::ui {

CharacteristicsTool::CharacteristicsTool(app::ui::MainWindow& window, PagePreviewTool& preview)
    : QObject(&window), mainWindow_(window), previewTool_(preview),
      clipboard_(std::make_unique<app::ui::SystemClipboard>()),
      assistant_(window.workspace(), window.notifier()), hosts_(defaultSiteRuleHosts()) {
    // The window is looked up at each call, not captured, so the source works whenever the preview
    // appears; without a preview the page text is empty.
    assistant_.setPageTextSource([this]() -> QString {
        PagePreviewWindow* w = previewTool_.window();
        return w ? w->preview().pageText() : QString();
    });
    // A key cell selected while the assistant shows makes its row current.
    connect(&window, &app::ui::MainWindow::currentCellChanged, this, [this](int slot, int col, int row) {
        // Only a cell of the key column on the key sheet, from row 2 down, counts. The last test
        // skips a row that is already current, as when the rowLoaded handler below selects the
        // cell of the row just loaded.
        if (!assistantShown() || slot != assistant_.keySlot() || col != assistant_.keyColumn() || row < 2 ||
            row == assistant_.currentRow())
            return;
        assistant_.LoadRowToF58(slot, row, col, true, false, false);
    });
    // Mind the argument orders: the signal carries (slot, col, row), selectGridCell takes (col,
    // row), but LoadRowToF58 above takes (slot, row, col) and scrollToGridPosition below takes
    // (row, col). All are plain integers, so the compiler will not notice a swap.
    connect(&assistant_, &CharacteristicsAssistant::rowLoaded, this,
            [this](int slot, int col, int row, const QString& key) {
                if (app::ui::SheetPage* page = mainWindow_.pageOfSlot(slot))
                    page->view()->selectGridCell(col, row);
                if (PagePreviewWindow* w = previewTool_.window(); w && assistantShown()) {
                    // A key of "N/A" empties the pending search, so the key of an earlier row is
                    // not searched on the page that loads next.
                    w->setWindowTitle(key);
                    // The product's page is on its way: its key is searched there once it has loaded.
                    pendingKeySearch_ = key == QStringLiteral("N/A") ? QString() : key;
                }
            });
    connect(&assistant_, &CharacteristicsAssistant::pageRequested, this, [this](int slot, int col, int row) {
        if (app::ui::SheetPage* page = mainWindow_.pageOfSlot(slot))
            page->view()->scrollToGridPosition(row, col);
        if (PagePreviewWindow* w = previewTool_.window())
            w->preview().PerformF30ItemLoad(slot, col, row, true);
    });
    // A written cell comes into view without becoming current: the preview follows the current cell and
    // would leave the product's page.
    connect(&assistant_, &CharacteristicsAssistant::cellWritten, this, [this](int slot, int col, int row) {
        app::ui::SheetPage* page = mainWindow_.pageOfSlot(slot);
        if (!page)
            return;
        // The last visible column counts as out of view. With leftCol 3 and visibleCols 6 the view
        // spans columns 3 to 8: column 7 leaves it in place, column 8 gives left = 8 - 6 + 2 = 4,
        // which puts it last but one, and column 2 becomes the left column itself. The row is
        // passed on in each case.
        const app::GridViewport view = page->view()->gridViewport();
        int left = view.leftCol;
        if (col >= view.leftCol + view.visibleCols - 1)
            left = col - view.visibleCols + 2;
        else if (col < view.leftCol)
            left = col;
        page->view()->scrollToGridPosition(row, std::max(1, left));
    });
    registerItems();
}

CharacteristicsTool::~CharacteristicsTool() = default;

bool CharacteristicsTool::assistantShown() const {
    return assistantWindow_ && assistantWindow_->isVisible();
}

// Once the autofill window exists its editors are the source, so text the user has just typed
// counts at once. settings_ may then lag behind; read the settings through this method, not from
// the member. siteRuleHosts follows the same rule with hosts_.
AutofillSettings CharacteristicsTool::settings() const {
    return autofillWindow_ ? autofillWindow_->settings() : settings_;
}

void CharacteristicsTool::setSettings(const AutofillSettings& settings) {
    // The member is set even when the window exists, and showAutofillWindow fills a new window
    // from it.
    settings_ = settings;
    if (autofillWindow_)
        autofillWindow_->setSettings(settings);
}

SiteRuleHosts CharacteristicsTool::siteRuleHosts() const {
    return autofillWindow_ ? autofillWindow_->siteRuleHosts() : hosts_;
}

void CharacteristicsTool::setSiteRuleHosts(const SiteRuleHosts& hosts) {
    hosts_ = hosts;
    if (autofillWindow_)
        autofillWindow_->setSiteRuleHosts(hosts);
}

void CharacteristicsTool::showAssistant() {
    PagePreviewWindow* preview = previewTool_.window();
    // The window is created, connected and placed once; later calls only show it again. The shown
    // signal is connected before showToolWindow at the end, so the first showing reaches
    // onAssistantShown too.
    if (!assistantWindow_) {
        assistantWindow_ = new CharacteristicsAssistantWindow(assistant_, *clipboard_, &mainWindow_);
        mainWindow_.adoptToolWindow(*assistantWindow_);
        auto* w = assistantWindow_.data();
        connect(w, &CharacteristicsAssistantWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kCharacteristicsAssistant); });
        connect(w, &CharacteristicsAssistantWindow::keyColumnRequested, this,
                &CharacteristicsTool::takeKeyColumn);
        connect(w, &CharacteristicsAssistantWindow::selectionPickRequested, this,
                &CharacteristicsTool::pickSelection);
        connect(w, &CharacteristicsAssistantWindow::autofillRequested, this, &CharacteristicsTool::autofill);
        connect(w, &CharacteristicsAssistantWindow::autofillSettingsRequested, this, [this] {
            // The window must come first: matchAll returns at once while autofillWindow_ is null.
            showAutofillWindow();
            matchAll();
        });
        connect(w, &CharacteristicsAssistantWindow::pageSearchRequested, this, [this](const QString& text) {
            if (PagePreviewWindow* p = previewTool_.window())
                p->browser().find(text, false);
        });
        connect(w, &CharacteristicsAssistantWindow::shown, this, [this] { onAssistantShown(true); });
        connect(w, &CharacteristicsAssistantWindow::hidden, this, [this] { onAssistantShown(false); });
        if (preview)
            preview->browser().onLoadFinished(this, [this](bool) {
                PagePreviewWindow* p = previewTool_.window();
                if (!p || !assistantShown() || pendingKeySearch_.isEmpty())
                    return;
                // Each pending key is searched once. Clearing it keeps later loads, such as a link
                // followed in the page, from searching the same key again.
                p->browser().find(pendingKeySearch_, false);
                pendingKeySearch_.clear();
            });
        if (preview) {
            // Left of the preview, at its height.
            const QRect frame = preview->frameGeometry();
            // A preview at x 700 and an assistant 400 wide give x 300; a preview at x 250 would
            // give -150, which becomes 0, so the two overlap instead of the assistant starting at
            // a negative x.
            assistantWindow_->move(std::max(0, frame.left() - assistantWindow_->frameGeometry().width()),
                                   frame.top());
        }
    }
    app::ui::showToolWindow(*assistantWindow_);
}

// Installs what applies only while the assistant shows and takes it away on hiding: the caption
// lock, the right-click taker and the F7 handler. On hiding, taker and preferred stay empty, and
// passing them on replaces the handlers set before. The F7 part does not depend on the preview.
void CharacteristicsTool::onAssistantShown(bool shown) {
    PagePreviewWindow* preview = previewTool_.window();
    if (preview) {
        preview->preview().setCaptionLocked(shown);
        // While the assistant shows, a right click in the page picks a value (with Ctrl, the selection).
        BrowserView::ContextMenuTaker taker;
        if (shown)
            taker = [this](bool withCtrl) {
                // The taker answers true for a click it has used and false when the assistant is
                // no longer visible.
                if (!assistantShown())
                    return false;
                if (withCtrl)
                    pickSelection();
                else
                    pickAtCursor();
                return true;
            };
        preview->browser().setContextMenuTaker(std::move(taker));
        if (!shown)
            preview->browser().stopFinding();
    }
    app::ui::CellHooks::Handler preferred;
    if (shown)
        preferred = [this](int, int, int) { assistant_.SelectMostPreferedRow(); };
    mainWindow_.cellHooks().setHandler(app::ui::CellHooks::Key::F7, std::move(preferred));
}

void CharacteristicsTool::showAutofillWindow() {
    if (!autofillWindow_) {
        autofillWindow_ = new CharacteristicsAutofillWindow(&mainWindow_);
        mainWindow_.adoptToolWindow(*autofillWindow_);
        autofillWindow_->setSettings(settings_);
        autofillWindow_->setSiteRuleHosts(hosts_);
        connect(autofillWindow_, &CharacteristicsAutofillWindow::matchAllRequested, this,
                &CharacteristicsTool::matchAll);
        connect(autofillWindow_, &CharacteristicsAutofillWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kCharacteristicsAutofill); });
        autofillWindow_->move(mainWindow_.geometry().center() - autofillWindow_->rect().center());
    }
    app::ui::showToolWindow(*autofillWindow_);
}

// The active sheet's current column becomes the key column, and the row is handed over with it.
// Without an active sheet the present key column stays.
void CharacteristicsTool::takeKeyColumn() {
    app::ui::SheetPage* page = mainWindow_.activePage();
    if (!page)
        return;
    assistant_.setKeyColumn(page->slot(), page->view()->currentGridColumn(), page->view()->currentGridRow());
}

// Does nothing unless the preview exists, the assistant is visible with its sheet check passed,
// and the current row has characteristics listed. The cursor position is put into the script; the
// text found is not returned here but arrives as a PickedText answer.
void CharacteristicsTool::pickAtCursor() {
    PagePreviewWindow* preview = previewTool_.window();
    if (!preview || !assistant_.CheckIsCurrentF58SGOpen() || !assistantShown() ||
        assistant_.characteristics().isEmpty())
        return;
    preview->preview().runArmedScript(
        userScriptWithCursor(pickedTextScript(), preview->browser().cursorPosition()),
        BridgeAnswer::PickedText);
}

// Uses the same checks as pickAtCursor except for the characteristics list, which may be empty
// here. The button in the assistant and a right click with Ctrl both end up here.
void CharacteristicsTool::pickSelection() {
    PagePreviewWindow* preview = previewTool_.window();
    if (!preview || !assistant_.CheckIsCurrentF58SGOpen() || !assistantShown())
        return;
    preview->preview().runArmedScript(selectedTextScript(), BridgeAnswer::SelectedText);
}

void CharacteristicsTool::autofill() {
    PagePreviewWindow* preview = previewTool_.window();
    if (!preview)
        return;
    // Reading the page waits for the browser: the messages after it belong to the assistant that asked.
    std::optional<app::ui::AskingWindow> asking;
    // asking is declared at method level so that it lasts through both matchPage and writeMatches;
    // inside the if it would end before either ran. It stays empty when there is no assistant
    // window.
    if (assistantWindow_)
        asking.emplace(*assistantWindow_);
    const CharacteristicMatches matches =
        assistant_.matchPage(false, preview->browser().url().toString(), preview->preview().pageHtml(),
                             settings(), siteRuleHosts());
    // An existing autofill window is refreshed even when nothing was read from the page, so its
    // lists do not keep an earlier run's names. Cells are written only if the page gave
    // characteristics.
    if (autofillWindow_)
        autofillWindow_->showMatches(matches);
    if (!matches.page.isEmpty())
        assistant_.writeMatches(matches);
}

// Passes true where autofill passes false, and only displays the result: no cell is written from
// here.
void CharacteristicsTool::matchAll() {
    PagePreviewWindow* preview = previewTool_.window();
    if (!preview || !autofillWindow_)
        return;
    autofillWindow_->showMatches(assistant_.matchPage(true, preview->browser().url().toString(),
                                                      preview->preview().pageHtml(), settings(),
                                                      siteRuleHosts()));
}

void CharacteristicsTool::registerItems() {
    using project::SettingItem;
    // The accessors capture this, so the registered items must not be read or written once the
    // tool is destroyed.
    auto& project = mainWindow_.session().projectItems();
    project.add(SettingItem::text(
        QStringLiteral("F63_SYNEDIT1"), [this] { return settings().synonyms; },
        [this](const QString& v) {
            // Starts from the current settings and replaces one field, so loading the synonyms
            // keeps the stop words and the two items can be loaded in either order.
            AutofillSettings s = settings();
            s.synonyms = v;
            setSettings(s);
        }));
    project.add(SettingItem::text(
        QStringLiteral("F63_SYNEDIT2"), [this] { return settings().stopWords; },
        [this](const QString& v) {
            AutofillSettings s = settings();
            s.stopWords = v;
            setSettings(s);
        }));
    // The sites bound to the rules belong to the user's machine, not to a project: the options file.
    auto& options = mainWindow_.session().optionItems();
    // Each rule gets its own option, and rule is captured by value because the accessors run after
    // the loop has ended. A setter changes one rule's hosts and keeps those of the others.
    for (int rule = 1; rule <= kSiteRuleCount; ++rule)
        options.add(SettingItem::text(
            QStringLiteral("F63_HOSTS%1").arg(rule), [this, rule] { return siteRuleHosts().text(rule); },
            [this, rule](const QString& v) {
                SiteRuleHosts hosts = siteRuleHosts();
                hosts.setText(rule, v);
                setSiteRuleHosts(hosts);
            }));
}

} // namespace gridora::web::ui
