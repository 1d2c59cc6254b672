#include "rules/rule_engine.h"

#include "rules/rule_engine_state.h"

namespace gridora::rules {

namespace {

// The engine whose rules the calling thread is preparing or running; null outside any scope.
thread_local RuleEngine::State* activeEngine = nullptr;

} // namespace

RuleEngine::RuleEngine() : state_(std::make_shared<State>()) {}

RuleEngine::RuleEngine(std::shared_ptr<State> state) : state_(std::move(state)) {}

RuleEngine RuleEngine::defaultEngine() {
    static const RuleEngine engine;
    return engine;
}

RuleEngine RuleEngine::current() {
    // The scope's owner keeps the state alive, so a new handle may share it.
    return RuleEngine(currentEngineState().shared_from_this());
}

RuleEngine::State& currentEngineState() {
    if (activeEngine)
        return *activeEngine;
    static RuleEngine::State* const defaultState = RuleEngine::defaultEngine().state_.get();
    return *defaultState;
}

void RuleEngine::reset() const {
    {
        std::lock_guard lock(section());
        resetRuleFiles();
    }
    clearStepLog();
}

std::recursive_mutex& RuleEngine::section() const {
    return state_->section;
}

RuleEngineScope::RuleEngineScope(const RuleEngine& engine) : previous_(activeEngine) {
    activeEngine = engine.state_.get();
}

RuleEngineScope::RuleEngineScope(RuleEngine::State& engine) : previous_(activeEngine) {
    activeEngine = &engine;
}

RuleEngineScope::~RuleEngineScope() {
    activeEngine = previous_;
}

} // namespace gridora::rules
