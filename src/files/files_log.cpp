/*
 * Holds the one definition of the log category its header declares.
 */
#include "files/files_log.h"

namespace gridora::files {

Q_LOGGING_CATEGORY(filesLog, "gridora.files")

} // namespace gridora::files
