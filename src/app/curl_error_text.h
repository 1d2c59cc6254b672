#pragma once

#include <QString>

namespace gridora::app {

// The user's text for a failed libcurl transfer: a Russian sentence for the error code, then the
// library's own (English) detail in brackets when there is one, so support can still read it.
QString curlErrorText(int curlCode, const QString& detail = {});

} // namespace gridora::app
