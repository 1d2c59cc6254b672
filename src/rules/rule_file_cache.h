#pragma once

#include <QString>

#include <mutex>

namespace gridora::rules {

// These act on the rule engine in use on the calling thread (rules/rule_engine.h): the default engine
// outside a preparation or run of another engine's rules.

// The engine's lock: held around the reset of the rule-file cache, the expansion of rule files and
// every "[CODER]" operator.
std::recursive_mutex& SRSection();

// Empties the rule-file cache. The caller holds SRSection().
void MakeResetSRFileCACHEPROc();

// Number of rule files held in the cache.
int srFileCACHECount();

// The rule text with every "[LOADFROMFILE]:" line replaced by the named file's lines (each followed by
// CR LF), read once and then taken from the cache. A file that cannot be read drops its line. The
// cache is keyed by the absolute path as the file system sees it. Takes SRSection() itself.
QString expandRuleFiles(const QString& ruleText);

} // namespace gridora::rules
