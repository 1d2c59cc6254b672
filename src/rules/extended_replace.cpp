#include "rules/extended_replace.h"

#include "rules/prepared_rules.h"
#include "rules/rule_file_cache.h"
#include "rules/step_log.h"

namespace gridora::rules {

QString extendedreplace(const QString& str, const QString& replaceparams, bool ignorecase,
                        bool i_ExtendedReplaceLoggingMode, bool MakeResetSRFileCACHE) {
    try {
        const PreparedRules rules = PreparedRules::prepare(replaceparams, MakeResetSRFileCACHE);
        if (!i_ExtendedReplaceLoggingMode)
            return rules.run(str, ignorecase);
        StepLog log;
        const QString result = rules.run(str, ignorecase, &log);
        SetExtendedReplaceLoggingModeDATA(std::move(log));
        return result;
    } catch (...) {
        return str;
    }
}

void InitRuleEngine() {
    {
        std::lock_guard lock(SRSection());
        MakeResetSRFileCACHEPROc();
    }
    ClearExtendedReplaceLoggingModeDATA();
}

} // namespace gridora::rules
