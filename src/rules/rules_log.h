#pragma once

#include <QLoggingCategory>

namespace gridora::rules {

// Log lines of the rule engine ("gridora.rules"): failures that were caught and dealt with.
Q_DECLARE_LOGGING_CATEGORY(rulesLog)

} // namespace gridora::rules
