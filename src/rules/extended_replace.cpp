/*
 * Rewrites a text by a rule text, on a given engine or through free functions that forward to the
 * engine current on the calling thread. A call first obtains prepared rules, from a cache in the
 * engine's state where possible, and then runs them on the text. Both steps sit in one try block,
 * so an exception from either is logged and the input comes back unchanged.
 */
#include "rules/extended_replace.h"

#include "rules/plain_replacer.h"
#include "rules/prepared_rules.h"
#include "rules/rule_engine_state.h"
#include "rules/rules_log.h"
#include "text/exception_text.h"

#include <mutex>
#include <shared_mutex>

namespace gridora::rules {

namespace {

constexpr qsizetype kPreparedCacheLimit = 64;

// Rule texts prepared by earlier calls. A rule text that names no rule file prepares to the same result
// every time, so callers that pass the same rules for many texts prepare them once.
PreparedRules preparedFor(const RuleEngine& engine, RuleEngine::State& state, const QString& ruleText,
                          bool resetFileCache) {
    // Prepared afresh on each call, since a cached result would keep the old file content after
    // the file changed.
    if (hasMarker(ruleText, u"[LOADFROMFILE]:"))
        return engine.prepare(ruleText, resetFileCache);
    // The reset is carried out although this text loads no file, so that it holds for later texts
    // that do. The section lock ends with this block, before preparedMutex is taken.
    if (resetFileCache) {
        std::lock_guard lock(engine.section());
        engine.resetRuleFiles();
    }
    {
        // Lookups may run side by side under the shared lock. The entry is copied while the lock
        // is held, because another thread may clear the cache right afterwards.
        std::shared_lock lock(state.preparedMutex);
        if (auto it = state.prepared.constFind(ruleText); it != state.prepared.constEnd())
            return *it;
    }
    // Prepared with preparedMutex free, so a slow preparation does not block lookups. Two threads
    // may prepare the same text at once; either result serves.
    PreparedRules prepared = engine.prepare(ruleText);
    std::unique_lock lock(state.preparedMutex);
    // With 64 entries stored, the whole cache is emptied and the insert below leaves one.
    if (state.prepared.size() >= kPreparedCacheLimit)
        state.prepared.clear();
    state.prepared.insert(ruleText, prepared);
    return prepared;
}

} // namespace

QString RuleEngine::extendedreplace(const QString& str, const QString& replaceparams, bool ignorecase,
                                    bool i_ExtendedReplaceLoggingMode, bool MakeResetSRFileCACHE) const {
    if (i_ExtendedReplaceLoggingMode) {
        StepLog log;
        const QString result =
            extendedreplaceWithLog(str, replaceparams, ignorecase, MakeResetSRFileCACHE, log);
        // Reached after a failed run too, because the inner call catches, so the shared log is
        // replaced either way.
        setStepLog(std::move(log));
        return result;
    }
    try {
        return preparedFor(*this, *state_, replaceparams, MakeResetSRFileCACHE).run(str, ignorecase);
    } catch (...) {
        qCWarning(rulesLog) << "extendedreplace failed, the text is given back unchanged:"
                            << text::currentExceptionText();
        return str;
    }
}

QString RuleEngine::extendedreplaceWithLog(const QString& str, const QString& replaceparams, bool ignorecase,
                                           bool MakeResetSRFileCACHE, StepLog& log) const {
    try {
        return preparedFor(*this, *state_, replaceparams, MakeResetSRFileCACHE).run(str, ignorecase, &log);
    } catch (...) {
        qCWarning(rulesLog) << "extendedreplace failed, the text is given back unchanged:"
                            << text::currentExceptionText();
        return str;
    }
}

PreparedRules RuleEngine::prepare(const QString& ruleText, bool resetFileCache) const {
    return PreparedRules::prepare(*this, ruleText, resetFileCache);
}

QString extendedreplace(const QString& str, const QString& replaceparams, bool ignorecase,
                        bool i_ExtendedReplaceLoggingMode, bool MakeResetSRFileCACHE) {
    return RuleEngine::current().extendedreplace(str, replaceparams, ignorecase, i_ExtendedReplaceLoggingMode,
                                                 MakeResetSRFileCACHE);
}

QString extendedreplaceWithLog(const QString& str, const QString& replaceparams, bool ignorecase,
                               bool MakeResetSRFileCACHE, StepLog& log) {
    return RuleEngine::current().extendedreplaceWithLog(str, replaceparams, ignorecase, MakeResetSRFileCACHE,
                                                        log);
}

void initRuleEngine() {
    RuleEngine::defaultEngine().reset();
}

} // namespace gridora::rules
