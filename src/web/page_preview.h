#pragma once

#include "app/cell_links.h"
#include "web/page_bridge.h"
#include "web/page_browser.h"
#include "web/page_load_throttle.h"
#include "web/page_preview_settings.h"

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>

namespace gridora::app {
class Notifier;
class Workspace;
} // namespace gridora::app

namespace gridora::web {

inline const QString kSelectRowFirstMessage = QStringLiteral("Сначала выберите нужную строку в таблице!");

// The active tab's current cell as the main window has it (grid numbers; slot -1 when no tab).
struct CurrentCell {
    int slot = -1;
    int col = 0;
    int row = 0;
};

// The logic of the web page preview, apart from its window: it follows the cells the user selects and
// shows each as a page in the current mode (URL templates, local files, the cell's HTML, its images),
// loads web addresses through the auto-wait, runs the user's script and writes its answer into the
// table through the workspace's edit frame, and keeps the page's scroll position.
//
// Later tools build on it: they run their scripts through runArmedScript and take the answers from
// bridgeAnswered, show their own pages with showProgramPage, and read the page with pageHtml/pageText.
class PagePreview final : public QObject {
    Q_OBJECT
public:
    PagePreview(PageBrowser& browser, app::Workspace& workspace, app::Notifier& notifier,
                PageLoadThrottle::Clock clock, QObject* parent = nullptr);

    const PagePreviewSettings& settings() const { return settings_; }
    // Takes new settings without showing anything again (setMode shows the last cell in a new mode).
    void setSettings(const PagePreviewSettings& settings) { settings_ = settings; }
    void setCurrentCellSource(std::function<CurrentCell()> source) { currentCell_ = std::move(source); }
    CurrentCell currentCell() const { return currentCell_ ? currentCell_() : CurrentCell{}; }
    // Where the galleries look for relative references (the main window's; without it only the folder of
    // the table's own file).
    void setLocalReferences(const app::LocalReferences* references) { localReferences_ = references; }
    // Where the relative references of each row of the slot's table are looked for.
    app::RowReferenceFolders referenceFolders(int slot) const;

    PageBrowser& browser() { return browser_; }
    PageLoadThrottle& throttle() { return throttle_; }
    PageBridge& bridge() { return bridge_; }

    // A cell of a tab was selected: its trimmed text is shown by the current mode, unless a column filter
    // is set, `loadAnyWay` is false and the cell lies in another column.
    void PerformF30ItemLoad(int slot, int col, int row, bool loadAnyWay = false);
    // Shows a text by the current mode (the cell's links, its HTML, its images). `cell` is where the text
    // came from; without one (slot -1), the active tab's current cell.
    void F30C1Load(const QString& text, CurrentCell cell = {});
    // Loads one link or path by the current mode.
    void NavigateF30CH1(const QString& link);
    // Switches the mode and shows the last cell's text again (nothing when no cell was shown yet).
    void setMode(PreviewMode mode);
    // The trimmed text of the cell shown last.
    const QString& cachedText() const { return t_CACHEDF30NavigateText; }
    // While set (by a tool that names the page itself), navigation leaves the caption alone.
    void setCaptionLocked(bool locked) { captionLocked_ = locked; }

    // F2: runs the active template's script (templates 1 and 2; empty in the other modes, nothing in "L"),
    // with the mouse position put in; its "[JSRESULT]:" answers are taken until the next navigation.
    void Action2Execute();
    // The main window's image view command: the gallery of `cellText`, in the "IMG" mode and with the
    // column filter off.
    void showCellImages(const QString& cellText);
    // The "IMG" gallery of a cell's image addresses, shown as a program page whose Delete links answer
    // through bridgeAnswered (GalleryCommand).
    void DisplayImages(const QString& text, CurrentCell cell = {});
    // The cell the gallery was built from and its untrimmed text then: a gallery command acts only while
    // the cell still holds that text.
    struct GalleryCell {
        CurrentCell cell;
        QString text;
    };
    const GalleryCell& galleryCell() const { return galleryCell_; }

    // Runs a script whose alert answers with `answer`, armed for `scope` first.
    void runArmedScript(const QString& script, BridgeAnswer answer, ArmScope scope = ArmScope::Once);
    // Shows a page the program generated; its alerts may answer arms of the ProgramPages scope.
    void showProgramPage(const QString& html);

    // Asks the page for its scroll position (scrollPositionSaved follows) and scrolls back to it.
    void saveScrollPosition();
    void restoreScrollPosition();
    QPoint savedScrollPosition() const { return savedScroll_; }

    // "URL": the page's address (with "[PARAM]:" and the trimmed text of column 1 when it is not empty)
    // into column 2 of the current row.
    void pageAddressIntoTable();

    QString pageHtml() { return browser_.pageHtml(); }
    QString pageText() { return browser_.pageText(); }

signals:
    // The window's caption for the page now loading.
    void captionChanged(const QString& caption);
    // The links of the cell shown (the window lists them when there are two or more).
    void linksChanged(const QStringList& links);
    // A link is about to load (the window closes its template editor).
    void navigating();
    void scrollPositionSaved(QPoint position);
    // An armed answer that the preview leaves to others (picks, selections, gallery commands).
    void bridgeAnswered(gridora::web::BridgeAnswer answer, const QString& payload);

private:
    bool onAlert(const QString& text, const AlertSource& source);
    void handleAnswer(BridgeAnswer answer, const QString& payload);
    void F30_GETJSDATA(const QString& payload);

    PageBrowser& browser_;
    app::Workspace& workspace_;
    app::Notifier& notifier_;
    PagePreviewSettings settings_;
    PageLoadThrottle throttle_;
    PageBridge bridge_;
    std::function<CurrentCell()> currentCell_;
    const app::LocalReferences* localReferences_ = nullptr;
    GalleryCell galleryCell_;
    QString t_CACHEDF30NavigateText; // trimmed text of the cell shown last
    QPoint savedScroll_;
    bool captionLocked_ = false;
};

} // namespace gridora::web
