#include "rules/step_log.h"

#include <mutex>

namespace gridora::rules {

namespace {

struct LogStore {
    std::mutex mutex;
    StepLog log;
};

LogStore& store() {
    static LogStore s;
    return s;
}

} // namespace

StepLog ExtendedReplaceLoggingModeDATA() {
    std::lock_guard lock(store().mutex);
    return store().log;
}

void setExtendedReplaceLoggingModeDATA(StepLog log) {
    std::lock_guard lock(store().mutex);
    store().log = std::move(log);
}

void clearExtendedReplaceLoggingModeDATA() {
    std::lock_guard lock(store().mutex);
    store().log.clear();
}

} // namespace gridora::rules
