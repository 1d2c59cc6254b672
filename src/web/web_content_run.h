#pragma once

#include "app/grid.h"
#include "app/workspace.h"
#include "rules/prepared_rules.h"
#include "web/page_host_pool.h"
#include "web/web_content_parser.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gridora::app {
class Notifier;
}

namespace gridora::web {

// The warning after a run that refused rows whose address is no web address: the count and the first
// rows, in order.
QString refusedRowsMessage(QList<int> rows);
// The warning after a run some of whose pages could not be loaded: the count and the first rows.
QString failedPagesMessage(QList<int> rows);

// One run of the web-content parser over the table of one tab. The loaders are threads of their own:
// each takes the next row (or, in all-cells mode, the next (row, column) pair) from one cursor under the
// run's lock, builds the page address from the table as it was at the start, fetches the page (by GET or
// through the pool of auxiliary browsers) and cuts the values out of it with the rules prepared once at
// the start. Only the cell writes go to the main thread, which puts them into the table in batches
// through the edit frame (one undo snapshot for the run) while the run holds the tab's busy guard; the
// marks and the modified flag go to the run's tab, whichever tab is active.
class WebContentRun final : public QObject {
    Q_OBJECT
public:
    WebContentRun(app::Workspace& workspace, app::Notifier& notifier, QObject* parent = nullptr);
    // Breaks off a run still going and waits for its loaders.
    ~WebContentRun() override;

    // Starts a run over the table of `slot` with a copy of `settings`; false (with a message when the tab
    // is busy) when it did not start.
    bool start(int slot, const WebContentParserSettings& settings);
    // Every loader finishes the page in hand and takes no new one.
    void stop();
    // Stops at once and waits for the loaders; nothing more is written (the program is closing).
    void abort();

    bool running() const { return activeLoaders_ > 0; }
    int slot() const { return slot_; }
    int stepsDone() const { return stepsDone_; }
    int percent() const;

    // How the auxiliary browsers are started and waited for (the program folder's `pagehost` by
    // default; tests use their own host and short time-outs). maximalSlots is the run's loader count.
    PageHostPoolOptions pageHostOptions;
    // Limits of the GET requests.
    TransferLimits getLimits;
    // The browsers of the last run (null before the first browser run).
    const PageHostPool* pool() const { return pool_.get(); }

signals:
    void progressChanged(int percent);
    // The last loader ended; every value is in the table.
    void finished();

private:
    struct CellWrite {
        int col;
        int row;
        QString text;
    };
    struct Step {
        int row = 0;
        int column = 0;      // all-cells mode: the processed column
        bool rowEnds = true; // the step completes its row (progress)
    };
    // What became of a step's page.
    enum class Outcome { Written, Skipped, Refused, Failed };
    bool nextStep(Step& step);
    void loaderLoop();
    QList<CellWrite> processStep(const Step& step, Outcome& outcome);
    void acceptWrites(const QList<CellWrite>& writes, int steps, int row, Outcome outcome);
    void flushWrites();
    void loaderEnded();
    void watchTab();
    void releaseTab();
    void joinLoaders();

    app::Workspace& workspace_;
    app::Notifier& notifier_;
    QPointer<app::Workspace> workspaceAlive_;
    std::unique_ptr<app::BusyGuard> guard_;
    int slot_ = -1;
    app::Grid source_; // the table as it was at the start
    WebContentParserSettings settings_;
    QString urlTemplate_;
    QList<ExtractorRule> rules_;
    std::vector<rules::PreparedRules> prepared_; // one per rule, prepared once per run
    std::unique_ptr<PageHostPool> pool_;

    // The cursor, shared by the loaders under cursorLock_.
    std::mutex cursorLock_;
    int nextRow_ = 2;
    int nextColumn_ = 0;
    int lastRow_ = 0;
    int lastColumn_ = 0;

    std::atomic_bool stop_{false};
    std::vector<std::thread> loaders_;
    int activeLoaders_ = 0; // main thread only
    int stepsDone_ = 0;     // main thread only
    bool accepting_ = false;
    QList<CellWrite> pending_;
    QSet<int> refusedRows_; // rows whose address is no web address (main thread only)
    QSet<int> failedRows_;  // rows with a page that could not be loaded (main thread only)
    QTimer flushTimer_;
    QTimer watchTimer_;
};

} // namespace gridora::web
