/*
 * Posts each cell of one column to a web address and writes the answers back into the same cells.
 * start() holds the table with a busy guard, copies the cells and hands them to a worker thread.
 * The worker leaves results in pending_, and queued calls to applyPending() write them on the
 * object's own thread; end() joins the worker and emits finished. The mutex guards pending_ and
 * the pause before a retry, while guard_ and summary_ are not touched by the worker.
 */
#include "tools/api_processing.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "text/cp1251_codec.h"
#include "text/exception_text.h"
#include "text/string_core.h"
#include "text/url_codecs.h"
#include "tools/tools_log.h"

#include <algorithm>
#include <chrono>

namespace gridora::tools {

namespace {

// True when the address begins with a scheme: a letter, then letters, digits, "+", "-" or ".", then "://".
bool hasScheme(QStringView url) {
    const qsizetype colon = url.indexOf(u"://");
    if (colon <= 0)
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const char16_t c = url[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!(letter || (i > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))))
            return false;
    }
    return true;
}

} // namespace

QByteArray apiAddress(QStringView url) {
    QString address = text::ClearStringTails(url).toString();
    if (!hasScheme(address))
        address.prepend(QLatin1String("http://"));
    return text::URLEncodeToParsing(address, true).toUtf8();
}

QString apiParameterName(QStringView parameter) {
    QString name = parameter.toString();
    // Every "=" goes because apiRequest() adds its own, so "text" and "text=" name the same
    // parameter.
    name.remove(QLatin1Char('='));
    return text::ClearStringTails(name);
}

text::FormRequest apiRequest(const QString& parameter, const QString& cell, bool utf8) {
    text::FormRequestText requestText(parameter + QLatin1Char('='));
    requestText.appendValue(cell);
    text::FormRequest request;
    text::AdvancedADDFormFieldsToaCLSRequest(request, requestText, true);
    if (utf8)
        request.charset = QStringLiteral("utf-8");
    return request;
}

QString apiAnswerText(const QByteArray& body, bool utf8) {
    QString answer = utf8 ? QString::fromUtf8(body) : text::decodeAnsi(body);
    // The marks are removed before the trim, so blanks right behind a mark are trimmed too.
    if (answer.startsWith(QChar(0xFEFF)))
        answer.remove(0, 1);
    // A UTF-8 byte-order mark read in the ANSI code page.
    if (answer.startsWith(u"\u043F\u00BB\u0457"))
        answer.remove(0, 3);
    return text::ClearStringTails(answer);
}

QString apiFailureMessage(const ApiProcessingSummary& summary) {
    QString message =
        QStringLiteral("Не удалось обработать ячеек: %1 из %2. Их текст оставлен без изменений.")
            .arg(summary.failed)
            .arg(summary.total);
    if (!summary.lastError.isEmpty())
        message += QStringLiteral("\r\nПоследняя ошибка: ") + summary.lastError;
    return message;
}

ApiProcessingRun::ApiProcessingRun(app::Workspace& workspace, app::FormPoster poster, QObject* parent)
    : QObject(parent), workspace_(workspace), poster_(std::move(poster)) {}

ApiProcessingRun::~ApiProcessingRun() {
    // The worker uses this object's members, so it must be joined before they go. Stopping first
    // ends a pause before a retry and sets the flag that the running request was given.
    stop();
    if (worker_.joinable())
        worker_.join();
}

// Returns false without a message when a run is going on or the sheet no longer exists. With no
// cells to send it still returns true, and the worker goes straight to end().
bool ApiProcessingRun::start(int slot, const ApiProcessingSettings& settings, app::Notifier& notifier) {
    if (running())
        return false;
    app::BusyGuard guard = workspace_.tryMarkBusy(slot);
    if (!guard) {
        if (workspace_.isAlive(slot))
            notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return false;
    }
    workspace_.takeSnapshot(slot);
    guard.acceptRevision();
    guard_ = std::move(guard);
    summary_ = {};
    // Must be cleared before the thread starts, as a flag left from an earlier stop would end the
    // loop at its first test.
    stop_ = false;
    column_ = settings.column;

    // The cells are read now; the worker never touches the table.
    const app::Grid& table = workspace_.sheet(slot).grid();
    std::vector<QString> cells;
    // Row 0 and negative rows are never sent. A column outside 1 to colCount() - 1 leaves the list
    // empty, and the run finishes with a total of 0.
    const int firstRow = std::max(settings.startRow, 1);
    if (column_ >= 1 && column_ < table.colCount()) {
        const int lastRow = app::getlastcellinrow(table, column_);
        for (int row = firstRow; row <= lastRow; ++row)
            cells.push_back(table.cellAtColRow(column_, row));
    }
    summary_.total = int(cells.size());
    // The thread owns its cells and settings, so later changes to the table or the caller's
    // settings do not reach it. The lambda is mutable because it moves the cells out of its
    // capture.
    worker_ = std::thread([this, cells = std::move(cells), firstRow, settings]() mutable {
        work(std::move(cells), firstRow, settings);
    });
    return true;
}

