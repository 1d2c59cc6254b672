/*
 * Cuts out the stretch of a text that lies between a begin and an end boundary. A rule line is
 * split into its two boundaries, each loses its count block, and GETBoundariesCOORDINATES then
 * locates the begin boundary and searches for the end one only behind it. Ordinary boundaries go
 * through findAlternatives, which breaks each alternative into pieces and has findPieces match
 * them in order. End boundaries starting with "[AUTO]" or "[JSONAUTO]" are found by balancing tags
 * or brackets instead. Failure travels as position -1 and becomes an empty string at the end.
 */
#include "rules/main_content.h"

#include "rules/boundaried_part.h"
#include "rules/extract_support.h"
#include "rules/tag_balance.h"
#include "text/string_core.h"

#include <QList>

namespace gridora::rules {

namespace {

constexpr QStringView kAlternate = u"[ALTERNATE]";
constexpr QStringView kAlternateCount = u"[/ALTERNATECOUNT]";
constexpr QStringView kAuto = u"[AUTO]";
constexpr QStringView kJsonAuto = u"[JSONAUTO]";

struct Occurrence {
    qsizetype pos = -1;
    qsizetype length = 0;
};

// The pieces of one alternative between its "{skip}" gaps, empty pieces dropped, "{br}" as CR LF.
QList<QString> skipPieces(QStringView alternative) {
    QList<QString> pieces;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = detail::findExact(alternative, u"{skip}", from);
        const QStringView piece = alternative.mid(from, at < 0 ? -1 : at - from);
        if (!piece.isEmpty())
            pieces.append(text::FastReplace(piece.toString(), u"{br}", u"\r\n", true, true));
        if (at < 0)
            break;
        // 6 is the length of "{skip}".
        from = at + 6;
    }
    return pieces;
}

// The (count + 1)-th occurrence of the pieces in order from startPos, spanning from the start of the first
// piece to the end of the last one.
Occurrence findPieces(QStringView str, const QList<QString>& pieces, int count, qsizetype startPos) {
    if (pieces.isEmpty())
        return {};
    qsizetype pos = startPos;
    int found = 0;
    while (true) {
        const qsizetype first = detail::findExact(str, pieces.first(), pos);
        if (first < 0)
            return {};
        qsizetype end = first + pieces.first().size();
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            const qsizetype at = detail::findExact(str, pieces[i], end);
            // No later start needs trying: a piece absent behind this point is absent behind any
            // later one too.
            if (at < 0)
                return {};
            end = at + pieces[i].size();
        }
        if (++found > count)
            return {first, end - first};
        // Continues behind the whole match, so counted occurrences never overlap.
        pos = end;
    }
}

// Tries the "[ALTERNATE]" alternatives of a boundary from left to right; a leading "N[/ALTERNATECOUNT]"
// sets the count for its alternative and the ones after it.
Occurrence findAlternatives(QStringView str, QStringView boundary, int count, qsizetype startPos) {
    qsizetype from = 0;
    while (from <= boundary.size()) {
        const qsizetype sep = detail::findExact(boundary, kAlternate, from);
        QStringView alternative = boundary.mid(from, sep < 0 ? -1 : sep - from);
        const qsizetype countEnd = detail::findExact(alternative, kAlternateCount);
        if (countEnd >= 0) {
            // Overwrites the parameter on purpose; that is how the count carries over to the
            // following alternatives.
            count = detail::readCount(alternative.first(countEnd));
            alternative = alternative.mid(countEnd + kAlternateCount.size());
        }
        const Occurrence found = findPieces(str, skipPieces(alternative), count, startPos);
        if (found.pos >= 0 || sep < 0)
            return found;
        from = sep + kAlternate.size();
    }
    return {};
}

// Cuts the first "[...]" block out of a boundary and reads it as the occurrence count.
int takeCount(QString& boundary) {
    static const QString open = QStringLiteral("[");
    static const QString close = QStringLiteral("]");
    const QString block = GETBoundariedPartOfTheString(boundary, open, close);
    boundary = CutBoundariedPartOfTheString(boundary, open, close);
    return detail::readCount(text::ALLSpacesClear(block));
}

} // namespace

// Str is the rule line and SRStr the text searched. The marker is optional, and whatever precedes
// it is ignored.
QString GETMainContentForExtendedReplaceFunction(const QString& Str, const QString& SRStr) {
    QStringView line = Str;
    const qsizetype marker = detail::findExact(line, u"[GETHTML]:");
    if (marker >= 0)
        line = line.mid(marker + 10);
    const qsizetype split = detail::findExact(line, u"|||");
    if (split < 0)
        return {};
    // Copied out of the view because takeCount edits both boundaries. One that held only its count
    // is empty afterwards, which GETMainContentForGETHTML catches.
    QString begin = line.first(split).toString();
    QString end = line.mid(split + 3).toString();
    if (begin.isEmpty() || end.isEmpty())
        return {};
    const int beginCount = takeCount(begin);
    const int endCount = takeCount(end);
    return GETMainContentForGETHTML(SRStr, begin, end, beginCount, endCount);
}

