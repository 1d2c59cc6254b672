#pragma once

#include "app/progress.h"

// A progress sink that asks to stop once the percent has been reported `reports` times.
class StopAfterReports final : public gridora::app::ProgressSink {
public:
    explicit StopAfterReports(int reports) : left_(reports) {}
    void setPercent(int) override {
        if (--left_ <= 0)
            stop_ = true;
    }
    bool stopped() const override { return stop_; }

private:
    int left_;
    bool stop_ = false;
};
