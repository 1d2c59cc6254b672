#pragma once

// Short spellings the text tests share.
#include <QByteArray>
#include <QString>

// A QString of a UTF-16 literal: S(u"Да").
inline QString S(const char16_t* s) {
    return QString::fromUtf16(s);
}

// The byte-order mark that opens a UTF-8 file.
inline const QByteArray kBom("\xEF\xBB\xBF");
