#include "web/ui/preview_browser.h"

#include "web/download_file.h"
#include "web/ui/generated_pages.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineFindTextResult>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <memory>
#include <optional>

namespace gridora::web::ui {

namespace {

// The library keeps no link to the program's own libraries: a log category of its own, under the web
// layer's name.
Q_LOGGING_CATEGORY(webLog, "gridora.web")

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

} // namespace

QWebEngineProfile& previewProfile(const QString& storageFolder) {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QStringLiteral("PagePreview"), QCoreApplication::instance());
        const QString folder = QDir(storageFolder).filePath(QStringLiteral("PagePreviewData"));
        profile->setPersistentStoragePath(folder);
        profile->setCachePath(QDir(folder).filePath(QStringLiteral("cache")));
        profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
        profile->setHttpUserAgent(t_ActualUserAgent);
        auto* pages = new GeneratedPages(profile);
        pages->setObjectName(QStringLiteral("generatedPages"));
        profile->installUrlSchemeHandler(kGeneratedPageScheme, pages);
    }
    return *profile;
}

GeneratedPages& generatedPages(QWebEngineProfile& profile) {
    return *profile.findChild<GeneratedPages*>(QStringLiteral("generatedPages"), Qt::FindDirectChildrenOnly);
}

PreviewPage::PreviewPage(QWebEngineProfile& profile, GeneratedPages& pages, QObject* parent)
    : QWebEnginePage(&profile, parent), pages_(pages) {
    settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // A link of a scheme the browser does not know (mailto:, a program's own) would be handed by the browser
    // to the system's opener itself, past the program's one opener and its refusals.
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    connect(this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
        // The preview shows the supplier's page even when its certificate is out of order.
        error.acceptCertificate();
    });
    connect(this, &QWebEnginePage::loadStarted, this, [this] {
        if (events_.navigationStarted)
            events_.navigationStarted();
    });
}

bool PreviewPage::takenByBridge(const QUrl& securityOrigin, const QString& msg) {
    if (!events_.alert)
        return false;
    AlertSource source;
    source.mainPage = sameOrigin(securityOrigin, url());
    source.programPage = source.mainPage && pages_.isProgramPage(securityOrigin);
    return events_.alert(msg, source);
}

void PreviewPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    if (takenByBridge(securityOrigin, msg))
        return;
    if (plainDialog_)
        plainDialog_(msg);
    else if (dialogs_.message)
        dialogs_.message(msg, false);
}

const QString PreviewPage::kLeaveQuestion =
    QStringLiteral("Уйти с этой страницы? Внесённые на ней изменения могут не сохраниться.");

bool PreviewPage::isLeaveQuestion(const QString& msg) {
    static const char* const kBrowsers =
        "Are you sure you want to leave this page? Changes that you made may not be saved.";
    return msg == QLatin1String(kBrowsers) || msg == QCoreApplication::translate("QWebEnginePage", kBrowsers);
}

bool PreviewPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    if (isLeaveQuestion(msg)) {
        // Not the page's text (browsers no longer show a page's own): no script answers it, the user does;
        // nobody to ask leaves the page.
        if (plainDialog_) {
            plainDialog_(kLeaveQuestion);
            return true;
        }
        return !dialogs_.message || dialogs_.message(kLeaveQuestion, true);
    }
    if (takenByBridge(securityOrigin, msg))
        return false;
    if (plainDialog_) {
        plainDialog_(msg);
        return false;
    }
    return dialogs_.message && dialogs_.message(msg, true);
}

bool PreviewPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                   const QString& defaultValue, QString* result) {
    if (takenByBridge(securityOrigin, msg))
        return false;
    if (plainDialog_) {
        plainDialog_(msg);
        return false;
    }
    if (dialogs_.askText) {
        const std::optional<QString> answer = dialogs_.askText(msg, defaultValue);
        if (answer && result)
            *result = *answer;
        return answer.has_value();
    }
    return false;
}

QString PreviewPage::fileChoiceCaption(FileSelectionMode mode) {
    switch (mode) {
    case FileSelectOpenMultiple:
        return QStringLiteral("Выберите файлы, которые просит страница");
    case FileSelectUploadFolder:
        return QStringLiteral("Выберите папку, которую просит страница");
    case FileSelectSave:
        return QStringLiteral("Сохранить файл страницы как");
    case FileSelectOpen:
        break;
    }
    return QStringLiteral("Выберите файл, который просит страница");
}

