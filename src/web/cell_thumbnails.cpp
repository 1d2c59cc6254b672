/*
 * Finds the grid cells that hold links, downloads their images and draws small labelled pictures
 * from them. Planning gives each request a number, and the downloader reports each image under
 * that number. Worker threads take requests from one locked queue and post their results to the
 * thread of the ThumbnailDownloads object, where the counters and signals are handled. Every run
 * has its own shared state, so late answers of an earlier run can be recognised and dropped.
 */
#include "web/cell_thumbnails.h"

#include "app/cell_links.h"
#include "app/grid_primitives.h"
#include "text/exception_text.h"
#include "web/curl_client.h"
#include "web/url_functions.h"
#include "web/web_log.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace gridora::web {

namespace {

// The numbers of a list like "2,5-7" between 1 and `maximum`; empty for "0", an empty text or no number.
QList<int> listedNumbers(const QString& text, int maximum) {
    const QString list = text.trimmed();
    if (list.isEmpty() || list == u"0" || maximum < 1)
        return {};
    QList<int> out;
    // The range is checked again here, so the result stays within the grid whatever the parser
    // returns.
    for (int n : app::makeDiapasonValues(list, QStringLiteral(","), QStringLiteral("-"), 1, maximum, true))
        if (n >= 1 && n <= maximum)
            out.append(n);
    return out;
}

} // namespace

std::vector<ThumbnailRequest> planCellThumbnails(const app::Grid& grid,
                                                 const CellThumbnailSettings& settings) {
    int lastRow = 0, lastColumn = 0;
    app::GETLastCell(grid, lastRow, lastColumn);
    QList<int> rows = listedNumbers(settings.rows, lastRow);
    // A list with no usable number means all rows from 2 on: with "0" and a last row of 4, rows 2,
    // 3 and 4 are taken. Row 1 is taken only when listed.
    if (rows.isEmpty())
        for (int r = 2; r <= lastRow; ++r)
            rows.append(r);
    QList<int> columns = listedNumbers(settings.columns, lastColumn);
    const bool explicitColumns = !columns.isEmpty();
    if (!explicitColumns)
        for (int c = 1; c <= lastColumn; ++c)
            columns.append(c);

    std::vector<ThumbnailRequest> requests;
    quint64 id = 0;
    for (int row : rows) {
        for (int col : columns) {
            if (grid.cellIsEmptyAtColRow(col, row))
                continue;
            QString text = grid.cellAtColRow(col, row).trimmed();
            // Only the part before the first comma counts, so a cell with several links yields its
            // first one.
            const qsizetype comma = text.indexOf(u',');
            if (comma >= 0)
                text = text.left(comma).trimmed();
            // In columns the user named, any URL is accepted; when all columns are scanned, only
            // links recognised as images are, so ordinary links are not downloaded. Numbers start
            // at 1 and are used up only by accepted cells, row by row.
            if (explicitColumns ? app::IsURL(text) : app::IsIMGURL(text))
                requests.push_back({++id, col, row, text});
        }
    }
    return requests;
}

// Gives "640 x 480" with spaces, unlike the label painted on the thumbnail.
QString smallImageLine(int width, int height) {
    return QString::number(width) + QStringLiteral(" x ") + QString::number(height);
}

// A null image returns an empty result. Otherwise width and height keep the size of the full
// image, not of the thumbnail, and one side below its minimum is enough to mark it small.
CellThumbnail makeCellThumbnail(const QImage& full, const CellThumbnailSettings& settings) {
    CellThumbnail out;
    if (full.isNull() || full.height() <= 0)
        return out;
    out.width = full.width();
    out.height = full.height();
    out.small = settings.checkSize && (out.width < settings.minWidth || out.height < settings.minHeight);
    // The height is fixed and the width follows: 800x600 at height 100 gives 133x100. A 1x1000
    // image would round to width 0, so each side is held to at least 1.
    const double scale = double(settings.height) / full.height();
    const int w = std::max(1, int(std::lround(full.width() * scale)));
    const int h = std::max(1, int(std::lround(full.height() * scale)));
    out.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    out.image.fill(Qt::transparent);
    QPainter painter(&out.image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, w, h), full);
    const QString label = QString::number(out.width) + u'x' + QString::number(out.height);
    QFont font = painter.font();
    // The label is drawn after scaling at a fixed pixel size, so it does not shrink with the
    // picture.
    font.setPixelSize(12);
    painter.setFont(font);
    const QRect textRect = painter.fontMetrics().boundingRect(label).translated(1, 1);
    const QRect box(1, 1, textRect.width() + 2, painter.fontMetrics().height());
    painter.fillRect(box, out.small ? QColor(255, 0, 0) : QColor(0, 255, 0));
    painter.setPen(out.small ? QColor(Qt::white) : QColor(0, 0, 128));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
    return out;
}

