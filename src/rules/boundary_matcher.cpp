#include "rules/boundary_matcher.h"

#include "rules/boundary_pattern.h"
#include "rules/boundary_scan.h"
#include "rules/skip_value_list.h"
#include "text/string_core.h"

namespace gridora::rules {

namespace {

constexpr QLatin1String kSkip("{skip}");
constexpr QLatin1String kGet("{get}");

// Where the last occurrence of the prefix (the find part less its final operator) stands, or -1.
qsizetype lastPrefixAt(const QString& Str, const QString& firstparam, qsizetype operatorLength,
                       bool ignorecase) {
    const QString prefix = firstparam.left(std::max<qsizetype>(0, firstparam.size() - operatorLength));
    if (!ignorecase)
        return GETPosFromEnd(prefix, Str);
    return GETPosFromEnd(text::LowerCaseUnits(prefix), text::LowerCaseUnits(Str));
}

bool holdsOperator(const QString& part, bool ignorecase) {
    const QString compared = ignorecase ? text::LowerCaseUnits(part) : part;
    return compared.contains(kSkip) || compared.contains(kGet);
}

// A find part that ends with an operator whose prefix is plain text: the gap is the rest of the text after
// the last occurrence of the prefix. A prefix that itself holds an operator goes to the general form, where
// the final gap runs to the end of the text too.
bool isTailForm(const QString& find, QLatin1String op, bool ignorecase) {
    return find.endsWith(op) && find != op && !holdsOperator(find.chopped(op.size()), ignorecase);
}

QString runBoundaryRule(bool reverse, const QString& str, const QString& firstparam,
                        const QString& secondparam, bool ignorecase, bool once, bool GreedyMode,
                        QString& PrevSkipVALUEOut, QString& PrevGETVALUEOut) {
    PrevSkipVALUEOut.clear();
    PrevGETVALUEOut.clear();
    const QString find = DelSkipGETChain(firstparam);
    if (isTailForm(find, kSkip, ignorecase))
        return StringReplaceWithSkipRev(str, find, secondparam, ignorecase, PrevSkipVALUEOut);
    if (isTailForm(find, kGet, ignorecase))
        return StringReplaceWithGETRev(str, find, secondparam, ignorecase, PrevGETVALUEOut);

    const QString pattern = ignorecase ? text::LowerCaseUnits(find) : find;
    if (pattern == kGet) {
        PrevGETVALUEOut = str;
        QString out = secondparam;
        out.replace(kGet, str);
        out.remove(kSkip);
        return out;
    }
    if (pattern == kSkip) {
        PrevSkipVALUEOut = str;
        QString out = secondparam;
        out.replace(kSkip, str);
        out.remove(kGet);
        return out;
    }

    const QString lowered = ignorecase ? text::LowerCaseUnits(str) : QString();
    const BoundaryPattern parsed = ParseBoundaryPattern(pattern);
    const BoundaryScanInput in{str, ignorecase ? lowered : str, parsed, secondparam, once, GreedyMode};
    BoundaryCaptures captures;
    QString result = reverse ? ScanBoundariesBackward(in, captures) : ScanBoundariesForward(in, captures);
    PrevSkipVALUEOut = captures.skipValues.join(kSkipValueSeparator);
    PrevGETVALUEOut = captures.getValue;
    return result;
}

} // namespace

QString StringReplaceWithSkipGET(const QString& str, const QString& firstparam, const QString& secondparam,
                                 bool ignorecase, bool once, bool GreedyMode, QString& PrevSkipVALUEOut,
                                 QString& PrevGETVALUEOut) {
    return runBoundaryRule(false, str, firstparam, secondparam, ignorecase, once, GreedyMode,
                           PrevSkipVALUEOut, PrevGETVALUEOut);
}

QString StringReplaceWithSkipGETRevMode(const QString& str, const QString& firstparam,
                                        const QString& secondparam, bool ignorecase, bool once,
                                        bool GreedyMode, QString& PrevSkipVALUEOut,
                                        QString& PrevGETVALUEOut) {
    return runBoundaryRule(true, str, firstparam, secondparam, ignorecase, once, GreedyMode, PrevSkipVALUEOut,
                           PrevGETVALUEOut);
}

QString DelSkipGETChain(const QString& Str) {
    if (!Str.contains(u"}{"))
        return Str;
    static constexpr QLatin1String pairs[4][2] = {
        {QLatin1String("{skip}{skip}"), QLatin1String("{skip}")},
        {QLatin1String("{get}{get}"), QLatin1String("{get}")},
        {QLatin1String("{skip}{get}"), QLatin1String("{skip}")},
        {QLatin1String("{get}{skip}"), QLatin1String("{skip}")},
    };
    QString out = Str;
    for (;;) {
        bool merged = false;
        for (const auto& pair : pairs) {
            if (out.contains(pair[0])) {
                out.replace(pair[0], pair[1]);
                merged = true;
                break;
            }
        }
        if (!merged)
            return out;
    }
}

QString StringReplaceWithSkipRev(const QString& Str, const QString& firstparam, const QString& secondparam,
                                 bool ignorecase, QString& PrevSkipVALUEOut) {
    PrevSkipVALUEOut.clear();
    const qsizetype at = lastPrefixAt(Str, firstparam, kSkip.size(), ignorecase);
    if (at < 0)
        return Str;
    const qsizetype valueStart = at + std::max<qsizetype>(0, firstparam.size() - kSkip.size());
    PrevSkipVALUEOut = Str.mid(valueStart);
    QString replacement = secondparam;
    replacement.replace(kSkip, PrevSkipVALUEOut);
    return Str.left(at) + replacement;
}

QString StringReplaceWithGETRev(const QString& Str, const QString& firstparam, const QString& secondparam,
                                bool ignorecase, QString& PrevGETVALUEOut) {
    PrevGETVALUEOut.clear();
    const qsizetype at = lastPrefixAt(Str, firstparam, kGet.size(), ignorecase);
    if (at < 0)
        return {};
    PrevGETVALUEOut = Str.mid(at + std::max<qsizetype>(0, firstparam.size() - kGet.size()));
    if (!secondparam.contains(kGet))
        return {};
    QString result = secondparam;
    result.replace(kGet, PrevGETVALUEOut);
    return result;
}

} // namespace gridora::rules
