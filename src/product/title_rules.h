#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace gridora::product {

// One word rule: `from` (never empty) becomes `to` (may be empty). Both lower-case, trimmed, "ё" as "е".
struct TitleRule {
    QString from;
    QString to;
    friend bool operator==(const TitleRule&, const TitleRule&) = default;
};

// An ordered list of word rules with an index by `from`; rules with equal `from` are all kept.
class TitleRuleList {
public:
    TitleRuleList() = default;
    explicit TitleRuleList(QList<TitleRule> rules);

    const QList<TitleRule>& rules() const { return m_rules; }
    bool isEmpty() const { return m_rules.isEmpty(); }

    // True when some rule has this `from`.
    bool hasFrom(const QString& word) const { return m_byFrom.contains(word); }

    // The word after the rules in list order, each rule acting on what the earlier ones produced:
    // with "a|b" and "b|c", "a" becomes "c".
    QString apply(const QString& word) const;

private:
    QList<TitleRule> m_rules;
    QHash<QString, QList<int>> m_byFrom;
};

// "Str" with "|" appended when it is not empty and holds no "|".
QString ActuateVerticalLineOnReplaceRules(const QString& Str);

// Rule text to rules: "{br}" is a line break, each line lower-cased with "ё" as "е" and trimmed, split at
// its first "|" into from and to; lines with an empty from are skipped.
TitleRuleList parseTitleRules(const QString& ruleText);

// The two rule lists of title comparison. One instance, loaded from the ASC settings, serves the program.
struct CompareTitlesRules {
    TitleRuleList replaceRules;     // used by CompareTwoTitles and MakeFancyTitle
    TitleRuleList removeWordsRules; // only `from` is used
};

void LoadCompareTwoTitlesReplaceRules(CompareTitlesRules& rules, const QString& ReplaceRules);
void LoadCompareTwoTitlesRemoveWordsRules(CompareTitlesRules& rules, const QString& ReplaceRules);

} // namespace gridora::product
