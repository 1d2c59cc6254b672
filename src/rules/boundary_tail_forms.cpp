/*
 * Handles a find part whose single gap runs from the last prefix to the end of the text. Both
 * functions locate the prefix through lastPrefixAt and cut the gap from the original text, so its
 * letter case survives. They differ on a missing prefix: one returns the text unchanged, the other
 * an empty result.
 */
#include "rules/boundary_tail_forms.h"

#include "rules/skip_value_list.h"
#include "text/string_core.h"

namespace gridora::rules {

namespace {

constexpr QLatin1String kSkip("{skip}");
constexpr QLatin1String kGet("{get}");

qsizetype lastPrefixAt(const QString& str, const QString& comparedPrefix, bool ignorecase) {
    // The lowered copy has the same length as str, so the position found in it also holds in str.
    return ignorecase ? GETPosFromEnd(comparedPrefix, text::lowerCaseUnits(str))
                      : GETPosFromEnd(comparedPrefix, str);
}

} // namespace

QString replaceAfterLastPrefix(const QString& str, const QString& comparedPrefix, const QString& replace,
                               bool ignorecase, QString& skipValueOut) {
    skipValueOut.clear();
    const qsizetype at = lastPrefixAt(str, comparedPrefix, ignorecase);
    if (at < 0)
        return str;
    skipValueOut = str.mid(at + comparedPrefix.size());
    QString replacement = replace;
    // With prefix "b" and replace "<{skip}>", "abcbd" has its last "b" at 3 and becomes "abc<d>".
    replacement.replace(kSkip, skipValueOut);
    return str.left(at) + replacement;
}

QString extractAfterLastPrefix(const QString& str, const QString& comparedPrefix, const QString& replace,
                               bool ignorecase, QString& getValueOut) {
    getValueOut.clear();
    const qsizetype at = lastPrefixAt(str, comparedPrefix, ignorecase);
    if (at < 0)
        return {};
    getValueOut = str.mid(at + comparedPrefix.size());
    // The captured value is already stored, so the caller gets it even when the result is empty.
    if (!replace.contains(kGet))
        return {};
    QString result = replace;
    result.replace(kGet, getValueOut);
    return result;
}

} // namespace gridora::rules
