/*
 * Defines the logging category that the header only declares.
 */
#include "rules/rules_log.h"

namespace gridora::rules {

Q_LOGGING_CATEGORY(rulesLog, "gridora.rules")

} // namespace gridora::rules
