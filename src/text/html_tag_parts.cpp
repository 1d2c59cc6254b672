/*
 * Finds tags in HTML text and answers questions about the text between "<" and ">". findTagEnd
 * delimits a tag; TagWords normalizes its text once and tests for words in it, with CheckTag and
 * CheckTagVithSlash as one-shot forms. GETTagAttr scans for "=" outside quotes and relies on two
 * helpers that read the name to the left and the value to the right of it.
 * GETClosingTagEndPosInStr combines the tag search with a name check.
 */
#include "text/html_tag_parts.h"

#include "text/letter_classes.h"
#include "text/string_core.h"

namespace gridora::text {

namespace {

// delrandomtag_new uses the same limit for its own walk and then calls GETClosingTagEndPosInStr.
// Keep the two equal, or a long tag could count as a tag in one walk and as plain text in the
// other.
constexpr qsizetype kMaxTagText = 3187;

bool isQuote(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Whether word occurs in hay with a space on both sides; hay starts and ends with a space.
bool containsSpaced(QStringView hay, QStringView word) {
    // An empty word or one with a space inside cannot equal a single piece, so it is searched as a
    // padded string. The empty word becomes two spaces and is found only where hay has two in a
    // row.
    if (word.isEmpty() || word.contains(QLatin1Char(' '))) {
        QString padded;
        padded.append(QLatin1Char(' ')).append(word).append(QLatin1Char(' '));
        return hay.contains(padded);
    }
    // Without spaces in the word this is a search among the space-separated pieces of hay.
    const QChar* p = hay.data();
    const qsizetype n = hay.size();
    const qsizetype m = word.size();
    qsizetype start = 0;
    // Runs to n inclusive so that the end of hay closes the last piece; the k < n test keeps p[n]
    // from being read.
    for (qsizetype k = 0; k <= n; ++k) {
        if (k < n && p[k] != QLatin1Char(' '))
            continue;
        if (k - start == m && QStringView(p + start, m) == word)
            return true;
        start = k + 1;
    }
    return false;
}

bool isNameChar(QChar c) {
    return isLetterChar(c) || isDigitChar(c) || c == QLatin1Char('-') || c == QLatin1Char('_');
}

} // namespace

qsizetype findTagEnd(QStringView str, qsizetype lt, qsizetype maxTagText) {
    // Lets k reach lt + 1 + maxTagText, the place of ">" after a text of full length. With lt 0
    // and a maximum of 3, the ">" may stand at index 4 at the latest.
    const qsizetype limit = qMin(str.size(), lt + 2 + maxTagText);
    for (qsizetype k = lt + 1; k < limit; ++k) {
        const QChar c = str[k];
        if (c == QLatin1Char('>'))
            return k;
        if (c == QLatin1Char('<'))
            return -1;
    }
    return -1;
}

TagWords::TagWords(QStringView tag, bool removeSlashes) {
    // Room for each unit plus the two outer spaces. Dropped slashes leave a rest that truncate
    // cuts off: "BR/" without slashes ends as " br ".
    padded_.resize(tag.size() + 2);
    QChar* d = padded_.data();
    qsizetype w = 0;
    d[w++] = QLatin1Char(' ');
    for (QChar c : tag) {
        if (removeSlashes && c == QLatin1Char('/'))
            continue;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            d[w++] = QLatin1Char(' ');
        } else {
            hasQuote_ = hasQuote_ || isQuote(c);
            const char16_t u = c.unicode();
            if (u < 0x80)
                d[w++] = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
            else
                d[w++] = lowerUnit(c);
        }
    }
    d[w++] = QLatin1Char(' ');
    padded_.truncate(w);
}

const QString& TagWords::unquoted() const {
    // Empty means not built yet: a finished copy holds at least its two outer spaces.
    if (!unquoted_.isEmpty())
        return unquoted_;
    // The character right after a closing quote is copied whatever it is.
    unquoted_.reserve(padded_.size());
    unquoted_.append(QLatin1Char(' '));
    const QStringView body = QStringView(padded_).mid(1, padded_.size() - 2);
    const qsizetype n = body.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = body[i];
        if (!isQuote(c)) {
            unquoted_.append(c);
            ++i;
            continue;
        }
        const qsizetype close = body.indexOf(c, i + 1);
        // A quote that is not closed hides the rest of the tag text from the word test.
        if (close < 0)
            break;
        if (close + 1 < n)
            unquoted_.append(body[close + 1]);
        i = close + 2;
    }
    unquoted_.append(QLatin1Char(' '));
    return unquoted_;
}

