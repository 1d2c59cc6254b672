/*
 * Picks values out of a separator-joined list by position, fills numbered markers in a text with
 * them, and reads or cuts the first block between two markers. Marker filling asks the list
 * look-up for one value per marker, while reading and cutting share one block search and so act on
 * the same span. The functions keep no state between calls.
 */
#include "rules/skip_values.h"

#include "text/string_core.h"

#include <QStringList>

namespace gridora::rules {

namespace {

// Start and end (past the closing marker) of the first Beginning...Ending block, or {-1, -1}.
std::pair<qsizetype, qsizetype> boundariedBlock(const QString& Str, const QString& Beginning,
                                                const QString& Ending) {
    if (Beginning.isEmpty() || Ending.isEmpty())
        return {-1, -1};
    const qsizetype open = Str.indexOf(Beginning);
    if (open < 0)
        return {-1, -1};
    // The search starts past the opening marker, so equal markers work: with "|" for both, "a|b|c"
    // gives {1, 4}, which reads as "b" and cuts to "ac".
    const qsizetype close = Str.indexOf(Ending, open + Beginning.size());
    if (close < 0)
        return {-1, -1};
    return {open, close + Ending.size()};
}

} // namespace

QString GETPrevSkipVALUEFromDATAStr(const QString& Str, int VALUEINDEX) {
    if (Str.isEmpty() || VALUEINDEX < 0)
        return {};
    // The split keeps empty entries, so an empty captured value still holds its place in the
    // count.
    const QStringList values = Str.split(kSkipValueSeparator.toString());
    if (VALUEINDEX == 0)
        return values.last();
    return VALUEINDEX <= values.size() ? values[VALUEINDEX - 1] : QString();
}

QString ApplyPrevSkipIndexedVALUEToFoEParam(const QString& PrevSkipVALUE, const QString& Str) {
    static constexpr QStringView open = u"{prevskip(";
    static constexpr QStringView close = u")}";
    qsizetype at = Str.indexOf(open);
    if (at < 0)
        return Str;
    QString out;
    qsizetype copied = 0;
    // Only Str is searched, not out, so a marker inside an inserted value stays as plain text.
    while (at >= 0) {
        const qsizetype end = Str.indexOf(close, at + open.size());
        // An opening without its close ends the loop, and the tail copy below keeps it as it
        // stands.
        if (end < 0)
            break;
        bool ok = false;
        const int index =
            text::ClearStringTails(Str.mid(at + open.size(), end - at - open.size())).toInt(&ok);
        out += QStringView(Str).mid(copied, at - copied);
        if (ok)
            out += GETPrevSkipVALUEFromDATAStr(PrevSkipVALUE, index);
        copied = end + close.size();
        at = Str.indexOf(open, copied);
    }
    out += QStringView(Str).mid(copied);
    return out;
}

QString GETBoundariedPartOfTheString(const QString& Str, const QString& Beginning, const QString& Ending) {
    const auto [start, end] = boundariedBlock(Str, Beginning, Ending);
    if (start < 0)
        return {};
    const qsizetype inner = start + Beginning.size();
    return Str.mid(inner, end - Ending.size() - inner);
}

QString CutBoundariedPartOfTheString(const QString& Str, const QString& Beginning, const QString& Ending) {
    const auto [start, end] = boundariedBlock(Str, Beginning, Ending);
    if (start < 0)
        return Str;
    return Str.left(start) + Str.mid(end);
}

} // namespace gridora::rules
