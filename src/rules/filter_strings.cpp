/*
 * Keeps or drops the lines of a text by a list of keys, optionally rewriting them through a
 * template. The constructor parses the filter text once into plain keys, regular expressions and
 * the template. Applying it changes none of these, so one LineFilter can serve many texts. The
 * result is joined with CR LF, whatever line ends the input had.
 */
#include "rules/filter_strings.h"

#include "rules/growth_limit.h"
#include "text/string_core.h"

#include <QStringList>

namespace gridora::rules {

namespace {

// "{STR}" and "{USEDKEY}" put in one pass, so a line holding either marker is not expanded again.
// Throws RuleGrowthLimitHit once the filled template passes the cap for a text of `inputLength` units.
QString applyTemplate(const QString& templ, const QString& line, const QString& usedKey,
                      qsizetype inputLength) {
    constexpr QStringView kStr = u"{STR}";
    constexpr QStringView kUsedKey = u"{USEDKEY}";
    QString out;
    const QStringView t(templ);
    qsizetype i = 0;
    while (i < t.size()) {
        if (t.mid(i).startsWith(kStr)) {
            out.append(line);
            checkRuleGrowth(out.size(), inputLength);
            i += kStr.size();
        } else if (t.mid(i).startsWith(kUsedKey)) {
            out.append(usedKey);
            checkRuleGrowth(out.size(), inputLength);
            i += kUsedKey.size();
        } else {
            out.append(t[i]);
            ++i;
        }
    }
    return out;
}

} // namespace

LineFilter::LineFilter(const QString& Filters, bool ClearMode) : clearMode_(ClearMode) {
    constexpr QStringView kTemplateOpen = u"[STEMPLATE]";
    constexpr QStringView kTemplateClose = u"[/STEMPLATE]";
    QString filters = Filters;
    // The template is cut out before the split into lines, so its own line breaks do not produce
    // keys. Without a closing marker nothing is cut, and the opening text is read as part of the
    // keys.
    const qsizetype open = filters.indexOf(kTemplateOpen);
    const qsizetype close = open < 0 ? -1 : filters.indexOf(kTemplateClose, open + kTemplateOpen.size());
    if (close >= 0) {
        template_ = filters.mid(open + kTemplateOpen.size(), close - open - kTemplateOpen.size());
        filters.remove(open, close + kTemplateClose.size() - open);
    }
    // Done after the cut, so a "{fsep}" inside the template stays as written.
    filters.replace(QStringLiteral("{fsep}"), QStringLiteral("\r\n"));

    for (const QString& line : text::splitLines(filters)) {
        if (line.isEmpty())
            continue;
        if (text::IsStrRegExpr(line)) {
            // The pattern is kept as the key's text too, so "{USEDKEY}" shows the pattern and not
            // the matched part.
            const QString pattern = line.mid(line.indexOf(u"re:") + 3);
            keys_.push_back({pattern, Regex(pattern)});
        } else {
            // Lower-cased here because apply() compares with the lower-cased line; "{USEDKEY}"
            // therefore shows the key in lower case.
            keys_.push_back({text::lowerCaseUnits(line), std::nullopt});
        }
    }
}

QString LineFilter::apply(const QString& Str) const {
    // Without keys the text comes back as it is, even when a template was given.
    if (keys_.empty())
        return Str;
    QStringList kept;
    // The kept lines joined, as far as they go: a template that repeats its line is held to the rule
    // result cap line by line.
    qsizetype keptLength = 0;
    auto keep = [&](QString line) {
        // The 2 is the CR LF that join() puts before each line but the first: kept lines of 3 and
        // 4 units count 3 + 2 + 4 = 9.
        keptLength += line.size() + (kept.isEmpty() ? 0 : 2);
        checkRuleGrowth(keptLength, Str.size());
        kept.append(std::move(line));
    };
    for (const QString& line : text::splitLines(Str)) {
        const Key* used = nullptr;
        // An empty line is tested against no key and counts as not matching.
        bool all = !line.isEmpty();
        if (!line.isEmpty()) {
            const QString lower = text::lowerCaseUnits(line);
            for (const Key& key : keys_) {
                const bool hit = key.regex ? key.regex->matches(lower) : lower.contains(key.text);
                if (hit) {
                    // The first matching key in filter order is the one reported to the template.
                    if (!used)
                        used = &key;
                } else {
                    all = false;
                    // Clear mode only asks whether every key matches.
                    if (clearMode_)
                        break;
                }
            }
        }
        const QString usedKey = used ? used->text : QString();
        // Clear mode removes lines that match every key, the other mode keeps lines that match at
        // least one. With keys "a" and "b", clear mode drops "ab" and keeps "ac"; the other mode
        // keeps both. In clear mode an empty line goes the way of a removed one: dropped, or
        // replaced by the filled template if there is one.
        if (clearMode_) {
            if (!line.isEmpty() && !all)
                keep(line);
            else if (template_)
                keep(applyTemplate(*template_, line, usedKey, Str.size()));
        } else if (used) {
            keep(template_ ? applyTemplate(*template_, line, usedKey, Str.size()) : line);
        }
    }
    return kept.join(QStringLiteral("\r\n"));
}

QString DOFilterStrings(const QString& Str, const QString& Filters, bool ClearMode) {
    return LineFilter(Filters, ClearMode).apply(Str);
}

} // namespace gridora::rules
