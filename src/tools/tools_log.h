#pragma once

#include <QLoggingCategory>

namespace gridora::tools {

// Log lines of the search-replace run and the table tools ("gridora.tools"): failures that were caught and
// dealt with.
Q_DECLARE_LOGGING_CATEGORY(toolsLog)

} // namespace gridora::tools
