#include "rules/avoid_regex_mode.h"

#include "rules/rule_pairs.h"
#include "text/string_core.h"

#include <QHash>

namespace gridora::rules {

QString AvoidRe_ModeReplace(const QString& Str, const QString& ReplaceRules) {
    const std::vector<RulePair> pairs = BuildRulePairs(ReplaceRules);
    if (pairs.empty())
        return Str;
    // Pairs bucketed by the first character of their find text, each bucket in block order.
    QHash<char16_t, std::vector<size_t>> buckets;
    for (size_t i = 0; i < pairs.size(); ++i)
        buckets[pairs[i].find[0].unicode()].push_back(i);

    const QString lower = text::LowerCaseUnits(Str);
    const QStringView hay(lower);
    QString out;
    out.reserve(Str.size());
    const qsizetype n = Str.size();
    qsizetype i = 0;
    while (i < n) {
        const auto bucket = buckets.constFind(lower[i].unicode());
        const RulePair* hit = nullptr;
        if (bucket != buckets.constEnd()) {
            for (size_t index : *bucket) {
                if (hay.mid(i).startsWith(pairs[index].find)) {
                    hit = &pairs[index];
                    break;
                }
            }
        }
        if (hit) {
            out.append(hit->replace);
            i += hit->find.size();
        } else {
            out.append(Str[i]);
            ++i;
        }
    }
    return out;
}

} // namespace gridora::rules
