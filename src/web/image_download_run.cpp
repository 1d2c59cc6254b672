#include "web/image_download_run.h"

#include "app/file_text_io.h"
#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/workspace.h"
#include "text/string_core.h"
#include "web/file_extensions.h"

#include <QDir>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <chrono>

Q_LOGGING_CATEGORY(lcWeb, "gridora.web")

namespace gridora::web {

namespace {

// Cells reach the table in batches; the status lines are refreshed at most this often.
constexpr int kFlushIntervalMs = 100;
constexpr int kStatusIntervalMs = 100;
constexpr int kWatchIntervalMs = 100;

void noteWait(std::map<std::thread::id, QString>& waits, const QString& what) {
    if (what.isEmpty())
        waits.erase(std::this_thread::get_id());
    else
        waits[std::this_thread::get_id()] = what;
}

// The first wait, and how many more there are.
QString waitsText(const std::map<std::thread::id, QString>& waits) {
    if (waits.empty())
        return {};
    QString text = waits.begin()->second;
    if (waits.size() > 1)
        text += QStringLiteral(" (и ещё загрузок: %1)").arg(waits.size() - 1);
    return text;
}

} // namespace

QString imageDownloadStatusLine(const ImageDownloadCounts& c) {
    QString line = QStringLiteral("строка: %1/%2   скачано: %3   ошибка: %4   взято из cache: %5")
                       .arg(c.lastRowHandedOut)
                       .arg(c.lastRow)
                       .arg(c.downloaded)
                       .arg(c.failed)
                       .arg(c.fromCache);
    if (c.notReEncoded > 0)
        line += QStringLiteral("   не обработано: %1").arg(c.notReEncoded);
    if (c.stopping)
        line += QStringLiteral("   остановка");
    if (!c.downloadWait.isEmpty())
        line += QStringLiteral("   ") + c.downloadWait;
    return line;
}

QString imageDownloadFtpStatusLine(const ImageDownloadCounts& c, bool uploading) {
    if (!uploading)
        return QStringLiteral("ftp   (upload не включен)");
    QString line = QStringLiteral("ftp   uploaded: %1   ошибка: %2").arg(c.uploaded).arg(c.notUploaded);
    if (!c.ftpWait.isEmpty())
        line += QStringLiteral("   ") + c.ftpWait;
    return line;
}

namespace {

// What became of the files of one group of the closing message (a colon and the files follow it).
QString notUploadedHeading(const NotUploadedFile& file) {
    QString error = file.error;
    if (error.endsWith(u'.'))
        error.chop(1);
    switch (file.failure) {
    case FtpUploadFailure::Stopped:
        return QStringLiteral("Загрузка прервана остановкой: сервер не подтвердил получение");
    case FtpUploadFailure::StoppedUnsent:
        return QStringLiteral("Загрузка прервана остановкой до отправки файла");
    case FtpUploadFailure::Unreachable:
        return QStringLiteral("FTP-сервер недоступен: ") + error;
    case FtpUploadFailure::None:
    case FtpUploadFailure::Failed:
        break;
    }
    return error.isEmpty() ? QStringLiteral("Ошибка загрузки") : QStringLiteral("Ошибка загрузки: ") + error;
}

} // namespace

QString notUploadedFilesMessage(const QList<NotUploadedFile>& files) {
    constexpr qsizetype kFilesNamed = 30;
    // Grouped by what became of them: failed uploads by their error; the others by kind only, under the
    // first one's reason (texts of the same failure differ in details such as a time taken).
    const auto sameGroup = [](const NotUploadedFile& a, const NotUploadedFile& b) {
        return a.failure == b.failure && (a.failure != FtpUploadFailure::Failed || a.error == b.error);
    };
    QList<QList<const NotUploadedFile*>> groups;
    for (const NotUploadedFile& file : files) {
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const auto& g) { return sameGroup(*g.front(), file); });
        if (group == groups.end())
            groups.append({&file});
        else
            group->append(&file);
    }
    QString text =
        QStringLiteral("Не загружено на FTP-сервер файлов: %1 (загрузите их заново).").arg(files.size());
    qsizetype named = 0;
    for (const auto& group : groups) {
        if (named == kFilesNamed)
            break;
        text += QStringLiteral("\r\n") + notUploadedHeading(*group.front()) + u':';
        for (const NotUploadedFile* file : group) {
            if (named == kFilesNamed)
                break;
            text += QStringLiteral("\r\n") + file->file;
            ++named;
        }
    }
    if (files.size() > named)
        text += QStringLiteral("\r\n… и ещё %1").arg(files.size() - named);
    return text;
}

