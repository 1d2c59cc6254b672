#pragma once

#include "rules/step_log.h"

#include <QString>

#include <memory>
#include <mutex>

namespace gridora::rules {

struct CompiledPattern;
class PreparedRules;

// The rule engine's shared state: compiled patterns, rule texts prepared by earlier calls, the rule-file
// cache, the step log of the last logged call and the engine's lock. A RuleEngine is a handle: copies refer
// to the same engine, a default-constructed one is a new engine with empty caches. Every member may be
// called from several threads at once.
//
// Calls that name no engine (extendedreplace, PreparedRules::prepare, Regex, the step-log and rule-file
// functions) use the engine in use on the calling thread: the engine whose rules this thread is preparing
// or running at the moment, otherwise the default engine. A rule set remembers the engine that prepared
// it, so its runs (on any thread) compile their run-time patterns into that engine's cache.
class RuleEngine {
public:
    RuleEngine();

    // The engine of the program, used by every call that names none.
    static RuleEngine defaultEngine();
    // The engine in use on the calling thread (see above).
    static RuleEngine current();

    // The engine's form of the entry point; see extendedreplace in rules/extended_replace.h.
    QString extendedreplace(const QString& str, const QString& replaceparams, bool ignorecase,
                            bool i_ExtendedReplaceLoggingMode, bool MakeResetSRFileCACHE) const;
    // The step log of this call goes to `log`; the engine's step log stays as it was. Never throws.
    QString extendedreplaceWithLog(const QString& str, const QString& replaceparams, bool ignorecase,
                                   bool MakeResetSRFileCACHE, StepLog& log) const;
    // A rule text prepared once to run over many texts (see PreparedRules).
    PreparedRules prepare(const QString& ruleText, bool resetFileCache = false) const;
    // Start-up state: empties the rule-file cache and the step log.
    void reset() const;

    // The step log of the last call with logging.
    StepLog stepLog() const;
    void setStepLog(StepLog log) const;
    void clearStepLog() const;

    // The engine's lock: held around the reset of the rule-file cache, the expansion of rule files and
    // every "[CODER]" operator.
    std::recursive_mutex& section() const;
    // Empties the rule-file cache. The caller holds section().
    void resetRuleFiles() const;
    int ruleFileCount() const;
    // The rule text with every "[LOADFROMFILE]:" line replaced by the named file's lines (see
    // rules/rule_file_cache.h). Takes section() itself.
    QString expandRuleFiles(const QString& ruleText) const;

    // The pattern compiled with the options (Regex::Option), compiled on first need and then shared.
    std::shared_ptr<const CompiledPattern> compiledPattern(const QString& pattern, int options) const;
    void clearPatterns() const;
    size_t patternCount() const;

    friend bool operator==(const RuleEngine& a, const RuleEngine& b) { return a.state_ == b.state_; }

    struct State;

private:
    friend class PreparedRules;
    friend class RuleEngineScope;
    friend State& currentEngineState();
    explicit RuleEngine(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

// Makes an engine the one in use on the calling thread while the scope lasts; scopes nest. The caller
// keeps the engine alive for the scope's life.
class RuleEngineScope {
public:
    explicit RuleEngineScope(const RuleEngine& engine);
    explicit RuleEngineScope(RuleEngine::State& engine);
    ~RuleEngineScope();
    RuleEngineScope(const RuleEngineScope&) = delete;
    RuleEngineScope& operator=(const RuleEngineScope&) = delete;

private:
    RuleEngine::State* previous_;
};

} // namespace gridora::rules
