/*
 * Defines the logging category that the tools' log lines go through.
 */
#include "tools/tools_log.h"

namespace gridora::tools {

Q_LOGGING_CATEGORY(toolsLog, "gridora.tools")

} // namespace gridora::tools