ImageDownloadRun::ImageDownloadRun(app::Workspace& workspace, app::Notifier& notifier, QObject* parent)
    : QObject(parent), workspace_(workspace), notifier_(notifier), workspaceAlive_(&workspace) {
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(kFlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &ImageDownloadRun::flushRows);
    statusTimer_.setSingleShot(true);
    statusTimer_.setInterval(kStatusIntervalMs);
    connect(&statusTimer_, &QTimer::timeout, this, &ImageDownloadRun::statusChanged);
    watchTimer_.setInterval(kWatchIntervalMs);
    connect(&watchTimer_, &QTimer::timeout, this, &ImageDownloadRun::watchTab);
}

void ImageDownloadRun::watchTab() {
    // A stop asked for the tab (the program is closing) breaks the transfers off at once, so that the
    // tab is let go without waiting for slow servers; the rows done so far are written.
    if (guard_ && *guard_ && guard_->interrupted()) {
        stop_ = true;
        abort_ = true;
    }
}

ImageDownloadRun::~ImageDownloadRun() {
    abort();
}

bool ImageDownloadRun::start(int slot, const ImageDownloadSettings& settings, const FtpSettings& ftp,
                             const ImageProcessingSettings& processing) {
    if (running() || !workspace_.isAlive(slot))
        return false;
    joinWorkers();
    app::BusyGuard guard = workspace_.tryMarkBusy(slot);
    if (!guard) {
        notifier_.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return false;
    }
    const ImageDownloadRunSettings runSettings = makeImageDownloadRunSettings(settings, ftp, processing);
    if (!runSettings.saveFolder.isEmpty())
        app::CreatePath(runSettings.saveFolder);
    // Every file of the run is made from the save folder opened here, never through a link put in its way.
    auto saveFolder = std::make_shared<const app::FolderHandle>(runSettings.saveFolder);
    if (runSettings.saveFolder.isEmpty() || !saveFolder->isOpen()) {
        notifier_.show(QStringLiteral("Программа не может создать папку ") +
                           QDir::toNativeSeparators(runSettings.saveFolder) + u'!',
                       app::MessageKind::Error);
        return false;
    }
    slot_ = slot;
    settings_ = runSettings;
    workspace_.takeSnapshot(slot);
    source_ = workspace_.sheet(slot).grid();
    guard_ = std::make_unique<app::BusyGuard>(std::move(guard));
    {
        std::lock_guard failuresGuard(failuresLock_);
        failures_.clear();
        notUploadedFiles_.clear();
    }
    {
        std::lock_guard waitsGuard(waitsLock_);
        ftpWaits_.clear();
        downloadWaits_.clear();
    }
    fetches_.clear();
    stop_ = false;
    abort_ = false;
    lastHanded_ = 0;
    downloaded_ = failed_ = fromCache_ = uploaded_ = notUploaded_ = notReEncoded_ = 0;
    currentIndex_ = settings.startRow;
    maximalIndex_ = app::GETLastCellInSGColumn(source_, settings_.urlColumn);
    LoadF78LLDataArray(cache_, settings.cacheFile, settings.saveCache && settings_.useCache);
    cacheFile_ = settings.cacheFile;
    saveCache_ = settings.saveCache && settings_.useCache;
    folders_.clear();
    names_.clear();
    reserved_.clear();
    placed_.clear();
    saveFolder_ = std::move(saveFolder);
    // The per-folder limit numbers the save folder itself beside it ("Images_2/"), in the folder above.
    folderAbove_.reset();
    if (settings_.imagesPerFolder > 0)
        folderAbove_ = std::make_shared<const app::FolderHandle>(parentFolder(settings_.saveFolder));
    pendingRows_.clear();
    accepting_ = true;

    // Stop breaks downloads and uploads off at once: a server that does not answer would otherwise hold the
    // run for all its attempts and their waits.
    downloadOptions.abort = &stop_;
    downloadOptions.imagesOnly = true;
    ftpOptions.abort = &stop_;
    ftpOptions.breakOff = &abort_;
    const int count = std::clamp(settings.threadCount, kImageDownloadThreadsMin, kImageDownloadThreadsMax);
    activeWorkers_ = count;
    workers_.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        workers_.emplace_back([this] { workerLoop(); });
    watchTimer_.start();
    emit statusChanged();
    return true;
}

void ImageDownloadRun::stop() {
    stop_ = true;
}

void ImageDownloadRun::abort() {
    stop_ = true;
    abort_ = true;
    joinWorkers();
    // Nothing more reaches the table: the program may be closing, and the table with it.
    activeWorkers_ = 0;
    accepting_ = false;
    pendingRows_.clear();
    flushTimer_.stop();
    statusTimer_.stop();
    watchTimer_.stop();
    releaseTab();
}

