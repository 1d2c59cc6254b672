#pragma once

#include "rules/regex.h"

#include <QString>

#include <optional>
#include <vector>

namespace gridora::rules {

// The prepared form of a "[FILTERSTRINGS]" rule: keys parsed and patterns compiled once.
class LineFilter {
public:
    LineFilter(const QString& Filters, bool ClearMode);

    // The filtered text; the text itself when there is no key.
    QString apply(const QString& Str) const;
    bool empty() const { return keys_.empty(); }

private:
    struct Key {
        QString text;               // lower-cased substring, or the pattern without "re:"
        std::optional<Regex> regex; // set for a regular-expression key
    };

    std::vector<Key> keys_;
    std::optional<QString> template_;
    bool clearMode_;
};

// Line filter of "[FILTERSTRINGS]". Filters holds the keys separated by "{fsep}" (or line breaks) and
// an optional "[STEMPLATE]template[/STEMPLATE]"; a key "re:pattern" is a regular expression, the others
// are substrings, both tried on the lower-cased line. With ClearMode a line matched by every key is
// removed; without it only lines matched by some key are kept. Kept-by-key (keep) or removed (clear)
// lines become the template when there is one ("{STR}" the line, "{USEDKEY}" the first matching key).
// Empty lines are dropped (or templated); without keys the text is returned unchanged.
QString DOFilterStrings(const QString& Str, const QString& Filters, bool ClearMode);

} // namespace gridora::rules
