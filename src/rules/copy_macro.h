#pragma once

#include <QString>

namespace gridora::rules {

// Replaces every "[COPY:start|count]source[/COPY]" block of the text by the piece of its source it
// selects; nested blocks are resolved innermost first, and an opening without a closing stays as written.
QString COPY_MACRO(const QString& Str);

} // namespace gridora::rules
