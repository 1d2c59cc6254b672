#pragma once

#include <QString>
#include <QStringList>

// The 20-line rule set the rule benchmarks run: plain, case-insensitive, "re:", boundary, text-operator
// and line-mode rules, as users write them for product titles and descriptions.
namespace bench {

inline const char* const kTwentyRules[] = {
    "[CASE]Смартфон|Телефон",
    "черный|чёрный",
    "белый|Белый",
    "re:\\s{2,}| ",
    "re:<p class=\"note\">|<p>",
    "re:(\\d+) мес\\.|$1 месяцев",
    "<li>Гарантия: {skip}</li>|",
    "[LINEMODE]re:^\\s+|",
    "[LINEMODE]{textstart}<ul>|<ul class=\"list\">",
    "Pro|PRO",
    "[ONCE]Lite|LITE",
    "re:\\bwhite\\b|White",
    "{textstart}Рюкзак|Рюкзак туристический",
    "г</p>{textend}|грамм</p>",
    "re:(?i)xiaomi|Xiaomi",
    "&nbsp;|{NBS}",
    "re:\\bводонепроницаемый\\b|влагозащищённый",
    "{br}|<br>",
    "Гарантия|Гарантия производителя",
    "[CASE]re:USB|USB-C",
};

// The rule set as one rule text, lines joined by CR LF.
inline QString twentyRuleText() {
    QStringList lines;
    for (const char* line : kTwentyRules)
        lines.append(QString::fromUtf8(line));
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace bench
