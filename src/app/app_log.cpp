/*
 * Defines the logging category that app_log.h declares.
 */
#include "app/app_log.h"

namespace gridora::app {

Q_LOGGING_CATEGORY(appLog, "gridora.app")

} // namespace gridora::app