void ImageDownloadRun::releaseTab() {
    if (!guard_)
        return;
    // Letting the tab go needs the workspace. When it is gone already (the main window is being taken
    // down with the run still going), the guard has nothing left to release and is dropped unreleased.
    if (workspaceAlive_)
        guard_.reset();
    else
        (void)guard_.release();
}

void ImageDownloadRun::joinWorkers() {
    for (std::thread& t : workers_)
        if (t.joinable())
            t.join();
    workers_.clear();
}

ImageDownloadCounts ImageDownloadRun::counts() const {
    ImageDownloadCounts c;
    c.lastRowHandedOut = lastHanded_;
    c.lastRow = maximalIndex_;
    c.downloaded = downloaded_;
    c.failed = failed_;
    c.fromCache = fromCache_;
    c.uploaded = uploaded_;
    c.notUploaded = notUploaded_;
    c.notReEncoded = notReEncoded_;
    c.stopping = stop_ && activeWorkers_ > 0;
    std::lock_guard guard(waitsLock_);
    c.ftpWait = waitsText(ftpWaits_);
    c.downloadWait = waitsText(downloadWaits_);
    return c;
}

QString ImageDownloadRun::failedUrls() const {
    std::lock_guard guard(failuresLock_);
    return failures_;
}

QList<NotUploadedFile> ImageDownloadRun::notUploadedFiles() const {
    std::lock_guard guard(failuresLock_);
    return notUploadedFiles_;
}

void ImageDownloadRun::settleFetch(int cacheIndex, FetchOutcome outcome) {
    const auto it = fetches_.find(cacheIndex);
    if (it == fetches_.end() || it->second != FetchOutcome::Pending)
        return;
    it->second = outcome;
    settled_.notify_all();
}

ImageDownloadRun::FetchOutcome ImageDownloadRun::fetchOutcome(int cacheIndex) {
    std::unique_lock guard(lock_);
    for (;;) {
        const auto it = fetches_.find(cacheIndex);
        if (it == fetches_.end())
            return FetchOutcome::Saved; // a file an earlier run saved
        if (it->second != FetchOutcome::Pending)
            return it->second;
        if (abort_)
            return FetchOutcome::BrokenOff;
        // Rows only wait for rows planned before them, so the wait always ends; the time-out only looks
        // for an abort.
        settled_.wait_for(guard, std::chrono::milliseconds(100));
    }
}

