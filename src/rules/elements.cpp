#include "rules/elements.h"

#include "rules/growth_limit.h"
#include "rules/logic_expression.h"
#include "text/string_core.h"

#include <QStringList>

#include <algorithm>

namespace gridora::rules {

namespace {

enum class Operation { GetCounted, GetUncounted, CutCounted, CutUncounted, Other };

Operation operationOf(const QString& name) {
    if (name == u"getcounted")
        return Operation::GetCounted;
    if (name == u"getuncounted")
        return Operation::GetUncounted;
    if (name == u"cutcounted")
        return Operation::CutCounted;
    if (name == u"cutuncounted")
        return Operation::CutUncounted;
    return Operation::Other;
}

bool isGet(Operation op) {
    return op == Operation::GetCounted || op == Operation::GetUncounted;
}

// Position of the count-th separator; -1 when there are fewer (or the separator is empty). A count of
// zero or less stands before the first character.
qsizetype countedSeparator(const QString& str, const QString& separator, int count) {
    if (count <= 0)
        return 0;
    if (separator.isEmpty())
        return -1;
    qsizetype at = -separator.size();
    for (int n = 0; n < count; ++n) {
        at = str.indexOf(separator, at + separator.size());
        if (at < 0)
            return -1;
    }
    return at;
}

QString inner(const QString& piece, const QString& separator, int count, Operation op) {
    if (op == Operation::Other)
        return piece;
    const qsizetype at = countedSeparator(piece, separator, count);
    const qsizetype after = count <= 0 ? 0 : at + separator.size();
    switch (op) {
    case Operation::CutCounted:
    case Operation::GetUncounted:
        return at < 0 ? QString() : piece.mid(after);
    default:
        return at < 0 ? piece : piece.left(at);
    }
}

// StrPlusStr in place, so that collecting many results stays linear.
void appendTrimmed(QString& collected, const QString& separator, const QString& result) {
    const QStringView trimmed = text::ClearStringTails(QStringView(result));
    if (trimmed.isEmpty())
        return;
    if (!collected.isEmpty())
        collected.append(separator);
    collected.append(trimmed);
}

} // namespace

QString PROceedElementsInner(const QString& Str, const QString& Separator, int Count,
                             const QString& Operation) {
    return inner(Str, Separator, Count, operationOf(Operation));
}

QString PROceedElements(const QString& Str, const QString& Params) {
    QString params = Params.mid(10);
    params.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
    QStringList parts = params.split(QStringLiteral("(*)"));
    while (parts.size() < 6)
        parts.append(QString());
    const QString& begin = parts[0];
    const QString& end = parts[1];
    const QString& separator = parts[2];
    int count = 0;
    if (!readWholeNumber(text::ClearStringTails(QStringView(parts[3])), count))
        return Str;
    const bool multi = text::ClearStringTails(QStringView(parts[4])) == u"multi";
    const Operation op = operationOf(text::lowerCaseUnits(text::ClearStringTails(QStringView(parts[5]))));

    if (begin.isEmpty() || end.isEmpty()) {
        const QString result = inner(Str, separator, count, op);
        return isGet(op) ? text::StrPlusStr(QString(), separator, result) : result;
    }

    // The working text is out + src[off..]. After a section the search resumes at its begin boundary
    // plus the length of the new content (at least one character further, so an emptied section is not
    // found again); only when a begin boundary may start inside the rewritten section is the rest of the
    // text copied into a new working source.
    QString src = Str;
    qsizetype off = 0;
    QString out;
    QString collected;
    for (;;) {
        const qsizetype b = src.indexOf(begin, off);
        const qsizetype contentStart = b < 0 ? -1 : b + begin.size();
        const qsizetype e = b < 0 ? -1 : src.indexOf(end, contentStart);
        if (e < 0)
            break;
        const QString result = inner(src.mid(contentStart, e - contentStart), separator, count, op);
        if (isGet(op)) {
            appendTrimmed(collected, separator, result);
            checkRuleGrowth(collected.size(), Str.size());
        }
        out.append(QStringView(src).mid(off, b - off));
        checkRuleGrowth(out.size() + begin.size() + result.size(), Str.size());
        const QString rewritten = begin + result;
        if (!multi) {
            out.append(rewritten);
            off = e;
            break;
        }
        const qsizetype resume = std::max<qsizetype>(1, result.size());
        const QString probe = rewritten.mid(resume) + src.mid(e, begin.size() - 1);
        const qsizetype inside = probe.indexOf(begin);
        if (inside >= 0 && inside < rewritten.size() - resume) {
            out.append(QStringView(rewritten).left(resume));
            src = rewritten.mid(resume) + src.mid(e);
            off = 0;
        } else {
            out.append(rewritten);
            off = e;
        }
    }
    if (isGet(op))
        return collected;
    out.append(QStringView(src).mid(off));
    return out;
}

} // namespace gridora::rules
