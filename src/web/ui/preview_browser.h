#pragma once

#include "web/ui/browser_view.h"

#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

class QWebEngineProfile;

namespace gridora::web::ui {

class GeneratedPages;

// The preview's browser profile, one for the program run: the program's user agent, cookies kept on
// disk (session cookies too) under `storageFolder`, and the handler of the generated documents. The
// folder is taken from the first call.
QWebEngineProfile& previewProfile(const QString& storageFolder);
GeneratedPages& generatedPages(QWebEngineProfile& profile);

// The page of the preview: refuses pop-ups, continues past certificate errors, and hands every
// JavaScript dialog to the preview's bridge first; a dialog the bridge does not take is one of the
// program's boxes (see setPageDialogs), never the browser's own; without them it is answered Cancel. The
// browser's own question before a page is left, and a page's file field, are the program's Russian
// dialogs too.
class PreviewPage final : public QWebEnginePage {
    Q_OBJECT
public:
    PreviewPage(QWebEngineProfile& profile, GeneratedPages& pages, QObject* parent);

    void setEvents(PageBrowser::Events events) { events_ = std::move(events); }
    // Who shows the dialogs the bridge does not take in a test (it records them); it comes before the
    // program's boxes.
    void setPlainDialog(std::function<void(const QString& text)> show) { plainDialog_ = std::move(show); }
    // Who shows the dialogs the bridge does not take in the program (see BrowserView::setPageDialogs).
    void setPageDialogs(BrowserView::PageDialogs dialogs) { dialogs_ = std::move(dialogs); }
    // The question "leave this page?" the browser itself asks, in its English, before a page that asks for
    // it is left; the program asks it in Russian.
    static bool isLeaveQuestion(const QString& msg);
    static const QString kLeaveQuestion;
    // The caption of the program's file dialog a page's file field opens (the browser's own is English).
    static QString fileChoiceCaption(FileSelectionMode mode);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    bool takenByBridge(const QUrl& securityOrigin, const QString& msg);

    GeneratedPages& pages_;
    PageBrowser::Events events_;
    std::function<void(const QString&)> plainDialog_;
    BrowserView::PageDialogs dialogs_;
};

// The browser control of the web windows on Qt WebEngine (in the web-windows library).
class PreviewBrowser final : public QWebEngineView, public BrowserView {
    Q_OBJECT
public:
    PreviewBrowser(const QString& storageFolder, QWidget* parent = nullptr);
    ~PreviewBrowser() override;

    PreviewPage& previewPage() { return *page_; }
    // The control behind a window's browser (for the tests, which link the library).
    static PreviewBrowser& of(BrowserView& view) { return static_cast<PreviewBrowser&>(view); }

    void setEvents(Events events) override { page_->setEvents(std::move(events)); }
    void load(const QUrl& url) override;
    void showDocument(const QString& html, DocumentOrigin origin) override;
    void stop() override;
    void back() override;
    void forward() override;
    void reload() override;
    QUrl url() const override;
    void runScript(const QString& script) override;
    QPoint cursorPosition() const override;
    void find(const QString& text, bool backward) override;
    void stopFinding() override;
    void deleteAllCookies() override;
    QString pageHtml() override;
    QString pageText() override;

    QWidget* widget() override { return this; }
    QMetaObject::Connection onLoadStarted(QObject* context, std::function<void()> f) override;
    QMetaObject::Connection onLoadFinished(QObject* context, std::function<void(bool ok)> f) override;
    QMetaObject::Connection onFindFinished(QObject* context,
                                           std::function<void(int matches, int active)> f) override;
    void copyWholePage() override;
    void setContextMenuTaker(ContextMenuTaker taker) override { contextMenuTaker_ = std::move(taker); }
    void setPageDialogs(PageDialogs dialogs) override { page_->setPageDialogs(std::move(dialogs)); }

    // How long pageHtml and pageText wait for the browser's answer.
    static constexpr int kPageTextWaitMs = 10'000;

signals:
    // A search of the page finished: how many matches it has and which one is selected (1-based).
    void findFinished(int matches, int active);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString waitForPageText(bool html);
    void allowRemoteContent(bool allow);

    ContextMenuTaker contextMenuTaker_;
    QWebEngineProfile& profile_;
    PreviewPage* page_;
};

} // namespace gridora::web::ui
