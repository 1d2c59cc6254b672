#pragma once

#include "web/characteristics_assistant.h"
#include "web/characteristics_autofill.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace gridora::app {
class Clipboard;
}
namespace gridora::app::ui {
class MainWindow;
}

namespace gridora::web::ui {

class CharacteristicsAssistantWindow;
class CharacteristicsAutofillWindow;
class PagePreviewTool;

// The properties assistant and the characteristics autofill beside the web page preview: the preview's
// button opens the assistant's window left of the preview; while it shows, selecting a key cell loads its
// row, the preview's caption is the key, a right click in the page picks a value (with Ctrl, the selected
// text) and F7 goes to the row with most empty characteristics. The autofill settings are project items
// F63_SYNEDIT1 (synonyms) and F63_SYNEDIT2 (ignored words).
class CharacteristicsTool final : public QObject {
    Q_OBJECT
public:
    CharacteristicsTool(app::ui::MainWindow& window, PagePreviewTool& preview);
    ~CharacteristicsTool() override;

    CharacteristicsAssistant& assistant() { return assistant_; }
    CharacteristicsAssistantWindow* assistantWindow() const { return assistantWindow_; }
    CharacteristicsAutofillWindow* autofillWindow() const { return autofillWindow_; }
    bool assistantShown() const;

    AutofillSettings settings() const;
    void setSettings(const AutofillSettings& settings);
    // The hosts bound to the site rules: edited in the autofill settings window, kept in the options file.
    SiteRuleHosts siteRuleHosts() const;
    void setSiteRuleHosts(const SiteRuleHosts& hosts);

    void showAssistant();
    void showAutofillWindow();
    // "Set the key column" from the active tab's current cell.
    void takeKeyColumn();
    // The page pick at the mouse position, and the page's selected text.
    void pickAtCursor();
    void pickSelection();
    // Fills the current row's empty characteristics from the page.
    void autofill();
    // Matches the page against all the row's characteristic headers and shows the result in the settings
    // window.
    void matchAll();

private:
    void onAssistantShown(bool shown);
    void registerItems();

    app::ui::MainWindow& mainWindow_;
    PagePreviewTool& previewTool_;
    std::unique_ptr<app::Clipboard> clipboard_;
    CharacteristicsAssistant assistant_;
    AutofillSettings settings_;
    SiteRuleHosts hosts_;
    QString pendingKeySearch_; // the key to search in the page that is loading
    QPointer<CharacteristicsAssistantWindow> assistantWindow_;
    QPointer<CharacteristicsAutofillWindow> autofillWindow_;
};

} // namespace gridora::web::ui
