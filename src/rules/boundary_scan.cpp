#include "rules/boundary_scan.h"

#include "rules/growth_limit.h"
#include "rules/skip_value_list.h"
#include "text/text_builder.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace gridora::rules {

namespace {

constexpr QLatin1String kSkip("{skip}");
constexpr QLatin1String kGet("{get}");
constexpr QLatin1String kSkipIndexed("{skip(");
constexpr QLatin1String kMultiget("{multiget}");
constexpr QStringView kLineBreak = u"\r\n";

// Values of one match.
struct MatchValues {
    QStringList skips;
    QString lastSkip;
    QString get;
};

// `listSkips`: the match keeps all of its skip values, for a replacement that may name them by number.
void capture(GapKind kind, QStringView value, MatchValues& match, BoundaryCaptures& rule, bool listSkips) {
    if (kind == GapKind::Skip) {
        match.lastSkip = value.toString();
        if (listSkips)
            match.skips.append(match.lastSkip);
        rule.skipValues.append(match.lastSkip);
    } else if (kind == GapKind::Get) {
        match.get = value.toString();
        rule.getValue = match.get;
    }
}

// Each value is put in one piece: a replacement that names a long value many times is refused (a
// RuleGrowthLimitHit for a text of `textLength` units) before it is built.
QString replacementFor(const QString& replace, const MatchValues& match, qsizetype textLength) {
    QString out = replace;
    auto fill = [&](QLatin1String marker, const QString& value) {
        const qsizetype count = out.count(marker);
        if (count == 0)
            return;
        checkRuleGrowth(out.size() + count * (value.size() - marker.size()), textLength);
        out.replace(marker, value);
    };
    fill(kSkip, match.lastSkip);
    fill(kGet, match.get);
    if (out.contains(kSkipIndexed))
        out = ApplySkipIndexedVALUEToFoEParam(match.skips.join(kSkipValueSeparator), out);
    checkRuleGrowth(out.size(), textLength);
    return out;
}

// First index >= from where needle stands; an empty needle stands at any position inside the text.
qsizetype findForward(const QString& haystack, const QString& needle, qsizetype from) {
    if (from >= haystack.size())
        return -1;
    if (needle.isEmpty())
        return from;
    return haystack.indexOf(needle, from);
}

// Last index where needle stands and ends at or before end.
qsizetype findBackward(const QString& haystack, const QString& needle, qsizetype end) {
    qsizetype from = std::min(end, haystack.size()) - needle.size();
    if (needle.isEmpty())
        from = std::min(from, haystack.size() - 1);
    if (from < 0)
        return -1;
    if (needle.isEmpty())
        return from;
    return QStringView(haystack).lastIndexOf(QStringView(needle), from);
}

// The multiget result list: one entry per line.
void addMultigetEntry(QString& list, bool& hasEntry, const QString& entry) {
    if (hasEntry)
        list += kLineBreak;
    list += entry;
    hasEntry = true;
}

// What a full match does: its region is replaced; or, with "{multiget}" in the replacement, it adds an
// entry to the result list and its region is removed from the text still to be searched; or, in an
// extraction rule, its replacement is the whole result.
enum class Outcome { Replace, Remove, Extract };

Outcome outcomeOf(QString& replacement, const MatchValues& match, const BoundaryPattern& pattern,
                  bool& multiget) {
    if (replacement.contains(kMultiget)) {
        multiget = true;
        replacement.replace(kMultiget, match.get);
        return Outcome::Remove;
    }
    return pattern.holdsGet ? Outcome::Extract : Outcome::Replace;
}

} // namespace

