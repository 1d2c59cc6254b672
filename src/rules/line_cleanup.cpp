/*
 * Tidies text by lines or into a single line. The two line filters split the text, pick lines and
 * rejoin them, while MakePlainText works on the whole text by replacement.
 */
#include "rules/line_cleanup.h"

#include "text/string_core.h"

#include <QSet>

namespace gridora::rules {

QString DeleteStringDuplicates(const QString& Str) {
    QStringList kept;
    QSet<QString> seen;
    for (const QString& line : text::splitLines(Str)) {
        const QStringView trimmed = text::ClearStringTails(QStringView(line));
        if (trimmed.isEmpty())
            continue;
        // The key serves only the comparison: of " Abc" and "ABC " the first is kept, with its
        // space.
        QString key = text::lowerCaseUnits(trimmed);
        if (seen.contains(key))
            continue;
        seen.insert(std::move(key));
        kept.append(line);
    }
    return kept.join(QStringLiteral("\r\n"));
}

QString DeleteEmptyStrings(const QString& Str) {
    QStringList kept;
    for (const QString& line : text::splitLines(Str)) {
        if (!text::ClearStringTails(QStringView(line)).isEmpty())
            kept.append(line);
    }
    return kept.join(QStringLiteral("\r\n"));
}

QString MakePlainText(const QString& Str) {
    QString s = text::FastReplace(Str, u"\r\n", u" ");
    s = text::DeleteDoubledChars(s, u" ");
    // Runs of spaces have to be collapsed first: "a  ,b" becomes "a ,b" and only then "a,b".
    s = text::FastReplace(s, u" ,", u",");
    s = text::FastReplace(s, u" .", u".");
    return text::ClearStringTails(s);
}

} // namespace gridora::rules
