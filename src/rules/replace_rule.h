#pragma once

#include "rules/call_state.h"
#include "rules/plain_replacer.h"
#include "rules/regex.h"
#include "rules/regex_start_scan.h"
#include "text/required_text.h"

#include <QString>
#include <memory>
#include <optional>

namespace gridora::rules {

class BoundaryRule;

// A replace rule: its scope, its matcher ("re:", boundary matcher, text operators or plain replacement)
// and line mode. Built once from the find and replace parts, applied to any number of texts.
class ReplaceRule {
public:
    ReplaceRule(const QString& find, const QString& replace);

    // Rewrites `text`; false when the rule fails (an invalid expression), and then `text` is left as it
    // was before the rule, also in line mode and inside scopes.
    bool apply(QString& text, const LineFlags& flags, SkipGetMemory& memory) const;

    // Text that the rule needs to change anything, compared as the rule compares it with `ignoreCase`:
    // a text without it (and, in line mode, without a line break the rule rewrites) is left as it is.
    // Empty when the rule may change a text whatever it holds, or when that is not certain.
    text::RequiredText requiredText(bool ignoreCase) const;

    // For an expression rule without scope whose every match begins with a run of whitespace or digits
    // (rules/regex_start_scan.h), "^" before it making the match begin the text: the run. A text that
    // cannot hold it (and, in line mode, has no line break: every line of it would then need the run at
    // its start) is left as it is. Unset for any other rule.
    struct RequiredRun {
        StartRun run;
        bool atStart = false;
    };
    std::optional<RequiredRun> requiredRun() const;

    // Every unit the rule may bring into a text that the text did not hold (its replacement's, and the
    // separators a boundary rule's value list may leave); line mode adds the CR LF it joins lines with.
    QString unitsItMayAdd() const;

private:
    enum class Scope { None, InTag, OutsideTags, Segment };
    enum class Matcher { Regex, Boundary, WholeText, TextStart, TextEnd, Text, NilText, Plain };

    bool applyScoped(QString& text, const LineFlags& flags, SkipGetMemory& memory) const;
    bool match(QString& text, const LineFlags& flags, SkipGetMemory& memory) const;
    bool nextSegment(const QString& text, qsizetype from, qsizetype& pos, qsizetype& length) const;
    const BoundaryRule& boundaryRule(const LineFlags& flags) const;

    Scope scope_ = Scope::None;
    QString tag_;
    bool plus_ = false;
    QString segmentStart_;
    QString segmentEnd_;

    Matcher matcher_ = Matcher::Plain;
    QString find_;    // find part without scope markers
    QString operand_; // find part without the text operator's markers
    QString replace_;
    qsizetype textMarkers_ = 0; // "{text}" in the replacement of a whole-text template
    Regex regex_;
    RegexTemplate template_;
    PlainReplacer plain_;
    // A boundary rule is read once per combination of flags and then applied to every text; shared so
    // that copies of this rule share what was read, and safe to fill from several threads.
    struct BoundaryRules;
    std::shared_ptr<BoundaryRules> boundaryRules_;
};

} // namespace gridora::rules
