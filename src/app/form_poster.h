#pragma once

#include "text/form_request.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

namespace gridora::app {

// One form request as a tool hands it to the HTTP client (web::curlFormPoster in the program, a loopback
// server or a fake in tests).
struct FormPostCall {
    QByteArray url;
    text::FormRequest request;
    QString userAgent;
    int connectTimeoutMs = 15000;
    int totalTimeoutMs = 60000;
    const std::atomic_bool* stop = nullptr; // breaks the request off when set
};

// What one request brought: `ok` when a response arrived with a status below 400; else `error` says why.
struct FormPostAnswer {
    bool ok = false;
    QByteArray body;
    QString error;
};

// Sends one request and waits for its answer; called from any thread.
using FormPoster = std::function<FormPostAnswer(const FormPostCall&)>;

} // namespace gridora::app
