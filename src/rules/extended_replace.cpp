#include "rules/extended_replace.h"

#include "rules/plain_replacer.h"
#include "rules/prepared_rules.h"
#include "rules/rule_file_cache.h"
#include "rules/rules_log.h"
#include "rules/step_log.h"
#include "text/exception_text.h"

#include <QHash>

#include <mutex>

namespace gridora::rules {

namespace {

constexpr qsizetype kPreparedCacheLimit = 64;

// Rule texts prepared by earlier calls. A rule text that names no rule file prepares to the same result
// every time, so callers that pass the same rules for many texts prepare them once.
struct PreparedCache {
    std::mutex mutex;
    QHash<QString, PreparedRules> entries;
};

PreparedCache& preparedCache() {
    static PreparedCache cache;
    return cache;
}

PreparedRules preparedFor(const QString& ruleText, bool resetFileCache) {
    if (hasMarker(ruleText, u"[LOADFROMFILE]:"))
        return PreparedRules::prepare(ruleText, resetFileCache);
    if (resetFileCache) {
        std::lock_guard lock(SRSection());
        MakeResetSRFileCACHEPROc();
    }
    PreparedCache& cache = preparedCache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.entries.constFind(ruleText); it != cache.entries.constEnd())
            return *it;
    }
    PreparedRules prepared = PreparedRules::prepare(ruleText);
    std::lock_guard lock(cache.mutex);
    if (cache.entries.size() >= kPreparedCacheLimit)
        cache.entries.clear();
    cache.entries.insert(ruleText, prepared);
    return prepared;
}

} // namespace

QString extendedreplace(const QString& str, const QString& replaceparams, bool ignorecase,
                        bool i_ExtendedReplaceLoggingMode, bool MakeResetSRFileCACHE) {
    if (i_ExtendedReplaceLoggingMode) {
        StepLog log;
        const QString result =
            extendedreplaceWithLog(str, replaceparams, ignorecase, MakeResetSRFileCACHE, log);
        setExtendedReplaceLoggingModeDATA(std::move(log));
        return result;
    }
    try {
        return preparedFor(replaceparams, MakeResetSRFileCACHE).run(str, ignorecase);
    } catch (...) {
        qCWarning(rulesLog) << "extendedreplace failed, the text is given back unchanged:"
                            << text::currentExceptionText();
        return str;
    }
}

QString extendedreplaceWithLog(const QString& str, const QString& replaceparams, bool ignorecase,
                               bool MakeResetSRFileCACHE, StepLog& log) {
    try {
        return preparedFor(replaceparams, MakeResetSRFileCACHE).run(str, ignorecase, &log);
    } catch (...) {
        qCWarning(rulesLog) << "extendedreplace failed, the text is given back unchanged:"
                            << text::currentExceptionText();
        return str;
    }
}

void initRuleEngine() {
    {
        std::lock_guard lock(SRSection());
        MakeResetSRFileCACHEPROc();
    }
    clearExtendedReplaceLoggingModeDATA();
}

} // namespace gridora::rules
