#include "web/download_file.h"

#include "app/safe_save.h"
#include "web/confined_folder.h"
#include "web/image_bytes.h"
#include "web/url_functions.h"
#include "web/web_log.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace gridora::web {

namespace {

bool acceptedStatus(long status) {
    return status == 200 || status == 302;
}

// Whether the download may write `path` (always, unless it is confined to a folder): nothing is written
// through a link or outside the folder.
bool mayWriteConfined(const QString& confineTo, const QString& path) {
    if (confineTo.isEmpty() || ConfinedFolder(confineTo).mayWrite(path))
        return true;
    qCWarning(webLog) << "download not written: outside its folder or through a link:" << path;
    return false;
}

// One attempt: the body streams into the program's safe save (a temporary file beside Path), which
// replaces Path only at the end, when the body was complete and not empty.
bool downloadOnce(const QByteArray& url, const HttpGetOptions& http, const QString& path, bool imagesOnly,
                  const QString& confineTo) {
    app::SafeSaveFile file(path);
    bool opened = false;
    bool writeFailed = false;
    QByteArray head; // the first bytes of the body, for telling an image from an error page
    const HttpGetResult result = httpGet(url, http, [&](long status, const char* data, qsizetype size) {
        if (!acceptedStatus(status))
            return false;
        if (!opened) {
            // Judged again as the file is opened: a link put in its place (or its folder's) while the
            // server was still to answer would otherwise be followed.
            if (!mayWriteConfined(confineTo, path)) {
                writeFailed = true;
                return false;
            }
            if (!file.begin()) {
                writeFailed = true;
                return false;
            }
            opened = true;
        }
        if (imagesOnly && head.size() < kImageSniffBytes)
            head.append(data, std::min(size, kImageSniffBytes - head.size()));
        if (!file.writeAll(QByteArrayView(data, size))) {
            writeFailed = true;
            return false;
        }
        return true;
    });
    const bool ok = result.complete && !writeFailed && acceptedStatus(result.status) && result.bytes > 0 &&
                    (!imagesOnly || isImageData(head));
    if (!opened)
        return false;
    if (!ok) {
        file.cancel();
        return false;
    }
    return file.commit();
}

} // namespace

void sleepInSteps(int ms, const std::atomic_bool* abort) {
    for (int slept = 0; slept < ms; slept += 10) {
        if (abort && abort->load(std::memory_order_relaxed))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool DownloadFileNEW(const QString& URL, const QString& UserAgent, const QString& Path, int ReTryCOUNT,
                     const QString& ProxyString, const DownloadOptions& options) {
    const QByteArray url = encodeUrlForRequest(prepareDownloadURL(URL));
    HttpGetOptions http;
    http.userAgent = UserAgent;
    if (!ProxyString.trimmed().isEmpty())
        http.proxy = GetProxyIP(ProxyString) + u':' + QString::number(GetProxyPort(ProxyString));
    http.limits = options.limits;
    http.abort = options.abort;
    for (int attempt = 1;; ++attempt) {
        if (options.abort && options.abort->load())
            return false;
        if (!mayWriteConfined(options.confineTo, Path))
            return false;
        if (downloadOnce(url, http, Path, options.imagesOnly, options.confineTo))
            return true;
        if (attempt >= ReTryCOUNT)
            return false;
        sleepInSteps(options.retryPauseMs, options.abort);
    }
}

} // namespace gridora::web
