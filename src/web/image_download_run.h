#pragma once

#include "app/grid.h"
#include "app/workspace.h"
#include "web/download_file.h"
#include "web/image_download_plan.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace gridora::app {
class Notifier;
}

namespace gridora::web {

// The figures of a run's status lines.
struct ImageDownloadCounts {
    int lastRowHandedOut = 0;
    int lastRow = 0;
    int downloaded = 0;
    int failed = 0;
    int fromCache = 0;
    int uploaded = 0;
    int notUploaded = 0;
    int notReEncoded = 0;  // downloaded images the re-encoding could not read or write (kept as downloaded)
    QString ftpWait;       // what an upload in progress waits for; empty when none is
    QString downloadWait;  // what a download in progress waits for; empty when none is
    bool stopping = false; // a stop was asked and the workers are ending
};

// "строка: ..." and "ftp ..." lines of the download window; each ends with what a download or an upload in
// progress waits for.
QString imageDownloadStatusLine(const ImageDownloadCounts& counts);
QString imageDownloadFtpStatusLine(const ImageDownloadCounts& counts, bool uploading);

// A file of a run that did not reach the FTP server.
struct NotUploadedFile {
    QString file; // "remote path (local path)"
    FtpUploadFailure failure = FtpUploadFailure::Failed;
    QString error; // the upload's message

    bool operator==(const NotUploadedFile&) const = default;
};

// The warning at the end of a run some of whose files did not reach the FTP server: how many, then the
// files by name, the first ones in the order given, under what became of them: the server could not be
// reached (and why), the stop broke the upload off before the server confirmed the file, or the upload
// failed (and the error).
QString notUploadedFilesMessage(const QList<NotUploadedFile>& files);

// One run of the image download tool over the table of one tab. The run lives on the main thread; its
// workers take rows one at a time under the run's lock, plan their files there (cache, folder counts,
// reserved names), download, re-encode and upload outside it, and hand every row's references back to
// the main thread, which writes them into the URL cells in batches through the table's edit frame (one
// undo snapshot for the whole run). The run holds its tab's busy guard, so only the run changes the table
// meanwhile, and the rows are read from the table as it was at the start.
class ImageDownloadRun final : public QObject {
    Q_OBJECT
public:
    ImageDownloadRun(app::Workspace& workspace, app::Notifier& notifier, QObject* parent = nullptr);
    // Breaks off a run still going and waits for its workers.
    ~ImageDownloadRun() override;

    // Starts a run over the table of `slot`; false (and a message when the tab is busy or the save folder
    // cannot be made) when it did not start. The settings are copied: later changes do not reach this run.
    bool start(int slot, const ImageDownloadSettings& settings, const FtpSettings& ftp,
               const ImageProcessingSettings& processing);
    // Every worker finishes the row in hand and takes no new one; downloads in progress are broken off (their
    // addresses stay in their cells, not counted as failed), and so are uploads still sending; an upload
    // whose every byte went out is counted by the server's answer when it comes within two seconds, and is
    // broken off and counted as not uploaded when it does not.
    void stop();
    // Stops at once: transfers in progress are broken off and nothing more is written into the table;
    // waits for the workers (used when the program closes: it never touches the table).
    void abort();

    bool running() const { return activeWorkers_ > 0; }
    int slot() const { return slot_; }
    ImageDownloadCounts counts() const;
    bool uploading() const { return settings_.upload; }
    // The addresses whose download failed, each followed by CR LF.
    QString failedUrls() const;
    // The files of the run the FTP server did not confirm, in the order their uploads ended.
    QList<NotUploadedFile> notUploadedFiles() const;

    // Limits and pauses of the transfers (tests shorten them).
    DownloadOptions downloadOptions;
    FtpUploadOptions ftpOptions;
    QString userAgent = t_ActualUserAgent;

signals:
    // The counters changed (at most every 100 ms while the run goes on, and once at its end).
    void statusChanged();
    // The last worker ended; the cells are written and the cache file saved.
    void finished();

private:
    struct RowResult {
        int row;
        QString text;
    };
    // What became of an address a worker fetches, for the rows that take it from the cache meanwhile.
    enum class FetchOutcome { Pending, Saved, Failed, BrokenOff };
    void workerLoop();
    // Records the outcome of a planned download and wakes the rows waiting for it (under lock_).
    void settleFetch(int cacheIndex, FetchOutcome outcome);
    // Waits for the outcome of an address planned in this run (Saved for one fetched before it).
    FetchOutcome fetchOutcome(int cacheIndex);
    void acceptRow(int row, const QString& text);
    void flushRows();
    void workerEnded();
    void noteStatus();
    // Keeps what the calling worker's upload or download waits for (empty: it ended) for the status lines.
    void noteFtpWait(const QString& what);
    void noteDownloadWait(const QString& what);
    void joinWorkers();
    void releaseTab();
    void watchTab();

    app::Workspace& workspace_;
    app::Notifier& notifier_;
    QPointer<app::Workspace> workspaceAlive_;
    std::unique_ptr<app::BusyGuard> guard_; // the run's hold on its tab, from the start to the end
    int slot_ = -1;
    app::Grid source_; // the table as it was at the start
    ImageDownloadRunSettings settings_;

    // Shared by the workers under lock_ (never taken by the main thread while workers run).
    std::mutex lock_;
    int currentIndex_ = 0;
    int maximalIndex_ = 0;
    ImageCache cache_;
    QString cacheFile_;
    bool saveCache_ = false;
    NumberedFolders folders_;
    NumberedNameMemory names_;
    QSet<QString> reserved_;     // the placeholders of the run (lower-case paths)
    QHash<int, QString> placed_; // the file each cache entry planned in the run stands for
    std::shared_ptr<const app::FolderHandle>
        saveFolder_; // opened once at the start; every file is made from it
    std::shared_ptr<const app::FolderHandle> folderAbove_;
    std::map<int, FetchOutcome> fetches_; // the downloads planned in this run, by cache index
    std::condition_variable settled_;     // a download of fetches_ ended

    mutable std::mutex failuresLock_;
    QString failures_;
    QList<NotUploadedFile> notUploadedFiles_;
    mutable std::mutex waitsLock_;
    std::map<std::thread::id, QString> ftpWaits_;      // one entry per worker with an upload in progress
    std::map<std::thread::id, QString> downloadWaits_; // one entry per worker with a download in progress

    std::atomic_bool stop_{false};
    std::atomic_bool abort_{false};
    std::atomic_int lastHanded_{0};
    std::atomic_int downloaded_{0};
    std::atomic_int failed_{0};
    std::atomic_int fromCache_{0};
    std::atomic_int uploaded_{0};
    std::atomic_int notUploaded_{0};
    std::atomic_int notReEncoded_{0};

    std::vector<std::thread> workers_;
    int activeWorkers_ = 0;  // main thread only
    bool accepting_ = false; // rows handed back are written (false once the run ended or was broken off)
    QList<RowResult> pendingRows_;
    QTimer flushTimer_;
    QTimer statusTimer_;
    QTimer watchTimer_; // looks for a stop asked for the run's tab
};

} // namespace gridora::web
