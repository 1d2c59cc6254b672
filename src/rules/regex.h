#pragma once

#include "text/required_text.h"
#include "text/text_builder.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace gridora::rules {

struct CompiledPattern;

// A replacement template: "$0".."$9" stand for a group (one digit), "${nn}" for group nn; any other
// "$" is literal. Parsed once so that a rule applied to many texts does not parse it again.
class RegexTemplate {
public:
    RegexTemplate() = default;
    explicit RegexTemplate(QStringView templ);

    // Appends the template with the groups of one match of `subject` (ovector pairs; -1 for unset).
    void expand(text::TextBuilder& out, QStringView subject, const size_t* ovector, int pairs) const;

private:
    struct Piece {
        QString literal;
        int group = -1;
    };
    std::vector<Piece> pieces_;
};

// Regular expressions of the whole program, over PCRE2 on UTF-16. Defaults: case-sensitive, "." matches
// line breaks, "^" and "$" only at the very ends of the text, Unicode letters in \w \b \d, and the
// Russian ranges [а-я] and [А-Я] also cover ё and Ё. A pattern that does not compile never matches.
// Compiled patterns are shared through the pattern cache of the rule engine in use on the thread that
// constructs the Regex (rules/rule_engine.h), keyed by (pattern, options).
// One match: the start and length of the whole match and of every group (-1 and 0 for a group that
// took no part).
struct RegexMatch {
    struct Span {
        qsizetype start = -1;
        qsizetype length = 0;
    };
    std::vector<Span> groups; // groups[0] is the whole match

    qsizetype start() const { return groups.empty() ? -1 : groups[0].start; }
    qsizetype length() const { return groups.empty() ? 0 : groups[0].length; }
};

class Regex {
public:
    enum Option { NoOptions = 0, CaseInsensitive = 1 };

    Regex() = default;
    explicit Regex(const QString& pattern, int options = NoOptions);

    bool isValid() const { return code_ != nullptr; }

    // Text that every match contains (empty when none is certain), with the pattern's letter-case mode:
    // a text without it cannot match.
    const text::RequiredText& requiredText() const;
    const QString& pattern() const { return pattern_; }

    // Whether the expression matches anywhere in `subject`; nullopt when it does not compile or the
    // match fails (for example on a backtracking limit).
    std::optional<bool> search(QStringView subject) const;
    bool matches(QStringView subject) const;

    // The first match at or after `offset`; nullopt when there is none or on error.
    std::optional<RegexMatch> match(QStringView subject, qsizetype offset = 0) const;

    // Every match replaced by the template; the text itself when nothing matches; nullopt on error.
    // Throws RuleGrowthLimitHit (rules/growth_limit.h) as soon as the result passes the rule result cap.
    std::optional<QString> replace(const QString& subject, const RegexTemplate& templ) const;
    std::optional<QString> replace(const QString& subject, QStringView templ) const;

    // The same on `text` itself, which is left untouched when nothing matches; false on error.
    bool replaceIn(QString& text, const RegexTemplate& templ) const;

    // The pattern cache of the rule engine in use on the calling thread.
    static void clearCache();
    static size_t cacheSize();

private:
    // -1 on error, 0 when nothing matched, 1 when `out` holds the rewritten text.
    int replaceInto(const QString& subject, const RegexTemplate& templ, QString& out) const;

    QString pattern_;
    std::shared_ptr<const CompiledPattern> code_;
};

// The pattern with ё added to every character-class range covering а..я and Ё to one covering А..Я.
QString translateRussianRanges(QStringView pattern);

} // namespace gridora::rules
