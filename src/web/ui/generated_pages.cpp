#include "web/ui/generated_pages.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace gridora::web::ui {

namespace {
const QString kProgramHostPrefix = QStringLiteral("program-");
const QString kCellHostPrefix = QStringLiteral("cell-");
} // namespace

void registerGeneratedPageScheme() {
    if (QWebEngineUrlScheme::schemeByName(kGeneratedPageScheme).name() == kGeneratedPageScheme)
        return;
    QWebEngineUrlScheme scheme(kGeneratedPageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Local, so that web pages cannot reach the documents. Whether a document may load web content is the
    // page's setting (PreviewBrowser allows it for the program's own pages only).
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl GeneratedPages::add(const QString& html, DocumentOrigin origin) {
    const QString host = (origin == DocumentOrigin::ProgramPage ? kProgramHostPrefix : kCellHostPrefix) +
                         QString::number(++next_);
    documents_.insert(host, html.toUtf8());
    order_.append(host);
    while (order_.size() > kKeptDocuments)
        documents_.remove(order_.takeFirst());
    QUrl url;
    url.setScheme(QString::fromLatin1(kGeneratedPageScheme));
    url.setHost(host);
    url.setPath(QStringLiteral("/"));
    return url;
}

bool GeneratedPages::isProgramPage(const QUrl& origin) const {
    return origin.scheme() == QLatin1String(kGeneratedPageScheme) &&
           origin.host().startsWith(kProgramHostPrefix) && documents_.contains(origin.host());
}

void GeneratedPages::requestStarted(QWebEngineUrlRequestJob* job) {
    const auto found = documents_.constFind(job->requestUrl().host());
    if (found == documents_.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(found.value());
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
}

} // namespace gridora::web::ui
