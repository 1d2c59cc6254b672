/*
 * Defines the log category once; including files share it through the header.
 */
#include "web/web_log.h"

namespace gridora::web {

Q_LOGGING_CATEGORY(webLog, "gridora.web")

} // namespace gridora::web
