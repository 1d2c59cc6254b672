#pragma once

#include <QString>

namespace gridora::rules {

// Rewrites `str` by the rule text `replaceparams`. `ignorecase` is the default letter-case mode;
// with i_ExtendedReplaceLoggingMode the step log (ExtendedReplaceLoggingModeDATA) is replaced by this
// call's records; MakeResetSRFileCACHE empties the rule-file cache first. Never throws.
// To run one rule text over many texts, prepare it once with PreparedRules instead.
QString extendedreplace(const QString& str, const QString& replaceparams, bool ignorecase,
                        bool i_ExtendedReplaceLoggingMode, bool MakeResetSRFileCACHE);

// Start-up of the engine: empties the rule-file cache and the step log.
void InitRuleEngine();

} // namespace gridora::rules
