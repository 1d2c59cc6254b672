#pragma once

#include <QLoggingCategory>

namespace gridora::project {

// Log lines of settings and project files ("gridora.project"): failures that were caught and dealt with.
Q_DECLARE_LOGGING_CATEGORY(projectLog)

} // namespace gridora::project
