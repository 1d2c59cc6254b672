#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace gridora::text {

// UTF-8 that round-trips every QString, lone surrogates included (they are written as the three-byte
// sequences of their code unit, as in WTF-8). Table cells are stored this way: a cell must come back
// exactly as it was written, whatever a rule or a paste put into it.
void appendUtf8Lossless(QByteArray& out, QStringView text);
QByteArray toUtf8Lossless(QStringView text);
QString fromUtf8Lossless(const char* data, qsizetype size);
inline QString fromUtf8Lossless(QByteArrayView bytes) {
    return fromUtf8Lossless(bytes.data(), bytes.size());
}

} // namespace gridora::text
