#pragma once

#include <QString>

namespace gridora::rules {

// Line filter of "[FILTERSTRINGS]". Filters holds the keys separated by "{fsep}" (or line breaks) and
// an optional "[STEMPLATE]template[/STEMPLATE]"; a key "re:pattern" is a regular expression, the others
// are substrings, both tried on the lower-cased line. With ClearMode a line matched by every key is
// removed; without it only lines matched by some key are kept. Kept-by-key (keep) or removed (clear)
// lines become the template when there is one ("{STR}" the line, "{USEDKEY}" the first matching key).
// Empty lines are dropped (or templated); without keys the text is returned unchanged.
QString DOFilterStrings(const QString& Str, const QString& Filters, bool ClearMode);

} // namespace gridora::rules
