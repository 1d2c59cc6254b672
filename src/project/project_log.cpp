/*
 * Defines the one logging category that settings and project code share.
 */
#include "project/project_log.h"

namespace gridora::project {

Q_LOGGING_CATEGORY(projectLog, "gridora.project")

} // namespace gridora::project
