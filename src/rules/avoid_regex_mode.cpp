#include "rules/avoid_regex_mode.h"

#include "text/string_core.h"

namespace gridora::rules {

AvoidReTable::AvoidReTable(const QString& ReplaceRules) : pairs_(BuildRulePairs(ReplaceRules)) {
    for (size_t i = 0; i < pairs_.size(); ++i)
        buckets_[pairs_[i].find[0].unicode()].push_back(i);
}

QString AvoidReTable::apply(const QString& Str) const {
    if (pairs_.empty())
        return Str;
    const QString lower = text::LowerCaseUnits(Str);
    const QStringView hay(lower);
    QString out;
    out.reserve(Str.size());
    const qsizetype n = Str.size();
    qsizetype i = 0;
    while (i < n) {
        const auto bucket = buckets_.constFind(lower[i].unicode());
        const RulePair* hit = nullptr;
        if (bucket != buckets_.constEnd()) {
            for (size_t index : *bucket) {
                if (hay.mid(i).startsWith(pairs_[index].find)) {
                    hit = &pairs_[index];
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

QString AvoidRe_ModeReplace(const QString& Str, const QString& ReplaceRules) {
    return AvoidReTable(ReplaceRules).apply(Str);
}

} // namespace gridora::rules
