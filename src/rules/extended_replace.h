#pragma once

#include "rules/step_log.h"

#include <QString>

namespace gridora::rules {

// Rewrites `str` by the rule text `replaceparams` (the rule lines, one per line).
// `ignorecase`: the letter-case mode of lines without their own case modifier.
// `i_ExtendedReplaceLoggingMode`: the step log (ExtendedReplaceLoggingModeDATA) is replaced by this call's
// records.
// `MakeResetSRFileCACHE`: the rule-file cache is emptied first, so rule files are read again.
// Never throws: a failure is logged and `str` comes back unchanged.
// To run one rule text over many texts, prepare it once with PreparedRules instead.
// Runs on the rule engine in use on the calling thread (rules/rule_engine.h): the default engine, unless
// called from inside a run of another engine's rules.
QString extendedreplace(const QString& str, const QString& replaceparams, bool ignorecase,
                        bool i_ExtendedReplaceLoggingMode, bool MakeResetSRFileCACHE);

// extendedreplace with the step log of this call given back in `log` instead of through the shared
// ExtendedReplaceLoggingModeDATA, which stays as it was. Never throws.
QString extendedreplaceWithLog(const QString& str, const QString& replaceparams, bool ignorecase,
                               bool MakeResetSRFileCACHE, StepLog& log);

// Start-up of the default engine: empties its rule-file cache and its step log.
void initRuleEngine();

} // namespace gridora::rules
