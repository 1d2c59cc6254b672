#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace gridora::app {

struct HttpGetResult {
    bool ok = false; // a response with a 2xx status arrived in time
    int status = 0;  // the HTTP status, 0 when none arrived
    QByteArray body;
    QString error; // why it failed
};

// One blocking HTTP(S) GET through libcurl, following redirects, ending after `timeoutMs` whatever the
// server does; the body is kept up to `maxBytes` (a longer answer fails). Safe to call from any thread.
HttpGetResult httpGet(const QUrl& url, int timeoutMs, qsizetype maxBytes = 1 << 20);

} // namespace gridora::app
