#include "rules/filter_strings.h"

#include "rules/regex.h"
#include "text/string_core.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace gridora::rules {

namespace {

struct Filter {
    QString key;                // lower-cased substring, or the pattern without "re:"
    std::optional<Regex> regex; // set for a regular-expression key
};

bool matches(const Filter& filter, const QString& lowerLine) {
    if (filter.regex)
        return filter.regex->matches(lowerLine);
    return lowerLine.contains(filter.key);
}

// "{STR}" and "{USEDKEY}" put in one pass, so a line holding either marker is not expanded again.
QString applyTemplate(const QString& templ, const QString& line, const QString& usedKey) {
    constexpr QStringView kStr = u"{STR}";
    constexpr QStringView kUsedKey = u"{USEDKEY}";
    QString out;
    const QStringView t(templ);
    qsizetype i = 0;
    while (i < t.size()) {
        if (t.mid(i).startsWith(kStr)) {
            out.append(line);
            i += kStr.size();
        } else if (t.mid(i).startsWith(kUsedKey)) {
            out.append(usedKey);
            i += kUsedKey.size();
        } else {
            out.append(t[i]);
            ++i;
        }
    }
    return out;
}

} // namespace

QString DOFilterStrings(const QString& Str, const QString& Filters, bool ClearMode) {
    constexpr QStringView kTemplateOpen = u"[STEMPLATE]";
    constexpr QStringView kTemplateClose = u"[/STEMPLATE]";
    QString filters = Filters;
    std::optional<QString> templ;
    const qsizetype open = filters.indexOf(kTemplateOpen);
    const qsizetype close = open < 0 ? -1 : filters.indexOf(kTemplateClose, open + kTemplateOpen.size());
    if (close >= 0) {
        templ = filters.mid(open + kTemplateOpen.size(), close - open - kTemplateOpen.size());
        filters.remove(open, close + kTemplateClose.size() - open);
    }
    filters.replace(QStringLiteral("{fsep}"), QStringLiteral("\r\n"));

    std::vector<Filter> keys;
    for (const QString& line : text::SplitLines(filters)) {
        if (line.isEmpty())
            continue;
        if (text::IsStrRegExpr(line)) {
            const QString pattern = line.mid(line.indexOf(u"re:") + 3);
            keys.push_back({pattern, Regex(pattern)});
        } else {
            keys.push_back({text::LowerCaseUnits(line), std::nullopt});
        }
    }
    if (keys.empty())
        return Str;

    QStringList kept;
    for (const QString& line : text::SplitLines(Str)) {
        const QString lower = text::LowerCaseUnits(line);
        const Filter* used = nullptr;
        bool all = !line.isEmpty();
        bool any = false;
        if (!line.isEmpty()) {
            for (const Filter& filter : keys) {
                if (matches(filter, lower)) {
                    any = true;
                    if (!used)
                        used = &filter;
                } else {
                    all = false;
                    if (ClearMode)
                        break;
                }
            }
        }
        const QString usedKey = used ? used->key : QString();
        if (ClearMode) {
            if (!line.isEmpty() && !all)
                kept.append(line);
            else if (templ)
                kept.append(applyTemplate(*templ, line, usedKey));
        } else if (any) {
            kept.append(templ ? applyTemplate(*templ, line, usedKey) : line);
        }
    }
    return kept.join(QStringLiteral("\r\n"));
}

} // namespace gridora::rules
