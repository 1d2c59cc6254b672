#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace gridora::web {

// How the pool starts and waits for its auxiliary browsers.
struct PageHostPoolOptions {
    QString hostProgram;           // the `pagehost` executable
    QStringList hostArguments;     // put before the pool's own arguments
    QString dataFolder;            // the slots' request and response files, named by the slot number
    int maximalSlots = 1;          // at most this many browsers at once (one per loader)
    int pagesPerHost = 1000;       // a browser is replaced after this many pages; 1 or less: never
    int announceTimeoutMs = 30000; // a browser that has not said hello by then is killed
    int answerTimeoutMs = 120000;  // a browser that has not answered a request by then is killed
    int maximalRestarts = 2;       // browser failures one request may meet before it gives up
};

// One page for the pool to load.
struct PageHostPageRequest {
    QString url;
    QString project; // the browser's script file, empty for none
    QString cddata;  // the request's text for the script
};

// The pool of auxiliary browser processes. Loader threads call LoadWEBDocumentWithWBMULTI at the same
// time; each takes a free slot (or opens one while there are fewer than maximalSlots), starts the slot's
// browser when it has none alive (or replaces it after pagesPerHost pages), writes the slot's request
// file, tells the browser to load it and waits for its answer. The processes and the local socket they
// talk on live on the pool's own thread; loaders only wait, and every wait watches the caller's stop
// flag. A browser that dies is started again (at most maximalRestarts times per request); one that does
// not announce itself or does not answer in time is killed and the page is empty.
class PageHostPool {
public:
    explicit PageHostPool(PageHostPoolOptions options);
    // Quits every browser and ends the pool's thread.
    ~PageHostPool();
    PageHostPool(const PageHostPool&) = delete;
    PageHostPool& operator=(const PageHostPool&) = delete;

    // The page's HTML (line breaks as CR LF, one after the last line); empty when it could not be
    // loaded or `stop` was set. `ok` tells an answered request from a failed one.
    QString LoadWEBDocumentWithWBMULTI(const PageHostPageRequest& request,
                                       const std::atomic_bool* stop = nullptr, bool* ok = nullptr);

    // Tells every browser to quit and empties the slots; slots that a loader holds are kept (their
    // browsers still quit). Called between runs, when no loader is inside.
    void ReSetPageHostCEF3ArraysData();

    int slotCount() const;
    int hostsStarted() const { return hostsStarted_; }
    QString serverName() const;

    struct Slot;
    class Host;

private:
    Slot* acquireSlot(const std::atomic_bool* stop);
    bool startHost(Slot& slot, std::unique_lock<std::mutex>& lock, const std::atomic_bool* stop);
    void releaseSlot(Slot& slot);
    bool stopped(const std::atomic_bool* stop) const;

    PageHostPoolOptions options_;
    std::unique_ptr<QThread> thread_;
    Host* host_ = nullptr; // lives on thread_

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::atomic_bool closing_{false};
    std::atomic_int hostsStarted_{0};

    friend class Host;
};

} // namespace gridora::web
