/*
 * Walks a text from one "<" to the next with a running depth, until a closing tag of the wanted
 * name brings it to 0. A tag has to pass a first-letter test and then the full name comparison
 * before it moves the depth. With depth 1, "<b>x</b></b>" goes to 2, back to 1, then to 0, giving
 * position 8 and length 4.
 */
#include "rules/tag_balance.h"

#include "text/string_core.h"

namespace gridora::rules {

namespace {

bool isSlash(QChar c) {
    return c == u'/' || c == u'\\';
}

// The first character that CheckTag_NEW_V3 would compare, lower-cased; a null character when none.
QChar firstNameUnit(QStringView s) {
    for (QChar c : s)
        if (!isSlash(c))
            return text::lowerUnit(c);
    return {};
}

} // namespace

TagSpan findBalancingCloseTag(QStringView str, qsizetype startPos, QStringView tagName, qsizetype depth) {
    const QChar nameFirst = firstNameUnit(tagName);
    // A name that is empty or all slashes leaves nothing to compare, so the search reports none.
    if (nameFirst.isNull() || startPos < 0)
        return {};
    const qsizetype n = str.size();
    qsizetype i = startPos;
    while (i < n) {
        const qsizetype lt = str.indexOf(u'<', i);
        if (lt < 0)
            break;
        if (str.mid(lt, 4) == u"<!--") {
            const qsizetype close = str.indexOf(u"-->", lt + 4);
            if (close < 0)
                break;
            i = close + 3;
            continue;
        }
        qsizetype j = lt + 1;
        while (j < n && str[j] != u'>' && str[j] != u'<')
            ++j;
        if (j >= n)
            break;
        if (str[j] == u'<') {
            // The second "<" may open a real tag, so the scan restarts on it: in "a < <b>" the tag
            // is still seen.
            i = j;
            continue;
        }
        const QStringView tag = text::ClearStringTails(str.mid(lt + 1, j - lt - 1));
        // A cheap first-letter test spares the full comparison for the tags of other names.
        if (firstNameUnit(tag) == nameFirst && text::CheckTag_NEW_V3(tag, tagName, false)) {
            if (tag.startsWith(u'/')) {
                if (--depth == 0)
                    return {lt, j + 1 - lt};
            } else {
                ++depth;
            }
        }
        i = j + 1;
    }
    return {};
}

} // namespace gridora::rules