QStringList PreviewPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                     const QStringList&) {
    const QString caption = fileChoiceCaption(mode);
    if (plainDialog_) {
        plainDialog_(caption);
        return {};
    }
    // The program's dialog, owned by the window of the browser control.
    QWebEngineView* view = QWebEngineView::forPage(this);
    QWidget* owner = view ? view->window() : nullptr;
    const QString start = oldFiles.value(0);
    switch (mode) {
    case FileSelectOpenMultiple:
        return QFileDialog::getOpenFileNames(owner, caption, start);
    case FileSelectUploadFolder: {
        const QString folder = QFileDialog::getExistingDirectory(owner, caption, start);
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    case FileSelectSave: {
        const QString file = QFileDialog::getSaveFileName(owner, caption, start);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
    case FileSelectOpen:
        break;
    }
    const QString file = QFileDialog::getOpenFileName(owner, caption, start);
    return file.isEmpty() ? QStringList() : QStringList{file};
}

QWebEnginePage* PreviewPage::createWindow(WebWindowType) {
    return nullptr; // pop-ups, new tabs and new windows are refused
}

PreviewBrowser::PreviewBrowser(const QString& storageFolder, QWidget* parent)
    : QWebEngineView(parent), profile_(previewProfile(storageFolder)),
      page_(new PreviewPage(profile_, generatedPages(profile_), this)) {
    setPage(page_);
    connect(page_, &QWebEnginePage::findTextFinished, this, [this](const QWebEngineFindTextResult& result) {
        emit findFinished(result.numberOfMatches(), result.activeMatch());
    });
}

PreviewBrowser::~PreviewBrowser() {
    // The page goes before the view that shows it and long before the profile.
    delete page_;
}

void PreviewBrowser::load(const QUrl& url) {
    // Web pages are remote themselves; a local file is kept from the web like a cell's HTML.
    allowRemoteContent(!url.isLocalFile());
    page_->load(url);
}

void PreviewBrowser::showDocument(const QString& html, DocumentOrigin origin) {
    allowRemoteContent(origin == DocumentOrigin::ProgramPage);
    page_->load(generatedPages(profile_).add(html, origin));
}

void PreviewBrowser::allowRemoteContent(bool allow) {
    // The program's own pages (galleries) are local documents that show images from the web. Only they
    // may: a cell's HTML or a local file must not reach out to web addresses.
    // Set only on a change: every change sends the settings to the page's renderer again.
    QWebEngineSettings* settings = page_->settings();
    if (settings->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls) != allow)
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, allow);
}

void PreviewBrowser::stop() {
    page_->triggerAction(QWebEnginePage::Stop);
}
void PreviewBrowser::back() {
    page_->triggerAction(QWebEnginePage::Back);
}
void PreviewBrowser::forward() {
    page_->triggerAction(QWebEnginePage::Forward);
}
void PreviewBrowser::reload() {
    page_->triggerAction(QWebEnginePage::Reload);
}

QUrl PreviewBrowser::url() const {
    return page_->url();
}

void PreviewBrowser::runScript(const QString& script) {
    page_->runJavaScript(script);
}

QPoint PreviewBrowser::cursorPosition() const {
    const QPointF local = mapFromGlobal(QCursor::pos());
    const qreal zoom = page_->zoomFactor() > 0 ? page_->zoomFactor() : 1.0;
    return QPoint(qRound(local.x() / zoom), qRound(local.y() / zoom));
}

void PreviewBrowser::find(const QString& text, bool backward) {
    page_->findText(text, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void PreviewBrowser::contextMenuEvent(QContextMenuEvent* event) {
    // The browser builds this event for a right click in the page without the keys held, so Ctrl is asked of
    // the application too.
    const bool withCtrl = event->modifiers().testFlag(Qt::ControlModifier) ||
                          QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    if (contextMenuTaker_ && contextMenuTaker_(withCtrl)) {
        event->accept();
        return;
    }
    QWebEngineView::contextMenuEvent(event);
}

QMetaObject::Connection PreviewBrowser::onLoadStarted(QObject* context, std::function<void()> f) {
    return connect(this, &QWebEngineView::loadStarted, context, std::move(f));
}

QMetaObject::Connection PreviewBrowser::onLoadFinished(QObject* context, std::function<void(bool)> f) {
    return connect(this, &QWebEngineView::loadFinished, context, std::move(f));
}

QMetaObject::Connection PreviewBrowser::onFindFinished(QObject* context, std::function<void(int, int)> f) {
    return connect(this, &PreviewBrowser::findFinished, context, std::move(f));
}

void PreviewBrowser::copyWholePage() {
    triggerPageAction(QWebEnginePage::SelectAll);
    triggerPageAction(QWebEnginePage::Copy);
}

void PreviewBrowser::stopFinding() {
    page_->findText(QString());
}

void PreviewBrowser::deleteAllCookies() {
    profile_.cookieStore()->deleteAllCookies();
}

QString PreviewBrowser::pageHtml() {
    return waitForPageText(true);
}

QString PreviewBrowser::pageText() {
    return waitForPageText(false);
}

QString PreviewBrowser::waitForPageText(bool html) {
    // The answer may come after the wait gave up: it then lands in the shared state, not on this stack.
    auto answer = std::make_shared<std::optional<QString>>();
    auto loop = std::make_shared<QPointer<QEventLoop>>();
    auto take = [answer, loop](const QString& text) {
        *answer = text;
        if (*loop)
            (*loop)->quit();
    };
    if (html)
        page_->toHtml(take);
    else
        page_->toPlainText(take);
    if (!answer->has_value()) {
        QEventLoop wait;
        *loop = &wait;
        QTimer::singleShot(kPageTextWaitMs, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        *loop = nullptr;
    }
    if (!answer->has_value())
        qCWarning(webLog) << "the page did not give its" << (html ? "HTML" : "text") << "in time";
    return answer->value_or(QString());
}

} // namespace gridora::web::ui
