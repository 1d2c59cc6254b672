/*
 * Finds and replaces a fixed string by visiting only the places of one of its units, the anchor,
 * and comparing the rest around each. The constructor chooses an anchor for exact search and
 * another for search that ignores case, favouring units with a low frequency weight so that few
 * places need a full comparison. find picks the search by its flag, and replaceIn calls it
 * repeatedly while building the new text. Searching changes nothing in the object, so one instance
 * serves many texts.
 */
#include "rules/plain_replacer.h"

#include "rules/growth_limit.h"

#include "text/byte_scan.h"
#include "text/required_text.h"
#include "text/string_core.h"
#include "text/text_builder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace gridora::rules {

namespace {

using text::lowerUnit;

// Every unit whose lower case is `lower`.
QVarLengthArray<char16_t, 4> unitsLoweringToIncluding(char16_t lower) {
    QVarLengthArray<char16_t, 4> units;
    // The unit itself belongs to the set only if lower-casing leaves it unchanged.
    if (QChar::toLower(lower) == lower)
        units.append(lower);
    const QVarLengthArray<char16_t, 4> others = text::unitsLoweringTo(lower);
    units.append(others.constData(), others.size());
    return units;
}

} // namespace

qsizetype indexOfExact(QStringView text, QStringView what, qsizetype from, qsizetype anchor) {
    const qsizetype w = what.size();
    if (w == 0)
        return -1;
    if (from < 0)
        from = std::max<qsizetype>(0, from + text.size()); // counted from the end, as QStringView does
    const qsizetype last = text.size() - w;
    if (from > last)
        return -1;
    // The anchor affects speed, not the answer; clamping keeps needle[anchor] inside the needle.
    anchor = std::clamp<qsizetype>(anchor, 0, w - 1);
    const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* needle = reinterpret_cast<const char16_t*>(what.utf16());
    const char16_t unit = needle[anchor];
    // Candidates are the places of the anchor unit; a match starts `anchor` units before one.
    const char16_t* const stop = t + last + anchor + 1;
    // For "nan" in "banana" with anchor 1, the "a" at 1 gives start 0, which fails, and the "a" at
    // 3 gives start 2, which matches. The stop bound keeps a comparison from reading past the
    // text.
    for (const char16_t* at = t + from + anchor; (at = text::findFirstOfUnits<1>(at, stop, &unit)) < stop;
         ++at)
        if (std::memcmp(at - anchor, needle, size_t(w) * sizeof(char16_t)) == 0)
            return at - anchor - t;
    return -1;
}

qsizetype rarestUnitIndex(QStringView what) {
    qsizetype best = 0;
    int weight = std::numeric_limits<int>::max();
    // On equal weights the earlier unit stays; an empty string gives 0.
    for (qsizetype k = 0; k < what.size(); ++k)
        if (const int w = text::unitFrequencyWeight(what[k].unicode()); w < weight) {
            weight = w;
            best = k;
        }
    return best;
}

PlainReplacer::PlainReplacer(const QString& what)
    : what_(what), lower_(text::lowerCaseUnits(what)), exactAnchor_(rarestUnitIndex(what)) {
    if (what_.isEmpty())
        return;
    // Stays in force if the loop below accepts no unit.
    anchorUnits_ = unitsLoweringToIncluding(lower_[0].unicode());
    int best = std::numeric_limits<int>::max();
    for (qsizetype k = 0; k < lower_.size(); ++k) {
        const char16_t unit = lower_[k].unicode();
        const QVarLengthArray<char16_t, 4> units = unitsLoweringToIncluding(unit);
        if (units.isEmpty() || units.size() > 4)
            continue;
        const int weight = text::unitFrequencyWeight(unit);
        if (weight < best) {
            best = weight;
            // anchor_ and anchorUnits_ must change together, since find steps back anchor_ units
            // from a hit on anchorUnits_.
            anchor_ = k;
            anchorUnits_ = units;
        }
    }
}

qsizetype PlainReplacer::find(QStringView text, qsizetype from, bool ignoreCase) const {
    const qsizetype w = what_.size();
    // Also covers a text shorter than the needle, where the right side is negative.
    if (w == 0 || from > text.size() - w)
        return -1;
    if (!ignoreCase)
        return indexOfExact(text, what_, from, exactAnchor_);
    if (anchorUnits_.isEmpty())
        return -1; // no unit lower-cases to the needle's: it is nowhere
    const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* l = reinterpret_cast<const char16_t*>(lower_.utf16());
    const qsizetype last = text.size() - w;
    // Candidates are the places of the anchor unit, in rising order, so the first that matches whole is
    // the leftmost match; a match starts anchor_ units before its anchor.
    const char16_t* const begin = t + std::max<qsizetype>(from, 0) + anchor_;
    const char16_t* const stop = t + last + anchor_ + 1;
    // The anchor is left out because the visit has already matched it. Comparing unit by unit
    // keeps a match exactly w units long, which replaceIn relies on.
    const auto matchesAround = [&](const char16_t* at) {
        const char16_t* start = at - anchor_;
        for (qsizetype j = 0; j < w; ++j)
            if (j != anchor_ && lowerUnit(start[j]) != l[j])
                return false;
        return true;
    };
    const char16_t* found =
        text::visitUnitsAmong(begin, stop, anchorUnits_.constData(), anchorUnits_.size(), matchesAround);
    return found < stop ? found - anchor_ - t : -1;
}

QString PlainReplacer::replace(const QString& text, QStringView with, bool all, bool ignoreCase) const {
    QString result = text;
    replaceIn(result, with, all, ignoreCase);
    return result;
}

void PlainReplacer::replaceIn(QString& text, QStringView with, bool all, bool ignoreCase) const {
    qsizetype pos = find(text, 0, ignoreCase);
    if (pos < 0)
        return;
    const qsizetype w = what_.size();
    // Reserves room for four growing replacements: 3 units replaced by 5 in a text of 100 reserve
    // 108.
    text::TextBuilder out(text.size() + (with.size() > w ? (with.size() - w) * 4 : 0));
    qsizetype copied = 0;
    while (pos >= 0) {
        out.append(QStringView(text).mid(copied, pos - copied));
        out.append(with);
        // Checked at each insertion, not once at the end when the memory would already be taken.
        checkRuleGrowth(out.size(), text.size());
        // The search goes on behind the match and in the old text, so inserted text is never
        // matched again: "aa" to "b" turns "aaa" into "ba".
        copied = pos + w;
        if (!all)
            break;
        pos = find(text, copied, ignoreCase);
    }
    out.append(QStringView(text).mid(copied));
    // text is assigned only now, as the views appended above point into it.
    text = out.take();
}

} // namespace gridora::rules
