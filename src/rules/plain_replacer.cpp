#include "rules/plain_replacer.h"

#include "text/string_core.h"

#include <array>
#include <unordered_map>

namespace gridora::rules {

namespace {

// For every lower-case unit, the other units that lower-case to it.
const std::unordered_map<char16_t, QVarLengthArray<char16_t, 4>>& upperVariants() {
    static const auto table = [] {
        std::unordered_map<char16_t, QVarLengthArray<char16_t, 4>> map;
        for (uint32_t u = 0; u < 0x10000; ++u) {
            const char16_t lower = char16_t(QChar::toLower(char16_t(u)));
            if (lower != u)
                map[lower].append(char16_t(u));
        }
        return map;
    }();
    return table;
}

} // namespace

PlainReplacer::PlainReplacer(const QString& what) : what_(what), lower_(text::LowerCaseUnits(what)) {
    if (what_.isEmpty())
        return;
    const char16_t first = lower_[0].unicode();
    if (QChar::toLower(first) == first)
        firstUnits_.append(first);
    const auto& variants = upperVariants();
    if (auto it = variants.find(first); it != variants.end())
        firstUnits_.append(it->second.constData(), it->second.size());
}

qsizetype PlainReplacer::find(QStringView text, qsizetype from, bool ignoreCase) const {
    const qsizetype w = what_.size();
    if (w == 0 || from > text.size() - w)
        return -1;
    if (!ignoreCase)
        return text.indexOf(what_, from);
    const char16_t* t = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* l = reinterpret_cast<const char16_t*>(lower_.utf16());
    const qsizetype last = text.size() - w;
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
        while (j < w && QChar::toLower(t[i + j]) == l[j])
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
        copied = pos + w;
        if (!all)
            break;
        pos = find(text, copied, ignoreCase);
    }
    out += QStringView(text).mid(copied);
    text = std::move(out);
}

} // namespace gridora::rules
