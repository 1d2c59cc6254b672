#include "web/download_file.h"

#include "web/image_bytes.h"
#include "web/url_functions.h"
#include "web/web_log.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <thread>

namespace gridora::web {

namespace {

bool acceptedStatus(long status) {
    return status == 200 || status == 302;
}

// One attempt: the body streams into a temporary file, which takes the file's place only at the end, when
// the body was complete and not empty.
bool downloadOnce(const QByteArray& url, const HttpGetOptions& http, app::FolderFile& file,
                  const DownloadOptions& options) {
    bool opened = false;
    bool writeFailed = false;
    QByteArray head; // the first bytes of the body, for telling an image from an error page
    const bool imagesOnly = options.imagesOnly;
    QByteArray* kept = options.keptBytes;
    if (kept)
        kept->clear();
    bool keptWhole = true;
    const HttpGetResult result = httpGet(url, http, [&](long status, const char* data, qsizetype size) {
        if (!acceptedStatus(status))
            return false;
        if (!opened) {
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
        if (kept && keptWhole) {
            keptWhole = kept->size() + size <= options.keptBytesMax;
            if (keptWhole)
                kept->append(data, size);
            else
                kept->clear();
        }
        return true;
    });
    const bool ok = result.complete && !writeFailed && acceptedStatus(result.status) && result.bytes > 0 &&
                    (!imagesOnly || isImageData(head));
    if (!opened)
        return false;
    if (ok && file.commit(options.newName ? app::FolderFile::Put::NewName : app::FolderFile::Put::Replace))
        return true;
    file.cancel();
    if (kept)
        kept->clear();
    return false;
}

// A download not written: why, for the caller and the log.
void noteWriteError(const DownloadOptions& options, const QString& text) {
    qCWarning(webLog) << "download not written:" << text;
    if (options.writeError)
        *options.writeError = text;
}

} // namespace

void sleepInSteps(int ms, const std::atomic_bool* abort) {
    for (int slept = 0; slept < ms; slept += 10) {
        if (abort && abort->load(std::memory_order_relaxed))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool DownloadFileNEW(const QString& URL, const QString& UserAgent, const app::FolderHandle& folder,
                     const QString& Path, int ReTryCOUNT, const QString& ProxyString,
                     const DownloadOptions& options) {
    const QByteArray url = encodeUrlForRequest(prepareDownloadURL(URL));
    HttpGetOptions http;
    http.userAgent = UserAgent;
    if (!ProxyString.trimmed().isEmpty())
        http.proxy = GetProxyIP(ProxyString) + u':' + QString::number(GetProxyPort(ProxyString));
    http.limits = options.limits;
    http.abort = options.abort;
    // The folders below the open folder and the file's name.
    const QString path = QDir::fromNativeSeparators(Path);
    if (!folder.isOpen() || !path.startsWith(folder.path())) {
        noteWriteError(options, app::linkRaceMessage(Path));
        return false;
    }
    QString below = path.mid(folder.path().size());
    const QString name = below.mid(below.lastIndexOf(u'/') + 1);
    below.chop(name.size());
    for (int attempt = 1;; ++attempt) {
        if (options.abort && options.abort->load())
            return false;
        // The file's folder is entered anew for each attempt and stays the one entered while it lasts.
        const app::FolderHandle entered = folder.folder(below, false);
        if (!entered.isOpen()) {
            noteWriteError(options, app::linkRaceMessage(Path));
            return false;
        }
        app::FolderFile file(entered, name);
        if (downloadOnce(url, http, file, options))
            return true;
        if (!file.errorText().isEmpty())
            noteWriteError(options, file.errorText());
        if (attempt >= ReTryCOUNT)
            return false;
        sleepInSteps(options.retryPauseMs, options.abort);
    }
}

} // namespace gridora::web
