#include "app/http_get.h"

#include "app/curl_error_text.h"

#include <curl/curl.h>

#include <mutex>

namespace gridora::app {

namespace {

struct Sink {
    QByteArray body;
    qsizetype maxBytes = 0;
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->body.size() + qsizetype(n) > sink->maxBytes)
        return 0; // makes curl fail the transfer
    sink->body.append(data, qsizetype(n));
    return n;
}

} // namespace

HttpGetResult httpGet(const QUrl& url, int timeoutMs, qsizetype maxBytes) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    HttpGetResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = curlErrorText(CURLE_FAILED_INIT);
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    Sink sink;
    sink.maxBytes = maxBytes;
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    result.status = int(status);
    if (code != CURLE_OK) {
        result.error = curlErrorText(int(code), QString::fromUtf8(errorBuffer));
        return result;
    }
    result.ok = status >= 200 && status < 300;
    if (!result.ok)
        result.error = QStringLiteral("HTTP %1").arg(status);
    result.body = std::move(sink.body);
    return result;
}

} // namespace gridora::app
