#include "rules/regex_entry.h"

#include "rules/regex.h"
#include "rules/rule_strings.h"

namespace gridora::rules {

namespace {

QString expressionOfKey(const QString& key) {
    return key.mid(key.indexOf(u"re:") + 3);
}

} // namespace

bool CheckEntryOnlyWithRegExpr(const QString& Str, const QString& RegExpr) {
    const QString expression = detail::isStrRegExpr(RegExpr) ? expressionOfKey(RegExpr) : RegExpr;
    return Regex(expression).matches(Str);
}

bool checkentrywithregexp(const QString& str, const QString& regexp) {
    if (!detail::isStrRegExpr(regexp))
        return false;
    return Regex(expressionOfKey(regexp)).matches(str);
}

} // namespace gridora::rules
