#pragma once

#include "app/grid.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Thumbnails of the product images whose addresses stand in the cells of a table: which cells to fetch,
// the downloads (a few at a time, each with a time-out, answers matched by request id), and the thumbnail
// drawn from a downloaded image.

namespace gridora::web {

inline constexpr int kThumbnailHeightMin = 30;
inline constexpr int kThumbnailHeightMax = 500;
inline constexpr int kThumbnailMinSideMin = 10;
inline constexpr int kThumbnailMinSideMax = 10000;

// The settings of the thumbnails window (not stored in any file).
struct CellThumbnailSettings {
    QString columns = QStringLiteral("0"); // "0" or empty: every column
    QString rows = QStringLiteral("0");    // "0" or empty: every data row
    int height = 150;
    bool checkSize = false; // mark the images below minWidth x minHeight
    int minWidth = 1000;
    int minHeight = 1000;
};

// One image to fetch for one cell.
struct ThumbnailRequest {
    quint64 id = 0;
    int col = 0;
    int row = 0;
    QString url; // as written in the cell (the first of a list)
};

// The cells of a table to fetch, row by row and within a row column by column: the cell's text, or its
// first item before a ",", trimmed; with explicit columns any http(s) address is taken, otherwise only
// image addresses. Request ids count from 1.
std::vector<ThumbnailRequest> planCellThumbnails(const app::Grid& grid,
                                                 const CellThumbnailSettings& settings);

// A thumbnail made from a downloaded image: the image scaled to `height`, its full size written at (1, 1)
// on green (navy text), or on red (white text) when it is smaller than the minimum size being checked.
struct CellThumbnail {
    QImage image;
    int width = 0; // of the full image
    int height = 0;
    bool small = false;
};
CellThumbnail makeCellThumbnail(const QImage& full, const CellThumbnailSettings& settings);

// The line of the list of small images: width + " x " + height.
QString smallImageLine(int width, int height);

// Downloads the images of a run on a few worker threads. Each answer arrives on the thread of this object
// as `finished(id, image)` (a null image when the download failed, timed out, was not 200 or is no
// picture), matched to its request by id; `allFinished` follows the last one.
class ThumbnailDownloads final : public QObject {
    Q_OBJECT
public:
    struct Options {
        int parallel = 8;
        int timeoutMs = 20000;
        int connectTimeoutMs = 10000;
        QString userAgent;
    };

    explicit ThumbnailDownloads(QObject* parent = nullptr);
    ~ThumbnailDownloads() override;

    Options options;

    // Starts the downloads of a run (false while a run is going on).
    bool start(std::vector<ThumbnailRequest> requests);
    bool running() const { return running_; }
    int requested() const { return requested_; }
    int done() const { return done_; }
    // Breaks the transfers off and waits for the workers; no answer arrives after it.
    void abort();

signals:
    void finished(quint64 id, const QImage& image);
    void allFinished();

private:
    struct Shared;
    void work(const std::shared_ptr<Shared>& shared, const Options& o);
    void joinWorkers();

    std::shared_ptr<Shared> shared_;
    std::vector<std::thread> workers_;
    bool running_ = false;
    int requested_ = 0;
    int done_ = 0;
};

} // namespace gridora::web
