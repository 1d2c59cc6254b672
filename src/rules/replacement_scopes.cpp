/*
 * Finds the next piece of a text that a scoped rule may rewrite: the inside of a tag, a run of
 * text outside tags, or a stretch between two markers. The three finders are alternatives that
 * keep no state between calls; each scans forward from StartFrom and sets its outputs only once a
 * segment is certain. Tag names are judged by CheckTag_NEW, while markers are looked up by the
 * lower-casing helpers of the unnamed namespace.
 */
#include "rules/replacement_scopes.h"

#include "text/string_core.h"

namespace gridora::rules {

namespace {

// Only an ASCII letter or "!" right after "<" makes a tag, so the "<" in "a < b" counts as text.
bool isTagOpener(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'!';
}

// The caller guarantees that `at` plus the needle's size stays within the text; no bound is
// checked here.
bool equalLowered(QStringView text, qsizetype at, QStringView loweredNeedle) {
    for (qsizetype i = 0; i < loweredNeedle.size(); ++i)
        if (text::lowerUnit(text[at + i]) != loweredNeedle[i])
            return false;
    return true;
}

// First index >= from where the lower-cased needle stands in the text compared unit by unit in lower case;
// the text itself is never copied, so repeated calls along one text stay linear.
qsizetype indexOfLowered(QStringView text, QStringView loweredNeedle, qsizetype from) {
    if (loweredNeedle.isEmpty())
        return -1;
    const QChar first = loweredNeedle[0];
    // Negative when the needle is longer than the text, and then the loop never runs.
    const qsizetype last = text.size() - loweredNeedle.size();
    for (qsizetype at = std::max<qsizetype>(from, 0); at <= last; ++at)
        if (text::lowerUnit(text[at]) == first && equalLowered(text, at, loweredNeedle))
            return at;
    return -1;
}

} // namespace

bool CheckTag_NEW(QStringView Tag, QStringView VALUE) {
    if (VALUE.isEmpty())
        return false;
    // One unit more than the name is taken to see what follows it: for the name "a", "a href"
    // gives "a " and matches once the blank is chopped, while "abbr" gives "ab", stays too long
    // and fails.
    QStringView head = Tag.left(VALUE.size() + 1);
    for (const char16_t trailing : {u' ', u'\r', u'\n'})
        if (!head.isEmpty() && head.back() == trailing)
            head.chop(1);
    if (head.size() != VALUE.size())
        return false;
    for (qsizetype i = 0; i < head.size(); ++i)
        if (text::lowerUnit(head[i]) != text::lowerUnit(VALUE[i]))
            return false;
    return true;
}

bool GETReplaceInTagCoords(const QString& Str, const QString& TagToReplaceIn, qsizetype StartFrom,
                           qsizetype& ReplaceInCurrentPos, qsizetype& ReplaceInLength,
                           bool ReplaceInPlusMode) {
    const QString tag = text::lowerCaseUnits(TagToReplaceIn);
    // A tag that does not qualify keeps its "<": a ">" before the next "<" closes a longer tag text.
    qsizetype open = -1;
    for (qsizetype i = std::max<qsizetype>(StartFrom, 0); i < Str.size(); ++i) {
        const QChar c = Str[i];
        if (c == u'<') {
            // The latest "<" wins, so a stray one before a tag is forgotten.
            open = i;
        } else if (c == u'>' && open >= 0) {
            const QStringView inside = QStringView(Str).mid(open + 1, i - open - 1);
            if (!tag.isEmpty() && !CheckTag_NEW(inside, tag))
                continue;
            // With "<" at 4 and ">" at 8 the inside is start 5, length 3, and the plus form start
            // 4, length 5. After an inside segment the next search starts on the ">", which is
            // passed over because no "<" is open yet.
            ReplaceInCurrentPos = ReplaceInPlusMode ? open : open + 1;
            ReplaceInLength = ReplaceInPlusMode ? i + 1 - open : i - open - 1;
            return true;
        }
    }
    return false;
}

bool GETAvoidHTMLSegmentCoords(const QString& Str, qsizetype StartFrom, qsizetype& ReplaceInCurrentPos,
                               qsizetype& ReplaceInLength) {
    const qsizetype n = Str.size();
    qsizetype segmentStart = std::max<qsizetype>(StartFrom, 0);
    bool textSeen = false;
    for (qsizetype i = segmentStart; i < n; ++i) {
        const bool tag = Str[i] == u'<' && i + 1 < n && isTagOpener(Str[i + 1]);
        if (!tag) {
            textSeen = true;
            continue;
        }
        // With a tag at 0 to 2, "hi" at 3 and 4 and a tag at 5, this gives start 3, length 2.
        if (textSeen) {
            ReplaceInCurrentPos = segmentStart;
            ReplaceInLength = i - segmentStart;
            return true;
        }
        // An unclosed tag ends the search; text in front of it has already been returned by the
        // branch above.
        const qsizetype close = Str.indexOf(u'>', i + 1);
        if (close < 0)
            return false;
        // The loop's own increment then steps past the ">".
        i = close;
        segmentStart = close + 1;
    }
    if (!textSeen)
        return false;
    ReplaceInCurrentPos = segmentStart;
    ReplaceInLength = n - segmentStart;
    return true;
}

bool GETSegmentReplaceCoords(const QString& Str, const QString& SegmentStart, const QString& SegmentEnd,
                             qsizetype StartFrom, qsizetype& ReplaceInCurrentPos,
                             qsizetype& ReplaceInLength) {
    if (SegmentStart.isEmpty() || SegmentEnd.isEmpty())
        return false;
    const QString start = text::lowerCaseUnits(SegmentStart);
    const QString end = text::lowerCaseUnits(SegmentEnd);
    const qsizetype open = indexOfLowered(Str, start, StartFrom);
    if (open < 0)
        return false;
    // A later start marker ends later still, so when no end marker follows this one none follows any.
    const qsizetype inner = open + start.size();
    const qsizetype close = indexOfLowered(Str, end, inner);
    if (close < 0)
        return false;
    ReplaceInCurrentPos = inner;
    // Zero when the markers touch. The next search starts on the end marker itself, so when both
    // markers are equal it also opens the following segment.
    ReplaceInLength = close - inner;
    return true;
}

} // namespace gridora::rules
