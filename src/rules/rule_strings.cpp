#include "rules/rule_strings.h"

#include "text/string_core.h"

namespace gridora::rules::detail {

QStringList splitLines(QStringView text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

QString allSpacesClear(QStringView text) {
    QString out;
    out.reserve(text.size() + 2);
    for (const QString& line : splitLines(text)) {
        out += text::ClearStringTails(line);
        out += u"\r\n";
    }
    return text::ClearStringTails(out);
}

bool isStrRegExpr(QStringView text) {
    const qsizetype at = text.indexOf(u"re:");
    if (at < 0)
        return false;
    for (qsizetype i = 0; i < at; ++i)
        if (!text::IsBlankChar(text[i]))
            return false;
    return true;
}

QString upperCaseUnits(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = QChar(QChar::toUpper(text[i].unicode()));
    return out;
}

bool equalUnits(QStringView a, QStringView b, bool ignoreCase) {
    if (a.size() != b.size())
        return false;
    if (!ignoreCase)
        return a == b;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (QChar::toLower(a[i].unicode()) != QChar::toLower(b[i].unicode()))
            return false;
    return true;
}

QString replaceAllExact(const QString& text, QStringView what, QStringView with) {
    if (what.isEmpty())
        return text;
    qsizetype pos = text.indexOf(what);
    if (pos < 0)
        return text;
    QString out;
    out.reserve(text.size() + with.size());
    qsizetype copied = 0;
    while (pos >= 0) {
        out += QStringView(text).mid(copied, pos - copied);
        out += with;
        copied = pos + what.size();
        pos = text.indexOf(what, copied);
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace gridora::rules::detail
