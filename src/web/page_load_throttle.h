#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace gridora::web {

constexpr int kAutoWaitPauseDefault = 17;
constexpr int kAutoWaitPauseMin = 1;
constexpr int kAutoWaitPauseMax = 3600;

// The auto-wait between page loads, so that a site does not ban a visitor who loads pages too fast.
// While it is on, the first address loads at once and starts a pause; addresses requested during the
// pause replace one another in a waiting slot, and when the pause ends the latest waiting address loads
// and the pause starts again. Turning it off ends the pause and drops the waiting address.
//
// Time comes from an injected clock (milliseconds, steadily rising); whoever owns the throttle calls
// poll() now and then (the window once a second), which loads the waiting address once the pause is over.
class PageLoadThrottle {
public:
    using Clock = std::function<qint64()>;
    using Loader = std::function<void(const QUrl&)>;

    PageLoadThrottle(Clock clock, Loader load);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int pauseSeconds() const { return pauseSeconds_; }
    void setPauseSeconds(int seconds); // kept within 1 to 3600; takes effect at the next pause

    // Loads at once when off or idle; otherwise the address waits for the end of the pause.
    void request(const QUrl& url);
    // Ends a finished pause, loading the waiting address (and starting the next pause) when there is one.
    void poll();

    bool counting() const { return counting_; }
    // Whole seconds left of the running pause (rounded up); 0 when idle.
    int secondsLeft() const;
    // The address waiting for the end of the pause; empty when none.
    QUrl waiting() const { return waiting_; }

private:
    void loadNow(const QUrl& url);

    Clock clock_;
    Loader load_;
    bool enabled_ = false;
    bool counting_ = false;
    int pauseSeconds_ = kAutoWaitPauseDefault;
    qint64 pauseEnd_ = 0;
    QUrl waiting_;
};

} // namespace gridora::web
