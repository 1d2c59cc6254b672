#pragma once

#include <QString>
#include <QStringView>

namespace gridora::text {

// Applies the codec named by secondparam (letter case and surrounding blanks ignored) to Str: "htmldecode",
// "urlencode_ansi", "urlencode_ansi+", "urlencode_utf8", "urlencode_utf8+", "urldecode_1", "urldecode_2",
// "urldecode_3", "base64encode", "base64decode", "base64decode_utf8", "jsondecode", "jsonencode",
// "jsonencode_escape_only", "jsonencode_all". An unknown name or a failing codec returns Str unchanged.
QString PROCeedSREncodingFUNction(const QString& Str, QStringView secondparam);

} // namespace gridora::text