void ApiProcessingRun::stop() {
    {
        // The flag is set under the mutex so that it cannot change between the waiting thread's
        // test and its sleep, where the notification would be lost.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    pause_.notify_all();
}

// Returns true only if the pause passed without a stop. The condition is tested again on each
// wake-up, so a spurious one does not cut the pause short.
bool ApiProcessingRun::waitBeforeRetry() {
    std::unique_lock lock(mutex_);
    pause_.wait_for(lock, std::chrono::milliseconds(retryPauseMs_), [this] { return stop_.load(); });
    return !stop_;
}

void ApiProcessingRun::work(std::vector<QString> cells, int firstRow, ApiProcessingSettings settings) {
    try {
        const QByteArray url = apiAddress(settings.url);
        const QString parameter = apiParameterName(settings.parameter);
        for (size_t i = 0; i < cells.size() && !stop_; ++i) {
            app::FormPostCall call;
            call.url = url;
            call.request = apiRequest(parameter, cells[i], settings.utf8);
            call.userAgent = kApiUserAgent;
            call.connectTimeoutMs = connectTimeoutMs_;
            call.totalTimeoutMs = totalTimeoutMs_;
            call.stop = &stop_;
            app::FormPostAnswer answer = poster_(call);
            // A failed request is repeated once, and the second answer is final.
            if (!answer.ok && !stop_ && waitBeforeRetry())
                answer = poster_(call);
            // An answer that arrived complete is still posted after a stop; the loop condition
            // then ends the run.
            if (stop_ && !answer.ok)
                break; // a request broken off by the stop is no failure of the cell
            Result result;
            // The cells were read without gaps from firstRow on, so the index gives the row: with
            // firstRow 3, cells[2] is row 5.
            result.row = firstRow + int(i);
            result.ok = answer.ok;
            if (answer.ok)
                result.text = apiAnswerText(answer.body, settings.utf8);
            else
                result.error = answer.error;
            post(std::move(result));
        }
    } catch (...) {
        qCWarning(toolsLog) << "processing a column by a web script failed:" << text::currentExceptionText();
    }
    // Queued after the calls made by post(), also when an exception broke the loop, so the guard
    // is released in that case too.
    QMetaObject::invokeMethod(this, &ApiProcessingRun::end, Qt::QueuedConnection);
}

void ApiProcessingRun::post(Result result) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        // Read before the push and under the same lock. Otherwise a result could land in a list
        // just emptied by applyPending() with no call queued to fetch it.
        first = pending_.empty();
        pending_.push_back(std::move(result));
    }
    // One call to the main thread takes every answer that came meanwhile.
    if (first)
        QMetaObject::invokeMethod(this, &ApiProcessingRun::applyPending, Qt::QueuedConnection);
}

void ApiProcessingRun::applyPending() {
    std::vector<Result> results;
    {
        std::lock_guard lock(mutex_);
        // The swap keeps the lock short, so the worker can go on posting while the table is
        // edited.
        results.swap(pending_);
    }
    // end() also calls this directly, when the list may already be empty.
    if (results.empty() || !guard_)
        return;
    if (guard_.interrupted()) {
        // The program closes or the table was changed under the run: what came back is not written.
        stop();
        summary_.stopped = true;
        return;
    }
    // Both bounds start from the first result even if it failed, so the block holds at least one
    // row. If row 4 failed and 5 and 6 succeeded, it spans 4 to 6.
    int firstRow = results.front().row;
    int lastRow = results.front().row;
    for (const Result& r : results) {
        ++summary_.processed;
        if (r.ok) {
            firstRow = std::min(firstRow, r.row);
            lastRow = std::max(lastRow, r.row);
        } else {
            ++summary_.failed;
            summary_.lastError = r.error;
        }
    }
    guard_.editTable(
        app::TableExtent::block(column_, firstRow, column_, lastRow),
        [&](app::Grid& grid) {
            bool changed = false;
            for (const Result& r : results) {
                if (!r.ok)
                    continue;
                // Counts every successful answer, while summary_.changed counts only the cells
                // whose text really became different.
                ++summary_.written;
                if (grid.cellAtColRow(column_, r.row) != r.text &&
                    grid.setCellAtColRow(column_, r.row, r.text)) {
                    changed = true;
                    ++summary_.changed;
                }
            }
            return changed;
        },
        app::SnapshotPolicy::Keep);
    emit progressed(summary_.processed, summary_.total);
}

void ApiProcessingRun::end() {
    // After the join no result can be added, so the applyPending() call below takes the last ones.
    if (worker_.joinable())
        worker_.join();
    applyPending();
    // A stop that came after the last cell was processed does not count: 10 of 10 is a complete
    // run.
    summary_.stopped = summary_.stopped || (stop_ && summary_.processed < summary_.total);
    // Released before the signal, so its receivers find the table no longer held by this run.
    guard_.release();
    emit finished(summary_);
}

} // namespace gridora::tools
