/*
 * Answers page requests that arrive as text lines on a local socket, with a numbered file in the
 * data folder carrying both the request and the answer. Control runs from readLines to load,
 * through the page's loadFinished signal to afterLoad, and ends in finish, which writes the file
 * before it reports the slot. slot_ marks the request in work, and request_ ties the browser's
 * asynchronous callbacks to it. Failures take the same way out with an empty page, so the other
 * side still gets its line.
 */
#include "web/pagehost/page_host_session.h"

#include "app/safe_save.h"
#include "text/exception_text.h"
#include "web/page_host_protocol.h"
#include "web/url_functions.h"
#include "web/web_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace gridora::web::pagehost {

// The signals are connected before start() opens the socket, so nothing that comes right after the
// connection is missed.
PageHostSession::PageHostSession(QString serverName, QString token, QString dataFolder, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)), token_(std::move(token)),
      dataFolder_(std::move(dataFolder)) {
    // A profile of its own that keeps nothing on disk: several browsers run side by side.
    profile_ = new QWebEngineProfile(this);
    page_ = new QWebEnginePage(profile_, this);
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    connect(page_, &QWebEnginePage::loadFinished, this, &PageHostSession::afterLoad);
    connect(&socket_, &QLocalSocket::readyRead, this, &PageHostSession::readLines);
    connect(&socket_, &QLocalSocket::disconnected, qApp, &QCoreApplication::quit);
    // This exit code counts once the event loop runs; before that, exit() does nothing, and a
    // failed connection is reported by the result of start().
    connect(&socket_, &QLocalSocket::errorOccurred, this,
            [](QLocalSocket::LocalSocketError) { QCoreApplication::exit(2); });
}

// QObject deletes children in the order they were made, which would take the profile first, and
// WebEngine requires a profile to outlive its pages.
PageHostSession::~PageHostSession() {
    // The page goes before its profile.
    delete page_;
}

// Blocks for up to 10 seconds while connecting. The greeting is one line of three words: the hello
// word, the token and this process's id.
bool PageHostSession::start() {
    socket_.connectToServer(serverName_);
    if (!socket_.waitForConnected(10000))
        return false;
    socket_.write(QByteArray(kPageHostHello) + ' ' + token_.toLatin1() + ' ' +
                  QByteArray::number(QCoreApplication::applicationPid()) + '\n');
    // The event loop is not running yet, so the greeting is pushed out here instead of waiting for
    // it.
    socket_.flush();
    return true;
}

// One readyRead may bring several lines or part of one. The loop takes whole lines, and an
// unfinished one stays in the socket until its end arrives.
void PageHostSession::readLines() {
    while (socket_.canReadLine()) {
        const QList<QByteArray> words = socket_.readLine().trimmed().split(' ');
        if (words.value(0) == kPageHostQuit) {
            QCoreApplication::quit();
            return;
        }
        bool number = false;
        const int slot = words.value(1).toInt(&number);
        // value(1) is empty when the word is missing, so toInt fails and the line is ignored. A
        // load that comes while another slot is out is dropped too, without an answer.
        if (words.value(0) == kPageHostLoad && number && slot_ < 0)
            load(slot);
    }
}

void PageHostSession::load(int slot) {
    // Set before anything can fail, because finish() takes the slot to answer from here.
    slot_ = slot;
    ++request_;
    try {
        QFile file(QDir(dataFolder_).filePath(QString::number(slot)));
        if (!file.open(QIODevice::ReadOnly)) {
            finish(QString());
            return;
        }
        QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        const PageHostRequestFields fields = ParsePageHostRequest(QString::fromUtf8(bytes));
        // Cleared so that a request without a script, or with one that cannot be opened, does not
        // run the script of the request before it.
        script_.clear();
        if (!fields.project.isEmpty()) {
            QFile scriptFile(fields.project);
            if (scriptFile.open(QIODevice::ReadOnly))
                script_ = FillCddataIntoScript(QString::fromUtf8(scriptFile.readAll()), fields.cddata);
        }
        // The agent belongs to the profile and stays in force for later requests until one names
        // another.
        if (!fields.userAgent.isEmpty())
            profile_->setHttpUserAgent(fields.userAgent);
        // Only web pages: a request naming a local file or a script address loads nothing.
        const QUrl url = webPageUrl(fields.url);
        for (const QString& pair : fields.cookies.split(u';', Qt::SkipEmptyParts)) {
            // Only the first "=" divides name from value: "a=1; b=2=3" gives a with "1" and b with
            // "2=3". A pair without "=" or without a name is skipped.
            const qsizetype eq = pair.indexOf(u'=');
            if (eq <= 0)
                continue;
            QNetworkCookie cookie(pair.left(eq).trimmed().toUtf8(), pair.mid(eq + 1).trimmed().toUtf8());
            profile_->cookieStore()->setCookie(cookie, url);
        }
        if (!url.isValid()) {
            finish(QString());
            return;
        }
        page_->load(url);
    } catch (...) {
        qCWarning(webLog) << "page host request failed:" << text::currentExceptionText();
        finish(QString());
    }
}

// Reading the page takes up to two asynchronous steps, the script and then toHtml. Both compare
// the request number, so a callback of request 5 that arrives when request 6 is out does nothing.
void PageHostSession::afterLoad(bool ok) {
    if (slot_ < 0)
        return; // a navigation of the page itself after the answer
    if (!ok) {
        finish(QString());
        return;
    }
    const quint64 request = request_;
    auto readHtml = [this, request] {
        if (request != request_ || slot_ < 0)
            return;
        page_->toHtml([this, request](const QString& html) {
            // slot_ is tested as well because a page that navigates itself can finish loading
            // twice within one request; the first answer sets slot_ to -1 and the second is
            // ignored.
            if (request == request_ && slot_ >= 0)
                finish(html);
        });
    };
    if (script_.isEmpty())
        readHtml();
    else
        page_->runJavaScript(script_, [readHtml](const QVariant&) { readHtml(); });
}

// Frees the slot first, so the next load line can be accepted. The file is written before the done
// line, since the reader may open it as soon as that line arrives. An empty page leaves just the
// three bytes of the UTF-8 mark, and a failed save is logged but still reported as done.
void PageHostSession::finish(const QString& html) {
    const int slot = slot_;
    slot_ = -1;
    QString error;
    if (!app::saveFileSafely(QDir(dataFolder_).filePath(QString::number(slot)),
                             QByteArray("\xEF\xBB\xBF") + html.toUtf8(), &error))
        qCWarning(webLog) << "page host answer not written:" << error;
    socket_.write(QByteArray(kPageHostDone) + ' ' + QByteArray::number(slot) + '\n');
    socket_.flush();
}

} // namespace gridora::web::pagehost
