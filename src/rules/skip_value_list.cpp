#include "rules/skip_value_list.h"

#include "rules/growth_limit.h"
#include "text/string_core.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace gridora::rules {

namespace {

constexpr QStringView kIndexClose = u")}";

// A whole decimal integer with an optional sign; nullopt for anything else or a value past int.
std::optional<int> parseIndex(const QString& digits) {
    qsizetype i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == u'+' || digits[i] == u'-'))
        negative = digits[i++] == u'-';
    if (i == digits.size())
        return std::nullopt;
    long long value = 0;
    for (; i < digits.size(); ++i) {
        const char16_t c = digits[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

// Every "<marker>N)}" replaced by value N of the list. Between a marker and its ")}" no other marker may
// start: the scan then goes on from the later marker and the earlier one stays as text.
QString applyIndexedValues(const QString& list, const QString& str, QStringView marker) {
    qsizetype at = str.indexOf(marker);
    if (at < 0)
        return str;
    QString out;
    out.reserve(str.size());
    qsizetype copied = 0;
    while (at >= 0) {
        const qsizetype inner = at + marker.size();
        const qsizetype close = str.indexOf(kIndexClose, inner);
        if (close < 0)
            break;
        if (const qsizetype next = QStringView(str).mid(inner, close - inner).indexOf(marker); next >= 0) {
            at = inner + next;
            continue;
        }
        out += QStringView(str).mid(copied, at - copied);
        if (const auto index = parseIndex(text::ClearStringTails(str.mid(inner, close - inner)))) {
            out += GETPrevSkipVALUEFromDATAStr(list, *index);
            // Many markers naming one long value would otherwise repeat it without end.
            checkRuleGrowth(out.size(), std::max(list.size(), str.size()));
        }
        copied = close + kIndexClose.size();
        at = str.indexOf(marker, copied);
    }
    out += QStringView(str).mid(copied);
    return out;
}

} // namespace

QString GETPrevSkipVALUEFromDATAStr(const QString& Str, int VALUEINDEX) {
    if (Str.isEmpty() || VALUEINDEX < 0)
        return {};
    if (VALUEINDEX == 0) {
        const qsizetype last = GETPosFromEnd(kSkipValueSeparator, Str);
        return last < 0 ? Str : Str.mid(last + kSkipValueSeparator.size());
    }
    qsizetype begin = 0;
    for (int i = 1; i < VALUEINDEX; ++i) {
        const qsizetype sep = Str.indexOf(kSkipValueSeparator, begin);
        if (sep < 0)
            return {};
        begin = sep + kSkipValueSeparator.size();
    }
    const qsizetype end = Str.indexOf(kSkipValueSeparator, begin);
    return Str.mid(begin, end < 0 ? -1 : end - begin);
}

QString ApplySkipIndexedVALUEToFoEParam(const QString& PrevSkipVALUE, const QString& Str) {
    return applyIndexedValues(PrevSkipVALUE, Str, u"{skip(");
}

QString ApplyPrevSkipIndexedVALUEToFoEParam(const QString& PrevSkipVALUE, const QString& Str) {
    return applyIndexedValues(PrevSkipVALUE, Str, u"{prevskip(");
}

qsizetype GETPosFromEnd(QStringView What, QStringView Str) {
    if (What.isEmpty() || What.size() > Str.size())
        return -1;
    return Str.lastIndexOf(What, Str.size() - What.size());
}

} // namespace gridora::rules
