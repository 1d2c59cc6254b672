#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace gridora::text {

// URL parameter encoding: characters from "!" to "~" pass unchanged except * < > # % " { } | \ ^ [ ] `;
// a "%" followed by two hexadecimal digits passes with them; every other character is written as the
// percent codes of its UTF-8 bytes (upper-case digits). With SpaceAsPlus a space is written as "+".
QString urlParameterEncode(QStringView Str, bool SpaceAsPlus = false);

// HTTP URL decoding: "+" is a space, "%%" one "%", "%" codes give bytes, other characters give their UTF-8
// bytes, and the bytes are read as UTF-8. A "%" without two hexadecimal digits fails.
std::optional<QString> httpUrlDecode(QStringView Str);

// Decodes the percent codes of a URL: each run of codes is read as UTF-8; a run that is not valid UTF-8
// stays as written. Everything else, "+" included, is kept.
QString percentDecodeUrl(QStringView Str);

// A scheme-relative address ("//host/p") with "http:" in front; any other text as it is. Every place that
// takes such an address from a cell (downloads, the parser, the galleries, the cell opening, the image pick)
// completes it here, so one address never stands for two.
QString completeSchemeRelative(QStringView address);

} // namespace gridora::text
