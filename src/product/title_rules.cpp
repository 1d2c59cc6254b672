/*
 * Turns the rule text of the settings into an ordered list of word rules and applies that list to
 * single words. Parsing brings rules to the lower-case, "ё"-folded form that title words have when
 * looked up, since the lookup is an exact match. The index by source word gives the same result as
 * walking the list from top to bottom, without visiting rules that do not apply.
 */
#include "product/title_rules.h"

#include "text/string_core.h"

#include <algorithm>

namespace gridora::product {

TitleRuleList::TitleRuleList(QList<TitleRule> rules) : m_rules(std::move(rules)) {
    // Indices are appended in rising order, which the binary search in apply depends on.
    for (int i = 0; i < m_rules.size(); ++i)
        m_byFrom[m_rules[i].from].append(i);
}

QString TitleRuleList::apply(const QString& word) const {
    QString current = word;
    int next = 0;
    while (!current.isEmpty()) {
        auto it = m_byFrom.constFind(current);
        if (it == m_byFrom.constEnd())
            break;
        const QList<int>& indices = it.value();
        // Finds the first rule for the current word at or after next. Since next always moves
        // forward, circular rules end too: with "a|b", "b|a", "a|c", the word "a" goes to "b",
        // back to "a", then to "c". An emptied word stops the chain.
        auto pos = std::lower_bound(indices.begin(), indices.end(), next);
        if (pos == indices.end())
            break;
        current = m_rules[*pos].to;
        next = *pos + 1;
    }
    return current;
}

QString ActuateVerticalLineOnReplaceRules(const QString& Str) {
    // A line without a bar thus becomes a rule with an empty target: as a replace rule, "sale"
    // drops that word.
    if (!Str.isEmpty() && !Str.contains(QLatin1Char('|')))
        return Str + QLatin1Char('|');
    return Str;
}

TitleRuleList parseTitleRules(const QString& ruleText) {
    QString body = text::ClearStringTails(ruleText);
    if (body.isEmpty())
        return {};
    // The marker is replaced before the text is split, so one stored line can hold several rules.
    body.replace(QStringLiteral("{br}"), QStringLiteral("\r\n"));
    // "ё" is folded after lower-casing, so a rule written with "Ё" matches too.
    body = text::lowerCaseUnits(body);
    body.replace(QChar(0x0451), QChar(0x0435));

    QList<TitleRule> rules;
    for (const QString& rawLine : text::splitLines(body)) {
        const QString line = ActuateVerticalLineOnReplaceRules(text::ClearStringTails(rawLine));
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        // Later bars belong to the target: "a|b|c" gives from "a" and to "b|c".
        TitleRule rule{text::ClearStringTails(line.left(bar)), text::ClearStringTails(line.mid(bar + 1))};
        if (!rule.from.isEmpty())
            rules.append(std::move(rule));
    }
    return TitleRuleList(std::move(rules));
}

// The new list takes the place of the old one, so an empty text clears the rules.
void LoadCompareTwoTitlesReplaceRules(CompareTitlesRules& rules, const QString& ReplaceRules) {
    rules.replaceRules = parseTitleRules(ReplaceRules);
}

void LoadCompareTwoTitlesRemoveWordsRules(CompareTitlesRules& rules, const QString& ReplaceRules) {
    rules.removeWordsRules = parseTitleRules(ReplaceRules);
}

} // namespace gridora::product
