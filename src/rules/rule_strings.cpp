/*
 * Compares two strings unit by unit, folding letter case on request.
 */
#include "rules/rule_strings.h"

#include "text/string_core.h"

#include <QChar>

namespace gridora::rules::detail {

bool equalUnits(QStringView a, QStringView b, bool ignoreCase) {
    if (a.size() != b.size())
        return false;
    if (!ignoreCase)
        return a == b;
    // The sizes are equal from here on, so one index fits both views.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (text::lowerUnit(a[i].unicode()) != text::lowerUnit(b[i].unicode()))
            return false;
    return true;
}

} // namespace gridora::rules::detail
