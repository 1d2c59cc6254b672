/*
 * Spaces out page loads, while enabled, with one pause end and one waiting address: request() and
 * poll() both load through loadNow(), which sets the pause running before it calls the loader.
 */
#include "web/page_load_throttle.h"

#include <algorithm>

namespace gridora::web {

PageLoadThrottle::PageLoadThrottle(Clock clock, Loader load)
    : clock_(std::move(clock)), load_(std::move(load)) {}

void PageLoadThrottle::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        counting_ = false;
        waiting_.clear();
    }
}

void PageLoadThrottle::setPauseSeconds(int seconds) {
    pauseSeconds_ = std::clamp(seconds, kAutoWaitPauseMin, kAutoWaitPauseMax);
}

void PageLoadThrottle::request(const QUrl& url) {
    if (!enabled_) {
        load_(url);
        return;
    }
    // An expired pause is settled first: an address still waiting loads now and this one takes its
    // place.
    poll();
    if (counting_) {
        waiting_ = url; // a newer request replaces the waiting one
        return;
    }
    loadNow(url);
}

void PageLoadThrottle::poll() {
    if (!counting_ || clock_() < pauseEnd_)
        return;
    counting_ = false;
    if (!waiting_.isEmpty()) {
        // Copied because loadNow() takes a reference and clears waiting_ before loading.
        const QUrl next = waiting_;
        loadNow(next);
    }
}

int PageLoadThrottle::secondsLeft() const {
    if (!counting_)
        return 0;
    const qint64 left = std::max<qint64>(0, pauseEnd_ - clock_());
    // 1 ms gives 1, 1001 ms gives 2.
    return int((left + 999) / 1000);
}

void PageLoadThrottle::loadNow(const QUrl& url) {
    waiting_.clear();
    counting_ = true;
    pauseEnd_ = clock_() + qint64(pauseSeconds_) * 1000;
    load_(url);
}

} // namespace gridora::web
