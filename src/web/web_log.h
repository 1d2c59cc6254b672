#pragma once

#include <QLoggingCategory>

namespace gridora::web {

// Log lines of the images and web layer ("gridora.web"): failures that were caught and dealt with.
Q_DECLARE_LOGGING_CATEGORY(webLog)

} // namespace gridora::web
