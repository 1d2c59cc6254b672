#pragma once

#include "app/folder_handle.h"
#include "web/curl_client.h"

#include <QString>

namespace gridora::web {

// The browser user-agent text sent with every image download.
inline const QString t_ActualUserAgent =
    QStringLiteral("Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:81.0) Gecko/20100101 Firefox/81.0");

// How a download behaves beyond its address: limits of the connection, a flag that breaks it off, and
// the pause between attempts.
struct DownloadOptions {
    TransferLimits limits;
    const std::atomic_bool* abort = nullptr;
    int retryPauseMs = 500;
    // Only a body whose bytes are an image of a known format counts (isImageData); any other answer
    // fails the attempt and leaves Path as it was.
    bool imagesOnly = false;
    // The name must still be free when the download is put in place (a name taken meanwhile fails it);
    // without, the file of that name (the placeholder reserved for it) is replaced.
    bool newName = false;
    // When given, the bytes of the file put in place (up to keptBytesMax; a bigger file leaves it empty),
    // so that the caller judges what it wrote without opening it again.
    QByteArray* keptBytes = nullptr;
    qint64 keptBytesMax = qint64(256) << 20;
    // When given, why a download failed to be written (in Russian, naming the file); left as it was
    // otherwise.
    QString* writeError = nullptr;
};

// Downloads one address into the file Path, with up to ReTryCOUNT attempts (at least one) 500 ms apart.
// The address is prepared by prepareDownloadURL. Only an answer of 200 (or a final 302) with a complete,
// non-empty body counts; the body goes to a temporary file that replaces Path only then, so a failed
// download leaves whatever Path held before untouched. A missing folder of Path fails the attempt.
// Path lies below the open folder `folder` (its path, the folders below it, the file name): the folders are
// entered from it a step at a time and the file is put in place there (app::FolderFile), never through a
// link; a Path elsewhere, or a link met on the way, fails the download and nothing is written.
// ProxyString is "host:port" with optional credentials ending in "@"; empty for a direct connection.
bool DownloadFileNEW(const QString& URL, const QString& UserAgent, const app::FolderHandle& folder,
                     const QString& Path, int ReTryCOUNT, const QString& ProxyString,
                     const DownloadOptions& options = {});

// Sleeps `ms` milliseconds in steps of 10 ms, returning early once `abort` is set.
void sleepInSteps(int ms, const std::atomic_bool* abort = nullptr);

} // namespace gridora::web
