#include "rules/boundary_scan.h"

#include "rules/skip_value_list.h"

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

void capture(GapKind kind, QStringView value, MatchValues& match, BoundaryCaptures& rule) {
    if (kind == GapKind::Skip) {
        match.skips.append(value.toString());
        match.lastSkip = match.skips.last();
        rule.skipValues.append(match.lastSkip);
    } else if (kind == GapKind::Get) {
        match.get = value.toString();
        rule.getValue = match.get;
    }
}

QString replacementFor(const QString& replace, const MatchValues& match) {
    QString out = replace;
    out.replace(kSkip, match.lastSkip);
    out.replace(kGet, match.get);
    if (out.contains(kSkipIndexed))
        out = ApplySkipIndexedVALUEToFoEParam(match.skips.join(kSkipValueSeparator), out);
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

// A match's replacement decides what happens to the region; true when the operation ends with it.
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

QString ScanBoundariesForward(const BoundaryScanInput& in, BoundaryCaptures& captures) {
    const QString& text = in.text;
    const qsizetype n = text.size();
    const BoundaryPattern& pattern = in.pattern;
    if (pattern.pieces.isEmpty())
        return text;
    const bool once = in.once || pattern.leadingGap == GapKind::Skip;

    QString out;          // the text before `copied`, with the replacements made
    qsizetype copied = 0; // the original text from here on is not yet in `out`
    qsizetype scan = 0;
    QString list;
    bool multiget = false, listHasEntry = false, replacedAny = false;

    for (;;) {
        MatchValues match;
        qsizetype regionStart = -1, regionEnd = 0, captureStart = 0;
        GapKind open = pattern.leadingGap;
        if (open != GapKind::None)
            regionStart = captureStart = copied; // the start of what is left of the text
        qsizetype pos = scan;
        bool found = true;
        for (qsizetype i = 0; i < pattern.pieces.size(); ++i) {
            const BoundaryPiece& piece = pattern.pieces[i];
            const qsizetype at = findForward(in.haystack, piece.text, pos);
            if (at < 0) {
                found = false;
                break;
            }
            if (regionStart < 0)
                regionStart = at;
            capture(open, QStringView(text).mid(captureStart, at - captureStart), match, captures);
            open = piece.gapAfter;
            captureStart = regionEnd = at + piece.text.size();
            pos = in.greedy ? regionEnd : regionEnd + 1;
        }
        if (!found)
            break;
        if (open != GapKind::None) {
            capture(open, QStringView(text).mid(captureStart), match, captures);
            regionEnd = n;
        }

        QString replacement = replacementFor(in.replace, match);
        switch (outcomeOf(replacement, match, pattern, multiget)) {
        case Outcome::Extract:
            return replacement;
        case Outcome::Remove:
            if (!match.get.isEmpty())
                addMultigetEntry(list, listHasEntry, replacement);
            out += QStringView(text).mid(copied, regionStart - copied);
            break;
        case Outcome::Replace:
            if (!replacedAny)
                out.reserve(n + n / 8);
            out += QStringView(text).mid(copied, regionStart - copied);
            out += replacement;
            replacedAny = true;
            break;
        }
        copied = regionEnd;
        if (once || regionEnd <= scan)
            break;
        scan = regionEnd;
    }

    if (multiget)
        return list;
    if (pattern.holdsGet)
        return {};
    if (!replacedAny)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

QString ScanBoundariesBackward(const BoundaryScanInput& in, BoundaryCaptures& captures) {
    const QString& text = in.text;
    const qsizetype n = text.size();
    const BoundaryPattern& pattern = in.pattern;
    if (pattern.pieces.isEmpty())
        return text;
    const bool once = in.once || pattern.leadingGap == GapKind::Skip;

    struct Replaced {
        qsizetype start, end;
        QString with;
    };
    std::vector<Replaced> replaced; // from the end of the text towards its start
    qsizetype ceiling = n;          // the original text from here on has been replaced or removed
    qsizetype limit = n;            // the first boundary of the next attempt ends at or before this
    QString list;
    bool multiget = false, listHasEntry = false;

    for (;;) {
        MatchValues match;
        qsizetype regionStart = 0, regionEnd = -1, captureEnd = 0;
        GapKind open = pattern.leadingGap;
        if (open != GapKind::None)
            regionEnd = captureEnd = ceiling; // the end of what is left of the text
        qsizetype end = limit;
        bool found = true;
        for (qsizetype i = 0; i < pattern.pieces.size(); ++i) {
            const BoundaryPiece& piece = pattern.pieces[i];
            const qsizetype at = findBackward(in.haystack, piece.text, end);
            if (at < 0) {
                found = false;
                break;
            }
            const qsizetype atEnd = at + piece.text.size();
            if (regionEnd < 0)
                regionEnd = atEnd;
            capture(open, QStringView(text).mid(atEnd, captureEnd - atEnd), match, captures);
            open = piece.gapAfter;
            captureEnd = regionStart = at;
            end = in.greedy ? at : at - 1;
        }
        if (!found)
            break;
        if (open != GapKind::None) {
            capture(open, QStringView(text).left(captureEnd), match, captures);
            regionStart = 0;
        }

        QString replacement = replacementFor(in.replace, match);
        switch (outcomeOf(replacement, match, pattern, multiget)) {
        case Outcome::Extract:
            return replacement;
        case Outcome::Remove:
            if (!match.get.isEmpty())
                addMultigetEntry(list, listHasEntry, replacement);
            replaced.push_back({regionStart, regionEnd, QString()});
            break;
        case Outcome::Replace:
            replaced.push_back({regionStart, regionEnd, std::move(replacement)});
            break;
        }
        ceiling = regionStart;
        if (once || regionStart >= limit)
            break;
        limit = regionStart;
    }

    if (multiget)
        return list;
    if (pattern.holdsGet)
        return {};
    if (replaced.empty())
        return text;
    QString out;
    out.reserve(n + n / 8);
    qsizetype copied = 0;
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
        out += QStringView(text).mid(copied, it->start - copied);
        out += it->with;
        copied = it->end;
    }
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace gridora::rules