void ImageDownloadRun::workerLoop() {
    try {
        DownloadPlanner planner{settings_,   cache_,       folders_,   names_,
                                saveFolder_, folderAbove_, &reserved_, &placed_};
        for (;;) {
            int row = 0;
            QList<ImageCellEntry> entries;
            QList<PlannedImage> plan;
            {
                std::lock_guard guard(lock_);
                if (maximalIndex_ < currentIndex_ || stop_)
                    break;
                row = currentIndex_++;
                lastHanded_ = row;
                const QString urlCell = source_.cellAtColRow(settings_.urlColumn, row);
                const QString nameText = settings_.namesColumn > 0
                                             ? rowNameText(source_.cellAtColRow(settings_.namesColumn, row))
                                             : QString();
                const QString rowFolder = rowFolderOf(source_, row, settings_);
                // References written by an earlier run (a run again after a stop) and other local references
                // stay as they stand; only the fresh web addresses are fetched and replaced.
                entries = imageCellEntries(urlCell, settings_, rowFolder);
                QStringList urls;
                for (const ImageCellEntry& entry : entries)
                    if (!entry.url.isEmpty())
                        urls.append(entry.url);
                if (!urls.isEmpty())
                    plan = planner.planRow(urls, nameText, rowFolder);
                for (const PlannedImage& item : plan)
                    if (item.download)
                        fetches_[item.cacheIndex] = FetchOutcome::Pending;
            }
            // A cell with no fresh address is not rewritten.
            if (plan.isEmpty())
                continue;
            qsizetype next = 0; // the plan item of the next fresh entry
            // Whatever ends the row (an abort, an error), no other row waits for its downloads for ever, and
            // the empty placeholders of the addresses not reached go.
            const auto settleRest = qScopeGuard([this, &plan, &next] {
                std::lock_guard guard(lock_);
                for (qsizetype i = 0; i < plan.size(); ++i) {
                    const PlannedImage& item = plan.at(i);
                    if (!item.download)
                        continue;
                    settleFetch(item.cacheIndex, FetchOutcome::BrokenOff);
                    if (i >= next && item.reserved)
                        item.folder->removeFile(item.localPath.mid(item.localPath.lastIndexOf(u'/') + 1),
                                                true);
                }
            });
            QString result;
            QSet<int> failedInRow; // an address that failed counts once in a row, however often it stands
            // An address that did not reach a file stays as the cell had it (unless failed ones are removed).
            const auto keepEntry = [&](const ImageCellEntry& entry, bool failed) {
                if (!failed || !settings_.dropFailed)
                    result = text::StrPlusStr(result, settings_.outSeparator, entry.text);
            };
            const auto countFailure = [&](int cacheIndex) {
                if (!failedInRow.contains(cacheIndex)) {
                    failedInRow.insert(cacheIndex);
                    ++failed_;
                }
            };
            for (const ImageCellEntry& entry : entries) {
                if (abort_)
                    break;
                if (entry.url.isEmpty()) {
                    result = text::StrPlusStr(result, settings_.outSeparator, entry.text);
                    continue;
                }
                const PlannedImage& item = plan[next++];
                if (item.download) {
                    bool ok = false;
                    const QString fileName = item.localPath.mid(item.localPath.lastIndexOf(u'/') + 1);
                    // No local path: its folder may not be written (a link, or outside the save folder).
                    for (int attempt = 1; attempt <= 2 && !ok && !stop_ && item.folder; ++attempt) {
                        noteDownloadWait(
                            QStringLiteral("скачивание %1, попытка %2 из 2").arg(item.url).arg(attempt));
                        // Written in the folder opened while planning, never through a link.
                        ok = DownloadFileNEW(item.url, userAgent, *item.folder, item.localPath, 1, QString(),
                                             downloadOptions);
                    }
                    noteDownloadWait({});
                    if (!ok) {
                        std::lock_guard guard(lock_);
                        // Only the empty placeholder this run wrote goes; an image that was there stays.
                        if (item.reserved)
                            item.folder->removeFile(fileName, true);
                        cache_.forget(item.cacheIndex);
                        // A transfer broken off by a stop is no failure: the address stays, uncounted.
                        const bool brokenOff = stop_ || abort_;
                        settleFetch(item.cacheIndex,
                                    brokenOff ? FetchOutcome::BrokenOff : FetchOutcome::Failed);
                        if (abort_)
                            break;
                        if (!brokenOff) {
                            std::lock_guard failuresGuard(failuresLock_);
                            failures_ += item.url + QStringLiteral("\r\n");
                            countFailure(item.cacheIndex);
                        }
                        keepEntry(entry, !brokenOff);
                    } else {
                        const QString ext = GETEXTFromFilePath(item.localPath);
                        if (settings_.recompress && IsItImageExtension(ext)) {
                            bool reEncodeFailed = false;
                            ReCompressDownloadedImage(*item.folder, item.localPath, NormaliseFExtension(ext),
                                                      settings_.processing, nullptr, &reEncodeFailed);
                            if (reEncodeFailed)
                                ++notReEncoded_;
                        }
                        // The file is there: rows waiting for this address may reference it now, and
                        // the status line counts it while its upload goes on.
                        {
                            std::lock_guard guard(lock_);
                            settleFetch(item.cacheIndex, FetchOutcome::Saved);
                        }
                        ++downloaded_;
                        QMetaObject::invokeMethod(this, &ImageDownloadRun::noteStatus, Qt::QueuedConnection);
                        const FtpSettings& ftp = settings_.ftp;
                        if (settings_.upload && !ftp.userName.isEmpty() && !ftp.password.isEmpty() &&
                            !ftp.server.isEmpty()) {
                            bool uploaded = false;
                            FtpUploadFailure failure = FtpUploadFailure::None;
                            FtpUploadOptions options = ftpOptions;
                            options.onActivity = [this](const QString& what) { noteFtpWait(what); };
                            // Read in the folder it was written to, never through a link.
                            options.folder = item.folder.get();
                            const QString message = UPLoadFileToFTP2(
                                item.localPath, ftp.folder, item.reference, ftp.server, ftp.userName,
                                ftp.password, ftp.passiveMode, uploaded, options, &failure);
                            if (uploaded) {
                                ++uploaded_;
                            } else {
                                ++notUploaded_;
                                // A second run sends nothing for a cell that names its file: the run's
                                // closing message is where the user learns what the server lacks.
                                const QString remote =
                                    ftpUploadTarget(item.localPath, ftp.folder, item.reference).path;
                                std::lock_guard failuresGuard(failuresLock_);
                                notUploadedFiles_.append({remote + QStringLiteral(" (") +
                                                              QDir::toNativeSeparators(item.localPath) + u')',
                                                          failure, message});
                            }
                        }
                        result = text::StrPlusStr(result, settings_.outSeparator,
                                                  settings_.referencePrefix + item.reference);
                    }
                } else {
                    // Another row (or this one, earlier) may still be fetching the address: its outcome
                    // decides, so that no cell names a file that was never written.
                    switch (fetchOutcome(item.cacheIndex)) {
                    case FetchOutcome::Saved:
                    case FetchOutcome::Pending:
                        result = text::StrPlusStr(result, settings_.outSeparator,
                                                  settings_.referencePrefix + item.reference);
                        ++fromCache_;
                        break;
                    case FetchOutcome::Failed:
                        countFailure(item.cacheIndex);
                        keepEntry(entry, true);
                        break;
                    case FetchOutcome::BrokenOff:
                        keepEntry(entry, false);
                        break;
                    }
                }
                QMetaObject::invokeMethod(this, &ImageDownloadRun::noteStatus, Qt::QueuedConnection);
            }
            if (abort_)
                break;
            QMetaObject::invokeMethod(
                this, [this, row, result] { acceptRow(row, result); }, Qt::QueuedConnection);
        }
    } catch (const std::exception& e) {
        qCWarning(lcWeb) << "image download worker failed:" << e.what();
    } catch (...) {
        qCWarning(lcWeb) << "image download worker failed";
    }
    noteDownloadWait({});
    QMetaObject::invokeMethod(this, &ImageDownloadRun::workerEnded, Qt::QueuedConnection);
}

