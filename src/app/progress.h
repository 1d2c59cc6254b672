#pragma once

#include <QString>

namespace gridora::app {

// What a long loop reports to and asks of whoever shows its progress. The loop calls start() first
// (which clears any earlier stop), setPercent() as it goes, leaves when stopped() turns true, calls
// finishing() once it has passed its last point where it could stop (what follows runs to its end: a
// window turns its Stop off and says it is finishing), and finish() at the end. Core never pumps the event
// loop: a window behind this interface does that in setPercent().
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void start() {}
    virtual void setPercent(int percent) = 0;
    virtual bool stopped() const = 0;
    virtual void finishing() {}
    virtual void finish() {}
};

// Runs without showing anything and never stops.
class NullProgress final : public ProgressSink {
public:
    void setPercent(int) override {}
    bool stopped() const override { return false; }
};

// Reports a part of a run as a stretch [from, to] of the whole run's percent; stopping is the whole run's.
class ScaledProgress final : public ProgressSink {
public:
    ScaledProgress(ProgressSink& sink, int from, int to) : sink_(sink), from_(from), to_(to) {}
    void setPercent(int percent) override { sink_.setPercent(from_ + percent * (to_ - from_) / 100); }
    bool stopped() const override { return sink_.stopped(); }

private:
    ProgressSink& sink_;
    int from_;
    int to_;
};

// Reports a loop of `total` units to a sink every `interval` units (the loops of the table library
// report every 1200 rows or characters), so the sink's work stays off the hot path.
class ProgressTicker {
public:
    ProgressTicker(ProgressSink& sink, qint64 total, qint64 interval = 1200)
        : sink_(sink), total_(total), interval_(interval), next_(interval) {}

    // Returns false once the user asked to stop.
    bool tick(qint64 done) {
        if (done < next_)
            return true;
        next_ = done + interval_;
        sink_.setPercent(total_ > 0 ? int(done * 100 / total_) : 0);
        return !sink_.stopped();
    }

private:
    ProgressSink& sink_;
    qint64 total_;
    qint64 interval_;
    qint64 next_;
};

} // namespace gridora::app
