#pragma once

#include "web/page_bridge.h"

#include <QPoint>
#include <QString>
#include <QUrl>
#include <functional>

namespace gridora::web {

// What the program makes a document of.
enum class DocumentOrigin {
    CellText,    // a cell's own text shown as a page (the "HTML" mode)
    ProgramPage, // a page the program generated (a gallery): its alerts may answer ProgramPages arms
};

// The embedded browser of the web page preview, as the preview's logic sees it. The window's
// implementation runs on Qt WebEngine; tests of the logic use a recording one.
class PageBrowser {
public:
    // What the browser reports back; set once by the preview.
    struct Events {
        // A page raised an alert; returns true when the alert was an armed answer (then no dialog shows).
        std::function<bool(const QString& text, const AlertSource& source)> alert;
        // The main frame started loading a new page.
        std::function<void()> navigationStarted;
    };

    virtual ~PageBrowser() = default;
    virtual void setEvents(Events events) = 0;

    virtual void load(const QUrl& url) = 0;
    // Shows a document made in memory (any size), at an address of its own.
    virtual void showDocument(const QString& html, DocumentOrigin origin) = 0;
    virtual void stop() = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    // The address of the page shown (its main frame).
    virtual QUrl url() const = 0;

    // Runs a script in the main frame of the page shown; answers come back as alerts.
    virtual void runScript(const QString& script) = 0;
    // The mouse position over the page, in the page's own pixels (what elementFromPoint takes).
    virtual QPoint cursorPosition() const = 0;

    // Searches the page for `text`, letter case ignored, from the current match on; an empty text ends
    // the search.
    virtual void find(const QString& text, bool backward) = 0;
    // Ends the search, keeping the selection of the last match.
    virtual void stopFinding() = 0;
    // Deletes every cookie of the browser's profile.
    virtual void deleteAllCookies() = 0;

    // The HTML, or the text, of the page shown; empty when the browser does not answer within its
    // bounded wait (callers treat that like an empty page).
    virtual QString pageHtml() = 0;
    virtual QString pageText() = 0;
};

} // namespace gridora::web
