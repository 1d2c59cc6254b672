#include "web/download_file.h"

#include "app/safe_save.h"
#include "web/image_bytes.h"
#include "web/url_functions.h"
#include "web/web_log.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace gridora::web {

namespace {

bool acceptedStatus(long status) {
    return status == 200 || status == 302;
}

// Where an attempt writes: the program's safe save beside the path, or, confined to an open folder, a file
// put in place there (never through a link).
class AttemptFile {
public:
    AttemptFile(const QString& path, const app::FolderHandle* folder, const QString& name, bool newName)
        : newName_(newName) {
        if (folder)
            confined_.emplace(*folder, name);
        else
            plain_.emplace(path);
    }
    bool begin() { return confined_ ? confined_->begin() : plain_->begin(); }
    bool writeAll(QByteArrayView bytes) {
        return confined_ ? confined_->writeAll(bytes) : plain_->writeAll(bytes);
    }
    bool commit() {
        if (!confined_)
            return plain_->commit();
        return confined_->commit(newName_ ? app::FolderFile::Put::NewName : app::FolderFile::Put::Replace);
    }
    void cancel() { confined_ ? confined_->cancel() : plain_->cancel(); }
    QString errorText() const { return confined_ ? confined_->errorText() : plain_->errorText(); }

private:
    std::optional<app::SafeSaveFile> plain_;
    std::optional<app::FolderFile> confined_;
    bool newName_ = false;
};

// One attempt: the body streams into a temporary file, which takes the file's place only at the end, when
// the body was complete and not empty.
bool downloadOnce(const QByteArray& url, const HttpGetOptions& http, AttemptFile& file, bool imagesOnly) {
    bool opened = false;
    bool writeFailed = false;
    QByteArray head; // the first bytes of the body, for telling an image from an error page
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

bool DownloadFileNEW(const QString& URL, const QString& UserAgent, const QString& Path, int ReTryCOUNT,
                     const QString& ProxyString, const DownloadOptions& options) {
    const QByteArray url = encodeUrlForRequest(prepareDownloadURL(URL));
    HttpGetOptions http;
    http.userAgent = UserAgent;
    if (!ProxyString.trimmed().isEmpty())
        http.proxy = GetProxyIP(ProxyString) + u':' + QString::number(GetProxyPort(ProxyString));
    http.limits = options.limits;
    http.abort = options.abort;
    // Confined: the folders below the open folder and the file's name.
    const QString path = QDir::fromNativeSeparators(Path);
    QString below;
    QString name;
    if (options.folder) {
        if (!path.startsWith(options.folder->path())) {
            noteWriteError(options, app::linkRaceMessage(Path));
            return false;
        }
        below = path.mid(options.folder->path().size());
        name = below.mid(below.lastIndexOf(u'/') + 1);
        below.chop(name.size());
    }
    for (int attempt = 1;; ++attempt) {
        if (options.abort && options.abort->load())
            return false;
        // The file's folder is entered anew for each attempt and stays the one entered while it lasts.
        app::FolderHandle entered;
        const app::FolderHandle* folder = options.folder;
        if (folder && !below.isEmpty()) {
            entered = folder->folder(below, false);
            folder = &entered;
        }
        if (folder && !folder->isOpen()) {
            noteWriteError(options, app::linkRaceMessage(Path));
            return false;
        }
        AttemptFile file(Path, folder, name, options.newName);
        if (downloadOnce(url, http, file, options.imagesOnly))
            return true;
        if (folder && !file.errorText().isEmpty())
            noteWriteError(options, file.errorText());
        if (attempt >= ReTryCOUNT)
            return false;
        sleepInSteps(options.retryPauseMs, options.abort);
    }
}

} // namespace gridora::web