void ImageDownloadRun::noteStatus() {
    if (!statusTimer_.isActive())
        statusTimer_.start();
}

void ImageDownloadRun::noteFtpWait(const QString& what) {
    {
        std::lock_guard guard(waitsLock_);
        noteWait(ftpWaits_, what);
    }
    QMetaObject::invokeMethod(this, &ImageDownloadRun::noteStatus, Qt::QueuedConnection);
}

void ImageDownloadRun::noteDownloadWait(const QString& what) {
    {
        std::lock_guard guard(waitsLock_);
        noteWait(downloadWaits_, what);
    }
    QMetaObject::invokeMethod(this, &ImageDownloadRun::noteStatus, Qt::QueuedConnection);
}

void ImageDownloadRun::acceptRow(int row, const QString& text) {
    if (!accepting_)
        return;
    pendingRows_.append({row, text});
    if (!flushTimer_.isActive())
        flushTimer_.start();
}

void ImageDownloadRun::flushRows() {
    flushTimer_.stop();
    if (!guard_ || !*guard_) {
        pendingRows_.clear();
        return;
    }
    // Asked to stop (the program is closing), or the table changed under the run: no new rows are
    // handed out, and references worked out from a table that is no longer there are not written.
    if (guard_->interrupted())
        stop();
    if (guard_->tableChangedElsewhere()) {
        pendingRows_.clear();
        return;
    }
    if (pendingRows_.isEmpty())
        return;
    const QList<RowResult> rows = std::exchange(pendingRows_, {});
    int firstRow = rows.front().row;
    int lastRow = firstRow;
    for (const RowResult& r : rows) {
        firstRow = std::min(firstRow, r.row);
        lastRow = std::max(lastRow, r.row);
    }
    const int column = settings_.urlColumn;
    guard_->editTable(
        app::TableExtent::block(column, firstRow, column, lastRow),
        [&rows, column](app::Grid& grid) {
            bool changed = false;
            for (const RowResult& r : rows)
                if (grid.cellAtColRow(column, r.row) != r.text)
                    changed = grid.setCellAtColRow(column, r.row, r.text) || changed;
            return changed;
        },
        app::SnapshotPolicy::Keep);
}

void ImageDownloadRun::workerEnded() {
    if (activeWorkers_ <= 0 || --activeWorkers_ > 0)
        return;
    joinWorkers();
    flushRows();
    accepting_ = false;
    releaseTab();
    if (saveCache_ && !SaveF78LLDataArray(cache_, cacheFile_, true))
        qCWarning(lcWeb) << "image cache file not written:" << cacheFile_;
    cache_.clear();
    fetches_.clear();
    folders_.clear();
    names_.clear();
    reserved_.clear();
    placed_.clear();
    saveFolder_.reset();
    folderAbove_.reset();
    statusTimer_.stop();
    watchTimer_.stop();
    emit statusChanged();
    emit finished();
    const QList<NotUploadedFile> notUploaded = notUploadedFiles();
    if (!notUploaded.isEmpty())
        notifier_.show(notUploadedFilesMessage(notUploaded), app::MessageKind::Warning);
}

} // namespace gridora::web
