#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace gridora::text {

// Base64 (RFC 4648 alphabet, "=" padding) with CR LF after every complete line of 76 characters, the last
// line included when it is full.
QString base64EncodeLines(const QByteArray& bytes);

// Decodes Base64, skipping every character outside the alphabet (line breaks, spaces, "=").
QByteArray base64DecodeLenient(QStringView text);

// Base64 of the UTF-8 bytes of a text, and Base64 read back as UTF-8 (invalid bytes give U+FFFD).
QString base64EncodeText(QStringView text);
QString base64DecodeText(QStringView text);

} // namespace gridora::text
