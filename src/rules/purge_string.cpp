#include "rules/purge_string.h"

#include "text/letter_classes.h"
#include "text/string_core.h"

#include <QSet>

namespace gridora::rules {

namespace {

bool takeClass(QString& params, const QString& marker) {
    if (!params.contains(marker))
        return false;
    params.remove(marker);
    return true;
}

} // namespace

QString PurgeString(const QString& Str, const QString& Params) {
    QString params = Params;
    const bool letters = takeClass(params, QStringLiteral("[LETTERS]"));
    const bool engLetters = takeClass(params, QStringLiteral("[ENGLETTERS]"));
    const bool rusLetters = takeClass(params, QStringLiteral("[RUSLETTERS]"));
    const bool numbers = takeClass(params, QStringLiteral("[NUMBERS]"));
    params.replace(QStringLiteral("{br}"), QStringLiteral("\r"));
    QSet<char16_t> extra;
    for (QChar c : params)
        extra.insert(c.unicode());

    QString out;
    out.reserve(Str.size());
    for (QChar c : Str) {
        if (c == QLatin1Char('\n'))
            continue;
        const bool kept = (letters && text::isLetterChar(c)) || (engLetters && text::isEngLetterChar(c)) ||
                          (rusLetters && text::isRusLetterChar(c)) || (numbers && text::isDigitChar(c)) ||
                          extra.contains(c.unicode());
        if (!kept)
            continue;
        out.append(c);
        if (c == QLatin1Char('\r'))
            out.append(QLatin1Char('\n'));
    }
    return out;
}

} // namespace gridora::rules
