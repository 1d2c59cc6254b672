#include "rules/plain_replacer.h"

#include "rules/growth_limit.h"

#include "text/required_text.h"
#include "text/string_core.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace gridora::rules {

namespace {

using text::lowerUnit;

// Position of the first of two units at or after `from`, or -1; one pass for both.
qsizetype indexOfEither(const char16_t* t, qsizetype size, qsizetype from, char16_t a, char16_t b) {
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi16(short(a));
    const __m128i vb = _mm_set1_epi16(short(b));
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, va), _mm_cmpeq_epi16(chunk, vb)));
        if (mask)
            return i + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; i < size; ++i)
        if (t[i] == a || t[i] == b)
            return i;
    return -1;
}

} // namespace

qsizetype indexOfExact(QStringView text, QStringView what, qsizetype from) {
    const qsizetype w = what.size();
    if (w == 0)
        return -1;
    const qsizetype last = text.size() - w;
    const QChar first = what[0];
    const QStringView rest = what.mid(1);
    while (from <= last) {
        const qsizetype at = text.indexOf(first, from);
        if (at < 0 || at > last)
            return -1;
        if (text.mid(at + 1, w - 1) == rest)
            return at;
        from = at + 1;
    }
    return -1;
}

PlainReplacer::PlainReplacer(const QString& what) : what_(what), lower_(text::lowerCaseUnits(what)) {
    if (what_.isEmpty())
        return;
    const char16_t first = lower_[0].unicode();
    if (QChar::toLower(first) == first)
        firstUnits_.append(first);
    const QVarLengthArray<char16_t, 4> variants = text::unitsLoweringTo(first);
    firstUnits_.append(variants.constData(), variants.size());
}

qsizetype PlainReplacer::find(QStringView text, qsizetype from, bool ignoreCase) const {
    const qsizetype w = what_.size();
    if (w == 0 || from > text.size() - w)
        return -1;
    if (!ignoreCase)
        return indexOfExact(text, what_, from);
    const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* l = reinterpret_cast<const char16_t*>(lower_.utf16());
    const qsizetype last = text.size() - w;
    if (firstUnits_.size() == 2) {
        for (qsizetype i = from; i <= last; ++i) {
            i = indexOfEither(t, last + 1, i, firstUnits_[0], firstUnits_[1]);
            if (i < 0)
                return -1;
            qsizetype j = 1;
            while (j < w && lowerUnit(t[i + j]) == l[j])
                ++j;
            if (j == w)
                return i;
        }
        return -1;
    }
    // Next position of each unit that lower-cases to the first unit of the search text.
    QVarLengthArray<qsizetype, 4> next(firstUnits_.size());
    for (qsizetype k = 0; k < firstUnits_.size(); ++k)
        next[k] = text.indexOf(QChar(firstUnits_[k]), from);
    while (true) {
        qsizetype i = -1;
        for (qsizetype k = 0; k < next.size(); ++k)
            if (next[k] >= 0 && (i < 0 || next[k] < i))
                i = next[k];
        if (i < 0 || i > last)
            return -1;
        qsizetype j = 1;
        while (j < w && lowerUnit(t[i + j]) == l[j])
            ++j;
        if (j == w)
            return i;
        for (qsizetype k = 0; k < next.size(); ++k)
            if (next[k] == i)
                next[k] = text.indexOf(QChar(firstUnits_[k]), i + 1);
    }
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
    QString out;
    out.reserve(text.size() + (with.size() > w ? (with.size() - w) * 4 : 0));
    qsizetype copied = 0;
    while (pos >= 0) {
        out += QStringView(text).mid(copied, pos - copied);
        out += with;
        checkRuleGrowth(out.size(), text.size());
        copied = pos + w;
        if (!all)
            break;
        pos = find(text, copied, ignoreCase);
    }
    out += QStringView(text).mid(copied);
    text = std::move(out);
}

} // namespace gridora::rules
