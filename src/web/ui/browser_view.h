#pragma once

#include "web/page_browser.h"

#include <QMetaObject>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace gridora::web::ui {

// The browser control of the web windows (the page preview, the image picker) as those windows see it.
// Its implementation on Qt WebEngine lives in the web-windows library, which the program loads only when
// the first such window opens (see web_windows_loader.h), so the windows reach it through this interface
// alone.
class BrowserView : public PageBrowser {
public:
    // The control itself, for the window's layout.
    virtual QWidget* widget() = 0;

    // Calls `f` whenever a page starts or finishes loading, or a search of the page ends, for as long as
    // `context` lives.
    virtual QMetaObject::Connection onLoadStarted(QObject* context, std::function<void()> f) = 0;
    virtual QMetaObject::Connection onLoadFinished(QObject* context, std::function<void(bool ok)> f) = 0;
    virtual QMetaObject::Connection onFindFinished(QObject* context,
                                                   std::function<void(int matches, int active)> f) = 0;

    // Selects the whole page and copies it to the clipboard.
    virtual void copyWholePage() = 0;

    // A tool that takes the page's context menu (right click): gets whether Ctrl was held and returns true
    // when it took the click, so that no menu shows. Without one, the browser's own menu shows.
    using ContextMenuTaker = std::function<bool(bool withCtrl)>;
    virtual void setContextMenuTaker(ContextMenuTaker taker) = 0;

    // Who shows the dialogs of a page's own scripts that no tool takes: a message (with Cancel beside OK
    // for a question; true for OK), and a question for a line of text (nothing when cancelled). Set by
    // createBrowserView to the program's own boxes, which belong to the window of the control.
    struct PageDialogs {
        std::function<bool(const QString& text, bool question)> message;
        std::function<std::optional<QString>(const QString& text, const QString& value)> askText;
    };
    virtual void setPageDialogs(PageDialogs dialogs) = 0;
};

// The one entry of the web-windows library: makes a browser control that keeps its cookies and cache under
// `storageFolder`, as a child of `parent`.
using BrowserViewFactory = BrowserView* (*)(const QString& storageFolder, QWidget* parent);
inline constexpr char kBrowserViewFactorySymbol[] = "gridoraCreateBrowserView";

} // namespace gridora::web::ui
