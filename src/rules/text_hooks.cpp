/*
 * Returns the text as it came from the transforms here, except for Base64, which is filtered,
 * decoded strictly and read as UTF-8.
 */
#include "rules/text_hooks.h"

#include <QByteArray>

namespace gridora::rules::textops {

QString caseFix(const QString& text) {
    return text;
}
QString caseFixUpFirst(const QString& text) {
    return text;
}
QString caseFixUpAll(const QString& text) {
    return text;
}
QString transliterate(const QString& text) {
    return text;
}
QString htmlDecode(const QString& text) {
    return text;
}
QString jsonDecode(const QString& text) {
    return text;
}

QString base64Decode(const QString& text) {
    // Characters outside the Base64 set are dropped first because the strict decode would fail on
    // them: "QU", a line break and "JD" become "QUJD", which gives "ABC".
    QByteArray alphabetOnly;
    alphabetOnly.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' ||
            u == '/' || u == '=')
            alphabetOnly.append(char(u));
    }
    // Equals signs were kept, so misplaced padding still fails here and yields an empty text.
    const auto decoded =
        QByteArray::fromBase64Encoding(alphabetOnly, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QString::fromUtf8(*decoded);
}

QString encode(const QString& text, const QString&) {
    return text;
}

} // namespace gridora::rules::textops