QString GETMainContentForGETHTML(const QString& s, const QString& gran1, const QString& gran2, int number1,
                                 int number2) {
    if (gran1.isEmpty() || gran2.isEmpty())
        return {};
    QString first;
    QString second;
    qsizetype begP = -1;
    qsizetype begL = 0;
    qsizetype endP = -1;
    qsizetype endL = 0;
    GETBoundariesCOORDINATES(number1, number2, gran1, gran2, s, first, second, begP, begL, endP, endL);
    if (begP < 0 || endP < 0)
        return {};
    // The end was searched from this point on, so the length cannot be negative. Adjacent
    // boundaries give "", just as a failed search does.
    const qsizetype from = begP + begL;
    return s.mid(from, endP - from);
}

// The outputs are reset first. When only the end is missing, the begin values stay filled, so
// callers must test both positions.
void GETBoundariesCOORDINATES(int begc, int endc, const QString& Beggran, const QString& endgran,
                              const QString& str, QString& FirstGran, QString& SecondGran, qsizetype& BegP,
                              qsizetype& BegL, qsizetype& Endp, qsizetype& Endl) {
    FirstGran.clear();
    SecondGran.clear();
    BegP = -1;
    BegL = 0;
    Endp = -1;
    Endl = 0;
    const Occurrence begin = findAlternatives(str, Beggran, qMax(begc, 0), 0);
    if (begin.pos < 0)
        return;
    BegP = begin.pos;
    BegL = begin.length;
    FirstGran = str.mid(BegP, BegL);
    const qsizetype after = BegP + BegL;
    // The prefix counts only at the very start; inside a later alternative it would be searched
    // for as plain text.
    if (endgran.startsWith(kAuto)) {
        GETTheSecondAUTOGran(str, after, endc, endgran, SecondGran, Endp, Endl);
    } else if (endgran.startsWith(kJsonAuto)) {
        GETTheSecondJSONAUTOGran(str, after, endc, endgran, SecondGran, Endp, Endl);
    } else {
        const Occurrence end = findAlternatives(str, endgran, qMax(endc, 0), after);
        if (end.pos >= 0) {
            Endp = end.pos;
            Endl = end.length;
            SecondGran = str.mid(Endp, Endl);
        }
    }
}

void GETTheSecondAUTOGran(const QString& Str, qsizetype StartPos, int EndCi, const QString& EndGran,
                          QString& SecondGran, qsizetype& EndP, qsizetype& EndL) {
    SecondGran.clear();
    EndP = -1;
    EndL = 0;
    const QStringView name = text::ClearStringTails(QStringView(EndGran).mid(kAuto.size()));
    if (name.isEmpty())
        return;
    // One is added because the count says how many closing tags to pass over, so 0 asks for the
    // first.
    const TagSpan close = findBalancingCloseTag(Str, StartPos, name, qsizetype(qMax(EndCi, 0)) + 1);
    if (close.pos < 0)
        return;
    EndP = close.pos;
    EndL = close.length;
    SecondGran = Str.mid(EndP, EndL);
}

void GETTheSecondJSONAUTOGran(const QString& Str, qsizetype StartPos, int EndCi, const QString& EndGran,
                              QString& SecondGran, qsizetype& EndP, qsizetype& EndL) {
    SecondGran.clear();
    EndP = -1;
    EndL = 0;
    const QString kind =
        text::lowerCaseUnits(text::ClearStringTails(QStringView(EndGran).mid(kJsonAuto.size())));
    // Other words, and no word at all, select curly brackets.
    const bool square = kind == u"square" || kind == u"]";
    const QChar open = square ? u'[' : u'{';
    const QChar close = square ? u']' : u'}';
    // Starts at 1 because the opening bracket lies before StartPos; a count adds outer levels. In
    // "1,{2},3}" the depth goes 2, 1, 0, and the last bracket is the match.
    qsizetype depth = qsizetype(qMax(EndCi, 0)) + 1;
    for (qsizetype i = qMax<qsizetype>(StartPos, 0); i < Str.size(); ++i) {
        const QChar c = Str[i];
        if (c == open) {
            // The depth drops only on a closing bracket, as the left test shields the decrement.
            ++depth;
        } else if (c == close && --depth < 1) {
            EndP = i;
            EndL = 1;
            SecondGran = Str.mid(i, 1);
            return;
        }
    }
}

} // namespace gridora::rules
