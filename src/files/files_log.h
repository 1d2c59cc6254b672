#pragma once

#include <QLoggingCategory>

namespace gridora::files {

// The file tools' log: failures caught in the file tools are written here.
Q_DECLARE_LOGGING_CATEGORY(filesLog)

} // namespace gridora::files
