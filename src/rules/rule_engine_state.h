#pragma once

// The inside of a RuleEngine, for the files that implement its parts (patterns in regex.cpp, rule files in
// rule_file_cache.cpp, the step log in step_log.cpp, prepared rule texts in extended_replace.cpp).

#include "rules/prepared_rules.h"
#include "rules/rule_engine.h"
#include "rules/step_log.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace gridora::rules {

struct PatternKey {
    QString pattern;
    int options;
    bool operator==(const PatternKey& o) const { return options == o.options && pattern == o.pattern; }
};
struct PatternKeyHash {
    size_t operator()(const PatternKey& k) const {
        return qHash(k.pattern) ^ size_t(k.options) * 0x9e3779b9u;
    }
};

struct RuleEngine::State : std::enable_shared_from_this<RuleEngine::State> {
    // Compiled patterns by (pattern, options). Runs on several threads look patterns up far more often
    // than they add one, so lookups share the lock.
    std::shared_mutex patternMutex;
    std::unordered_map<PatternKey, std::shared_ptr<const CompiledPattern>, PatternKeyHash> patterns;

    // Rule texts prepared by earlier extendedreplace calls (only texts that name no rule file).
    std::shared_mutex preparedMutex;
    QHash<QString, PreparedRules> prepared;

    // The engine's lock and the rule-file cache it guards: absolute path -> the file's lines, each
    // followed by CR LF.
    std::recursive_mutex section;
    QHash<QString, QString> ruleFiles;

    std::mutex logMutex;
    StepLog log;
};

// The state of RuleEngine::current() without taking a handle (no reference count is touched, which
// matters on paths every thread of a run takes).
RuleEngine::State& currentEngineState();

} // namespace gridora::rules
