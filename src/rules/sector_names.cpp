/*
 * Walks a text once from left to right, remembering the name of the section it is in and writing
 * the filled-in template before each insertion place. With "#", ";" and "@" as begin, end and
 * place and "({SECTORNAME})" as template, "#A;@x@y" becomes "#A;(A)@x(A)@y". Output goes to a
 * separate string, so inserted text is never searched again.
 */
#include "rules/sector_names.h"

#include "rules/growth_limit.h"
#include "text/string_core.h"

namespace gridora::rules {

QString PasteSectorNameToEntries(const QString& DATAStr, const QString& Str) {
    QString begin;
    QString end;
    QString place;
    QString rest = text::GETAndCutPartOfTheString_NEW(DATAStr, u"[SECTORNAME]", begin);
    rest = text::GETAndCutPartOfTheString_NEW(rest, u"[INSERTTO]", end);
    QString templ = text::GETAndCutPartOfTheString_NEW(rest, u"[INSERTTEMPLATE]", place);
    begin = text::lowerCaseUnits(begin);
    end = text::lowerCaseUnits(end);
    place = text::lowerCaseUnits(place);
    if (begin.isEmpty() || end.isEmpty() || place.isEmpty())
        return Str;
    if (!templ.contains(u"{SECTORNAME}"))
        templ = QStringLiteral("{SECTORNAME}");

    // Positions found in this copy are used to cut Str, so both must have the same length.
    const QString lower = text::lowerCaseUnits(Str);
    const QStringView hay(lower);
    QString out;
    out.reserve(Str.size());
    QString insertion; // the template for the current section; empty while no section is named
    const qsizetype n = Str.size();
    // Once one search finds no end boundary, later ones starting further on are skipped; otherwise
    // many begin boundaries would each scan to the end of the text.
    qsizetype noEndFrom = -1; // no end boundary at or after this position
    qsizetype i = 0;
    while (i < n) {
        if (hay.mid(i).startsWith(begin)) {
            // Cleared before the name is known, so a section with a blank name or no end boundary
            // gets no insertions.
            insertion.clear();
            const qsizetype nameStart = i + begin.size();
            // The end boundary is looked for from the second character after the begin boundary.
            const qsizetype endAt =
                noEndFrom >= 0 && nameStart + 1 >= noEndFrom ? -1 : hay.indexOf(end, nameStart + 1);
            if (endAt < 0 && noEndFrom < 0)
                noEndFrom = nameStart + 1;
            const qsizetype next = endAt < 0 ? nameStart : endAt + end.size();
            if (endAt >= 0) {
                const QString name = text::ClearStringTails(Str.mid(nameStart, endAt - nameStart));
                if (!name.isEmpty())
                    insertion = QString(templ).replace(QStringLiteral("{SECTORNAME}"), name);
            }
            out.append(QStringView(Str).mid(i, next - i));
            i = next;
        } else if (!insertion.isEmpty() && hay.mid(i).startsWith(place)) {
            out.append(insertion);
            out.append(QStringView(Str).mid(i, place.size()));
            checkRuleGrowth(out.size(), n);
            // Steps over the place just copied; staying on it would insert forever.
            i += place.size();
        } else {
            out.append(Str[i]);
            ++i;
        }
    }
    return out;
}

} // namespace gridora::rules
