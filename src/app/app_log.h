#pragma once

#include <QLoggingCategory>

namespace gridora::app {

// Log lines of the table core ("gridora.app"): failures that were caught and dealt with.
Q_DECLARE_LOGGING_CATEGORY(appLog)

} // namespace gridora::app
