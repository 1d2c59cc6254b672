/*
 * Entry points for applying one boundary rule to one text. The forward and [REV] matchers build a
 * BoundaryRule for a single use, and its constructor calls back into DelSkipGETChain to merge
 * touching operators. The two tail functions skip BoundaryRule and pass a bare prefix straight to
 * the tail forms.
 */
#include "rules/boundary_matcher.h"

#include "rules/boundary_rule.h"
#include "rules/boundary_tail_forms.h"
#include "text/string_core.h"

namespace gridora::rules {

namespace {

QString comparedPrefix(const QString& firstparam, qsizetype operatorLength, bool ignorecase) {
    // Cuts the operator off by length without checking that it is there: "ab{skip}" with length 6
    // leaves "ab". A find part shorter than the operator gives an empty prefix.
    const QString prefix = firstparam.left(std::max<qsizetype>(0, firstparam.size() - operatorLength));
    return ignorecase ? text::lowerCaseUnits(prefix) : prefix;
}

} // namespace

QString StringReplaceWithSkipGET(const QString& str, const QString& firstparam, const QString& secondparam,
                                 bool ignorecase, bool once, bool GreedyMode, QString& PrevSkipVALUEOut,
                                 QString& PrevGETVALUEOut) {
    return BoundaryRule(firstparam, secondparam, ignorecase, once, GreedyMode, false)
        .apply(str, PrevSkipVALUEOut, PrevGETVALUEOut);
}

QString StringReplaceWithSkipGETRevMode(const QString& str, const QString& firstparam,
                                        const QString& secondparam, bool ignorecase, bool once,
                                        bool GreedyMode, QString& PrevSkipVALUEOut,
                                        QString& PrevGETVALUEOut) {
    return BoundaryRule(firstparam, secondparam, ignorecase, once, GreedyMode, true)
        .apply(str, PrevSkipVALUEOut, PrevGETVALUEOut);
}

QString DelSkipGETChain(const QString& Str) {
    // All four pairs below contain "}{", so a text without it has nothing to merge.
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
                // A merge can bring new neighbours together, so the search restarts at the first
                // pair: "{get}{skip}{get}" becomes "{get}{skip}", then "{skip}". Each merge
                // shortens the text, which ends the loop.
                break;
            }
        }
        if (!merged)
            return out;
    }
}

QString StringReplaceWithSkipRev(const QString& Str, const QString& firstparam, const QString& secondparam,
                                 bool ignorecase, QString& PrevSkipVALUEOut) {
    // 6 is the length of "{skip}" and must change with it; the 5 in StringReplaceWithGETRev is
    // that of "{get}".
    return replaceAfterLastPrefix(Str, comparedPrefix(firstparam, 6, ignorecase), secondparam, ignorecase,
                                  PrevSkipVALUEOut);
}

QString StringReplaceWithGETRev(const QString& Str, const QString& firstparam, const QString& secondparam,
                                bool ignorecase, QString& PrevGETVALUEOut) {
    return extractAfterLastPrefix(Str, comparedPrefix(firstparam, 5, ignorecase), secondparam, ignorecase,
                                  PrevGETVALUEOut);
}

} // namespace gridora::rules