// Every match is looked for from where the previous one ended, towards the end of the text (forward) or
// its start (backward); the pattern's pieces are met in their order in the direction of the scan. A
// piece's near edge is the one the scan meets first, its far edge the other one.
QString scanBoundaries(const BoundaryScanInput& in, BoundaryCaptures& captures, ScanDirection direction) {
    const QString& text = in.text;
    const qsizetype n = text.size();
    const BoundaryPattern& pattern = in.pattern;
    if (pattern.pieces.isEmpty())
        return text;
    const bool forward = direction == ScanDirection::Forward;
    const bool once = in.once || pattern.leadingGap == GapKind::Skip;
    // The text between two positions, whichever comes first.
    const auto between = [&](qsizetype a, qsizetype b) {
        return QStringView(text).mid(std::min(a, b), std::abs(b - a));
    };

    struct Replaced {
        qsizetype start, end;
        QString with;
    };
    std::vector<Replaced> replaced; // in the order of the scan
    // A replacement without "{" names no value and is no list entry: it stands as it is for every match.
    const bool fixedReplacement = !in.replace.contains(u'{');
    // The text beyond this (in the direction of the scan) is still to be searched, and none of it has been
    // replaced or removed.
    qsizetype scan = forward ? 0 : n;
    QString list;
    bool multiget = false, listHasEntry = false;
    // What the replacements add to the text, held to the rule result cap while they are gathered.
    qsizetype growth = 0;

    for (;;) {
        MatchValues match;
        qsizetype regionNear = -1, regionFar = scan, captureFrom = scan;
        GapKind open = pattern.leadingGap;
        if (open != GapKind::None)
            regionNear = scan; // the region starts at the edge of what is left of the text
        qsizetype pos = scan;
        bool found = true;
        for (qsizetype i = 0; i < pattern.pieces.size(); ++i) {
            const BoundaryPiece& piece = pattern.pieces[i];
            qsizetype at;
            if (!forward)
                at = findBackward(in.haystack, piece.text, pos);
            else if (in.caselessPieces && !piece.text.isEmpty())
                at = pos >= n ? -1 : (*in.caselessPieces)[size_t(i)].find(in.haystack, pos, true);
            else
                at = findForward(in.haystack, piece.text, pos);
            if (at < 0) {
                found = false;
                break;
            }
            const qsizetype nearEdge = forward ? at : at + piece.text.size();
            const qsizetype farEdge = forward ? at + piece.text.size() : at;
            if (regionNear < 0)
                regionNear = nearEdge;
            capture(open, between(captureFrom, nearEdge), match, captures, !fixedReplacement);
            open = piece.gapAfter;
            captureFrom = regionFar = farEdge;
            pos = in.greedy ? farEdge : farEdge + (forward ? 1 : -1);
        }
        if (!found)
            break;
        if (open != GapKind::None) {
            regionFar = forward ? n : 0; // a gap after the last piece takes the rest of the text
            capture(open, between(captureFrom, regionFar), match, captures, !fixedReplacement);
        }

        QString replacement = fixedReplacement ? in.replace : replacementFor(in.replace, match, n);
        const Outcome outcome = fixedReplacement ? (pattern.holdsGet ? Outcome::Extract : Outcome::Replace)
                                                 : outcomeOf(replacement, match, pattern, multiget);
        switch (outcome) {
        case Outcome::Extract:
            return replacement;
        case Outcome::Remove:
            if (!match.get.isEmpty()) {
                addMultigetEntry(list, listHasEntry, replacement);
                checkRuleGrowth(list.size(), n);
            }
            break;
        case Outcome::Replace:
            growth +=
                replacement.size() - (std::max(regionNear, regionFar) - std::min(regionNear, regionFar));
            checkRuleGrowth(n + growth, n);
            replaced.push_back(
                {std::min(regionNear, regionFar), std::max(regionNear, regionFar), std::move(replacement)});
            break;
        }
        const bool advanced = forward ? regionFar > scan : regionFar < scan;
        if (once || !advanced)
            break;
        scan = regionFar;
    }

    if (multiget)
        return list;
    if (pattern.holdsGet)
        return {};
    if (replaced.empty())
        return text;
    if (!forward)
        std::reverse(replaced.begin(), replaced.end());
    text::TextBuilder out(n + n / 8);
    qsizetype copied = 0;
    for (const Replaced& r : replaced) {
        out.append(QStringView(text).mid(copied, r.start - copied));
        out.append(r.with);
        copied = r.end;
    }
    out.append(QStringView(text).mid(copied));
    return out.take();
}

} // namespace gridora::rules