bool TagWords::contains(QStringView word) const {
    // Both copies must contain the word. In img alt="a br b" the word "br" is only in the quoted
    // value, so the second test refuses it. In b"x"r removing the quotes joins "br", which the
    // first test refuses.
    if (!containsSpaced(padded_, word))
        return false;
    return !hasQuote_ || containsSpaced(unquoted(), word);
}

// Slashes are removed from the tag but not from VALUE, so a VALUE with "/" cannot match here.
bool CheckTag(QStringView Tag, QStringView VALUE) {
    return TagWords(Tag, true).contains(lowerCaseUnits(ClearStringTails(VALUE)));
}

bool CheckTagVithSlash(QStringView Tag, QStringView VALUE) {
    return TagWords(Tag, false).contains(lowerCaseUnits(ClearStringTails(VALUE)));
}

QString GETTagAttr(QStringView Str, QStringView AttrName) {
    const QString attr = lowerCaseUnits(ClearStringTails(AttrName));
    if (attr.isEmpty())
        return QString();
    // Names are compared in this copy, but the value is cut from Str at the same index to keep its
    // letter case. That needs a lowering that leaves every position unchanged.
    const QString lower = lowerCaseUnits(Str);
    const qsizetype n = lower.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = lower[i];
        if (isQuote(c)) {
            const qsizetype close = lower.indexOf(c, i + 1);
            if (close < 0)
                return QString();
            // Jumps over the quoted text so that "=" inside it is not taken for an attribute: in
            // href="?x=1" x=2 the attribute x gives "2".
            i = close;
        } else if (c == QLatin1Char('=') && GETBeforeEqualSignTagParamName(lower, i) == attr) {
            return GETAfterEqualSignTagParamValue(Str, i);
        }
    }
    return QString();
}

QString GETBeforeEqualSignTagParamName(QStringView Str, qsizetype EqualSignPos) {
    qsizetype end = qMin(EqualSignPos, Str.size());
    while (end > 0 && isBlankChar(Str[end - 1]))
        --end;
    if (end == 0)
        return QString();
    qsizetype start = end;
    // Stops at index 1 because the first character has a stricter rule below. For "a href =" with
    // "=" at 7, end becomes 6 and start 2, which gives "href".
    while (start > 1 && isNameChar(Str[start - 1]))
        --start;
    // At the very start of the text only a letter or digit belongs to the name.
    if (start == 1 && (isLetterChar(Str[0]) || isDigitChar(Str[0])))
        start = 0;
    return Str.mid(start, end - start).toString();
}

QString GETAfterEqualSignTagParamValue(QStringView Str, qsizetype EqualSignPos) {
    const qsizetype n = Str.size();
    qsizetype k = EqualSignPos + 1;
    while (k < n && isBlankChar(Str[k]))
        ++k;
    if (k >= n)
        return QString();
    if (isQuote(Str[k])) {
        const qsizetype close = Str.indexOf(Str[k], k + 1);
        // Only the same kind of quote closes the value, so the other kind may occur inside it.
        // Without a closing quote the value is empty.
        return close < 0 ? QString() : Str.mid(k + 1, close - k - 1).toString();
    }
    qsizetype end = k;
    while (end < n && !isBlankChar(Str[end]))
        ++end;
    return Str.mid(k, end - k).toString();
}

qsizetype GETClosingTagEndPosInStr(QStringView Str, QStringView TagName, qsizetype StartPos) {
    qsizetype i = qMax<qsizetype>(StartPos, 0);
    while (true) {
        const qsizetype lt = Str.indexOf(QLatin1Char('<'), i);
        if (lt < 0)
            return -1;
        const qsizetype gt = findTagEnd(Str, lt, kMaxTagText);
        if (gt < 0) {
            // Goes on just after this "<", since a real tag may begin inside the stretch that
            // failed: in "<a </p>" the second "<" is still found.
            i = lt + 1;
            continue;
        }
        const QStringView tag = Str.mid(lt + 1, gt - lt - 1);
        // Nesting is not counted. Starting after the outer tag of "<div>a<div>b</div>c</div>", the
        // result is the end of the inner closing tag.
        if (tag.startsWith(QLatin1Char('/')) && CheckTag_NEW_V3(tag, TagName, false))
            return gt;
        i = gt + 1;
    }
}

} // namespace gridora::text
