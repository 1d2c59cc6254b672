/*
 * Reads, replaces and clears the step log held in a rule engine's state, each under the same
 * mutex, with free functions that forward to the current engine.
 */
#include "rules/step_log.h"

#include "rules/rule_engine_state.h"

#include <mutex>

namespace gridora::rules {

StepLog RuleEngine::stepLog() const {
    // The copy is made before the lock is released, so the caller gets a whole snapshot.
    std::lock_guard lock(state_->logMutex);
    return state_->log;
}

void RuleEngine::setStepLog(StepLog log) const {
    std::lock_guard lock(state_->logMutex);
    state_->log = std::move(log);
}

void RuleEngine::clearStepLog() const {
    std::lock_guard lock(state_->logMutex);
    state_->log.clear();
}

StepLog ExtendedReplaceLoggingModeDATA() {
    return RuleEngine::current().stepLog();
}

void setExtendedReplaceLoggingModeDATA(StepLog log) {
    RuleEngine::current().setStepLog(std::move(log));
}

void clearExtendedReplaceLoggingModeDATA() {
    RuleEngine::current().clearStepLog();
}

} // namespace gridora::rules
