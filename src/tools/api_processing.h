#pragma once

#include "app/form_poster.h"
#include "app/workspace.h"
#include "text/form_request.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gridora::app {
class Notifier;
}

// Processing a column by a web script: every cell of the column goes to the user's script (a PHP script
// or any HTTP API) as one form field of an HTTP POST, and the script's answer replaces the cell.
namespace gridora::tools {

struct ApiProcessingSettings {
    int column = 3;
    int startRow = 2;
    QString url;
    QString parameter = QStringLiteral("data");
    bool utf8 = true; // the request in UTF-8 and the answer read as UTF-8 (else the ANSI code page)
    friend bool operator==(const ApiProcessingSettings&, const ApiProcessingSettings&) = default;
};

inline const QString kApiUserAgent =
    QStringLiteral("Mozilla/5.0 (Windows NT 6.1; Win64; x64; rv:72.0) Gecko/20100101 Firefox/72.0");

// The address as it is sent: trimmed, "http://" put in front unless it begins with a scheme
// ("letters://", any case), then cut at "#" and percent-encoded as URLEncodeToParsing does.
QByteArray apiAddress(QStringView url);
// The field name: every "=" removed, then trimmed.
QString apiParameterName(QStringView parameter);
// The request of one cell: the cell's text as the one value of the field (never read as the request
// format), in UTF-8 or the ANSI code page.
text::FormRequest apiRequest(const QString& parameter, const QString& cell, bool utf8);
// The answer as written into the cell: decoded, without a leading byte-order mark, trimmed.
QString apiAnswerText(const QByteArray& body, bool utf8);

struct ApiProcessingSummary {
    int total = 0;     // cells to process
    int processed = 0; // cells whose requests ended (answered or failed)
    int written = 0;   // cells that took an answer
    int changed = 0;   // cells whose text the answer changed
    int failed = 0;    // cells whose two attempts both failed: their text was kept
    bool stopped = false;
    QString lastError; // of the last failed cell
};

// Said at the end of a run in which some cells could not be processed.
QString apiFailureMessage(const ApiProcessingSummary& summary);

// One run over a column of a tab. The requests go out one after another on a worker thread, two
// attempts per cell with a pause between them; the answers come back to the main thread in batches and
// are written through the workspace's edit frame under the tab's busy guard (the snapshot is taken once
// at the start). A cell whose two attempts failed keeps its text. The run stops when asked, when the
// program asks the tab's runs to stop, or when the table is changed under it.
class ApiProcessingRun : public QObject {
    Q_OBJECT
public:
    ApiProcessingRun(app::Workspace& workspace, app::FormPoster poster, QObject* parent = nullptr);
    ~ApiProcessingRun() override;

    // Starts a run on the tab; false when it could not start (a run is going, the tab is busy: said).
    bool start(int slot, const ApiProcessingSettings& settings, app::Notifier& notifier);
    void stop();
    bool running() const { return worker_.joinable(); }
    const ApiProcessingSummary& summary() const { return summary_; }

    // The pause between a cell's two attempts, and the time-outs of each request.
    void setRetryPauseMs(int ms) { retryPauseMs_ = ms; }
    void setTimeouts(int connectMs, int totalMs) {
        connectTimeoutMs_ = connectMs;
        totalTimeoutMs_ = totalMs;
    }

signals:
    void progressed(int processed, int total);
    void finished(const gridora::tools::ApiProcessingSummary& summary);

private:
    struct Result {
        int row = 0;
        bool ok = false;
        QString text;
        QString error;
    };

    void work(std::vector<QString> cells, int firstRow, ApiProcessingSettings settings);
    void post(Result result);
    void applyPending();
    void end();
    bool waitBeforeRetry();

    app::Workspace& workspace_;
    app::FormPoster poster_;
    app::BusyGuard guard_;
    int column_ = 0;
    int retryPauseMs_ = 1000;
    int connectTimeoutMs_ = 15000;
    int totalTimeoutMs_ = 60000;
    ApiProcessingSummary summary_;
    std::thread worker_;
    std::atomic_bool stop_{false};
    std::mutex mutex_; // guards pending_ and the pause
    std::condition_variable pause_;
    std::vector<Result> pending_;
};

} // namespace gridora::tools