// The queue of a run, shared with its workers (which may outlive nothing: abort joins them).
struct ThumbnailDownloads::Shared {
    std::mutex mutex;
    // Guarded by the mutex. The abort flag is atomic because it is also read without the lock,
    // during a download and when an answer is delivered.
    std::deque<ThumbnailRequest> queue;
    std::atomic_bool abort{false};
};

ThumbnailDownloads::ThumbnailDownloads(QObject* parent) : QObject(parent) {}

ThumbnailDownloads::~ThumbnailDownloads() {
    // The workers hold a raw pointer to this object, and destroying a joinable std::thread
    // terminates the program, so they are joined first.
    abort();
}

bool ThumbnailDownloads::start(std::vector<ThumbnailRequest> requests) {
    if (running_)
        return false;
    // After the last answer a worker may still be leaving its loop, so the old threads are joined
    // before new ones are added.
    joinWorkers();
    shared_ = std::make_shared<Shared>();
    requested_ = int(requests.size());
    done_ = 0;
    if (requests.empty()) {
        // With nothing to fetch the signal comes before start returns, and running_ stays false.
        emit allFinished();
        return true;
    }
    shared_->queue.assign(std::make_move_iterator(requests.begin()), std::make_move_iterator(requests.end()));
    running_ = true;
    // At least one worker, at most 64, and never more than requests: 3 requests with parallel at 8
    // start 3 threads. Each worker gets a copy of the options, so later changes do not touch a
    // running download.
    const int workers = std::clamp(options.parallel, 1, 64);
    for (int i = 0; i < std::min(workers, requested_); ++i)
        workers_.emplace_back([this, shared = shared_, o = options] { work(shared, o); });
    return true;
}

void ThumbnailDownloads::work(const std::shared_ptr<Shared>& shared, const Options& o) {
    for (;;) {
        ThumbnailRequest request;
        {
            std::lock_guard lock(shared->mutex);
            if (shared->abort || shared->queue.empty())
                return;
            request = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        QByteArray body;
        QImage image;
        try {
            HttpGetOptions get;
            get.userAgent = o.userAgent;
            get.limits.connectTimeoutMs = o.connectTimeoutMs;
            // The division drops the remainder: 2500 ms gives 2 seconds, and 500 ms would give 0,
            // so it is raised to 1.
            get.limits.stallTimeoutSec = std::max(1, o.timeoutMs / 1000);
            get.totalTimeoutMs = o.timeoutMs;
            get.abort = &shared->abort;
            constexpr qsizetype kMaxImageBytes = 64 << 20;
            const HttpGetResult result = httpGet(encodeUrlForRequest(prepareDownloadURL(request.url)), get,
                                                 [&body](long status, const char* data, qsizetype size) {
                                                     // Refuses data of any status but 200 and bodies
                                                     // above 64 MiB, which bounds the memory of each
                                                     // worker.
                                                     if (status != 200 || body.size() + size > kMaxImageBytes)
                                                         return false;
                                                     body.append(data, size);
                                                     return true;
                                                 });
            if (result.complete && result.status == 200 && !body.isEmpty()) {
                QBuffer buffer(&body);
                QImageReader reader(&buffer);
                image = reader.read();
            }
        } catch (...) {
            // An exception must not leave the thread function, as that would end the program. A
            // failed download goes on with a null image and is still counted; otherwise the run
            // would never reach its total.
            qCWarning(webLog) << "thumbnail download failed:" << request.url << text::currentExceptionText();
            image = QImage();
        }
        if (shared->abort)
            return;
        const quint64 id = request.id;
        QMetaObject::invokeMethod(
            this,
            [this, shared, id, image = std::move(image)] {
                // The first test catches answers after a new run has begun, the second those after
                // an abort with no new run.
                if (shared != shared_ || shared->abort)
                    return; // an answer of an aborted run
                ++done_;
                emit finished(id, image);
                if (done_ == requested_) {
                    // Cleared before the signal so that a slot of allFinished can start the next
                    // run.
                    running_ = false;
                    emit allFinished();
                }
            },
            Qt::QueuedConnection);
    }
}

// Blocks the caller until the threads end, so it is called only when the queue is used up or the
// abort flag is set.
void ThumbnailDownloads::joinWorkers() {
    for (std::thread& worker : workers_)
        if (worker.joinable())
            worker.join();
    workers_.clear();
}

void ThumbnailDownloads::abort() {
    // The flag has to be set before joining, or the join would wait for the whole queue. No
    // allFinished follows an abort, since answers already posted are dropped on arrival.
    if (shared_)
        shared_->abort = true;
    joinWorkers();
    running_ = false;
}

} // namespace gridora::web
