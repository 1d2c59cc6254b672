/*
 * Reads name and value pairs from the HTML of a product page and matches them with the
 * characteristic headers of a table. The page's host selects one of six extraction rules, the rule
 * cuts out a section and rewrites it as text with marks, and LoadWebPageChars splits that text
 * into pairs. matchCharacteristics then compares these names with the table's, after both sides
 * have gone through the user's synonym groups if there are any. The synonym functions share one
 * normalized form of a name, made by PrepareStrForCharNamesReplace.
 */
#include "web/characteristics_autofill.h"

#include "app/notifier.h"
#include "product/title_compare.h"
#include "rules/extended_replace.h"
#include "rules/main_content.h"
#include "text/html_entities.h"
#include "text/letter_classes.h"
#include "text/string_core.h"
#include "web/url_functions.h"

#include <QRegularExpression>

namespace gridora::web {

namespace {

// These marks are written by the rule lines below and looked for in LoadWebPageChars, so their
// spelling must be the same in both places.
const QString kValueMark = QStringLiteral("[VALUE]:");
const QString kNextPair = QStringLiteral("[NEXTPAIR]");

struct SiteRule {
    QStringList sections; // tried in order until one gives a text
    QStringList lines;    // the extraction rule text, line by line
};

// Rules are numbered from 1 and the number is not checked here; callers must keep it between 1 and
// 6.
const SiteRule& siteRule(int rule) {
    // Each rule's lines bring in both marks, [VALUE]: between a name and its value and [NEXTPAIR]
    // between pairs. A rule without the first would yield no pairs at all.
    static const SiteRule rules[6] = {
        {{QStringLiteral("[GETHTML]:[0]<div id=\"section-characteristics\"|||[0][AUTO]div")},
         {QStringLiteral("<div data-index=\"0\"{skip}</div>|"), QStringLiteral("<dl{get}</dl>|{multiget}"),
          QStringLiteral("</dt>|[VALUE]:"), QStringLiteral("</dd>|[NEXTPAIR]"), QStringLiteral("<{skip}>|"),
          QStringLiteral(" class={skip}>|")}},
        {{QStringLiteral("[GETHTML]:[0]<div class=\"specifications-list\">|||[0][AUTO]div")},
         {QStringLiteral(
              "<span class=\"specifications-list__spec-term-text\">{get}</dd>|{multiget}[NEXTPAIR]"),
          QStringLiteral("</dt>|[VALUE]:"), QStringLiteral("<{skip}>|")}},
        {{QStringLiteral("[GETHTML]:[0]<section class=\"pdp-specs\">|||[0][AUTO]section")},
         {QStringLiteral("<div class=\"pdp-specs__item-name\">{get}</div></div>|{multiget}[NEXTPAIR]"),
          QStringLiteral("<div class=\"pdp-specs__item-value\">|[VALUE]:"), QStringLiteral("<{skip}>|")}},
        {{QStringLiteral("[GETHTML]:[0]product-characteristics_collapsed\">|||[0][AUTO]div"),
          QStringLiteral("[GETHTML]:[0]class=\"product-characteristics\">|||[0][AUTO]div")},
         {QStringLiteral(
              "<div class=\"product-characteristics__spec-title\">{get}</div></div>|{multiget}[NEXTPAIR]"),
          QStringLiteral("<div id={skip}>|[VALUE]:"), QStringLiteral("<{skip}>|")}},
        {{QStringLiteral("[GETHTML]:[0]<div class=\"tab-pane\" id=\"tab-specification\">|||[0][AUTO]div")},
         {QStringLiteral("<td itemprop=\"name\">{get}</tr>|{multiget}[NEXTPAIR]"),
          QStringLiteral("<td itemprop=\"value\">|[VALUE]:"), QStringLiteral("<{skip}>|")}},
        {{QStringLiteral("[GETHTML]:[0]<div class=\"product-page-left-side\">|||[0][AUTO]div")},
         {QStringLiteral("<td>{get}</tr>|{multiget}[NEXTPAIR]"),
          QStringLiteral("<span class=\"tooltiptext\">{skip}</span>|"), QStringLiteral("<td>|[VALUE]:"),
          QStringLiteral("<{skip}>|")}},
    };
    return rules[rule - 1];
}

// Only the digits 0 to 9 count besides letters; any other character separates words.
bool isWordChar(QChar c) {
    return text::isLetterChar(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

// Returns the rule number counted from 1, with 0 for an empty or unlisted host. A host listed
// under several rules gets the lowest one, and the comparison is exact.
int SiteRuleHosts::ruleFor(const QString& host) const {
    if (host.isEmpty())
        return 0;
    for (int rule = 0; rule < kSiteRuleCount; ++rule)
        if (hosts[rule].contains(host))
            return rule + 1;
    return 0;
}

QString SiteRuleHosts::text(int rule) const {
    return rule >= 1 && rule <= kSiteRuleCount ? hosts[rule - 1].join(QStringLiteral(", ")) : QString();
}

void SiteRuleHosts::setText(int rule, const QString& hostsText) {
    if (rule < 1 || rule > kSiteRuleCount)
        return;
    QStringList& list = hosts[rule - 1];
    list.clear();
    // A run of separators counts as one, so the ", " that text() puts between hosts is read back
    // without empty pieces.
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString& piece : hostsText.split(separators, Qt::SkipEmptyParts)) {
        // Read as hosts are read from page addresses, so an address pasted whole gives its host.
        const QString host = ExtractDomainName(piece);
        if (!host.isEmpty() && !list.contains(host))
            list.append(host);
    }
}

const SiteRuleHosts& defaultSiteRuleHosts() {
    static const SiteRuleHosts hosts;
    return hosts;
}

QString siteRuleMarkup(int rule) {
    if (rule < 1 || rule > kSiteRuleCount)
        return {};
    // "[GETHTML]:[0]<div id=...|||[0][AUTO]div": the text between the marker and "|||".
    const QString section = siteRule(rule).sections.first();
    // Both searches find the first occurrence. "[GETHTML]:" has 10 characters, so "[0]" stands at
    // 10 and the markup starts at 13; the "[0]" after the bars is not reached. For a rule with two
    // sections only the first is shown.
    const qsizetype from = section.indexOf(QLatin1String("[0]")) + 3;
    return section.mid(from, section.indexOf(QLatin1String("|||")) - from);
}

QString unboundHostMessage(const QString& host) {
    return QStringLiteral("Сайт ") + (host.isEmpty() ? QStringLiteral("этой страницы") : host) +
           QStringLiteral(" не привязан ни к одному правилу чтения характеристик. Укажите его у подходящего "
                          "правила в окне «Настройка функции автозаполнения характеристик» (правый клик по "
                          "кнопке автозаполнения).");
}

QString siteRulePairsText(int rule, const QString& Str) {
    if (rule < 1 || rule > 6)
        return {};
    const SiteRule& siteRuleText = siteRule(rule);
    QString section;
    // The first boundary that yields text wins, so a rule can serve two layouts of the same site.
    // If none does, the result is empty, which LoadWebPageChars reports as a page without
    // characteristics.
    for (const QString& boundary : siteRuleText.sections) {
        section = rules::GETMainContentForExtendedReplaceFunction(boundary, Str); // (rule line, text)
        if (!section.isEmpty())
            break;
    }
    if (section.isEmpty())
        return {};
    return rules::extendedreplace(section, siteRuleText.lines.join(QStringLiteral("\r\n")), false, false,
                                  false);
}

QList<PageCharacteristic> LoadWebPageChars(const QString& URL, const QString& Str, app::Notifier* notifier,
                                           const SiteRuleHosts& hosts) {
    QList<PageCharacteristic> chars;
    const QString host = ExtractDomainName(URL);
    const int rule = hosts.ruleFor(host);
    // An unbound host and a page without pairs get different messages. A null notifier keeps both
    // silent, and the list is empty either way.
    if (rule == 0) {
        if (notifier)
            notifier->show(unboundHostMessage(host), app::MessageKind::Warning);
        return chars;
    }
    const QString pairs = siteRulePairsText(rule, Str);
    if (!pairs.contains(kValueMark)) {
        if (notifier)
            notifier->show(kNoPageCharacteristicsMessage, app::MessageKind::Warning);
        return chars;
    }
    // "Color[VALUE]:Red[NEXTPAIR]Weight[VALUE]:5 kg[NEXTPAIR]" gives color with Red and weight
    // with 5 kg; the empty piece after the last mark has no [VALUE]: and is skipped.
    for (const QString& piece : pairs.split(kNextPair)) {
        const qsizetype mark = piece.indexOf(kValueMark);
        if (mark < 0)
            continue;
        PageCharacteristic pair;
        // Trimmed once more after decoding, because a space written as an entity shows up only
        // then. Names are lower-cased for matching; values keep their case, as they go into the
        // cells.
        pair.name =
            text::lowerCaseUnits(text::HTMLDecode3(text::ClearStringTails(piece.left(mark))).trimmed());
        pair.value = text::HTMLDecode3(text::ClearStringTails(piece.mid(mark + kValueMark.size()))).trimmed();
        if (!pair.name.isEmpty() && !pair.value.isEmpty())
            chars.append(std::move(pair));
    }
    return chars;
}

// Reduces a name to its words with single spaces between them: "Weight, kg (net)" becomes "weight
// kg net". A name of punctuation alone becomes empty, which callers treat as no name.
QString PrepareStrForCharNamesReplace(const QString& Title1) {
    // Lower-cased before "ё" is folded, so a capital "Ё" folds too.
    QString folded = text::lowerCaseUnits(Title1);
    folded.replace(QChar(0x0451), QChar(0x0435));
    QStringList words;
    QString word;
    for (QChar c : std::as_const(folded)) {
        if (isWordChar(c)) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words.join(QLatin1Char(' '));
}

bool LoadF63CharNamesReplaceRules(const QString& Str, CharNameGroups& groups) {
    groups.clear();
    for (const QString& line : text::splitLines(Str)) {
        QStringList names;
        for (const QString& piece : line.split(QLatin1Char('|'))) {
            const QString name = PrepareStrForCharNamesReplace(piece);
            if (!name.isEmpty())
                names.append(name);
        }
        // A group needs a name to replace and one to replace it with, so lines with fewer than two
        // usable names are dropped.
        if (names.size() >= 2)
            groups.append(names);
    }
    return !groups.isEmpty();
}

// The first name of a group stands for all the others. With the group weight, mass, "Mass" gives
// "weight"; a name in no group comes back normalized, not as it was written.
QString F63CharNamesReplace(const CharNameGroups& groups, const QString& Str) {
    const QString name = PrepareStrForCharNamesReplace(Str);
    for (const QStringList& group : groups)
        for (qsizetype i = 1; i < group.size(); ++i)
            if (group[i] == name)
                return group.first();
    return name;
}

QString F63CharNamesReplaceDataToStr(const CharNameGroups& groups) {
    QStringList lines;
    for (const QStringList& group : groups)
        lines.append(group.join(QLatin1Char('|')));
    return lines.join(QStringLiteral("\r\n"));
}

// Joins the two names in the first group that holds either of them, or in a new group with the
// page's name first. With "weight|mass" in the text, linking "Net mass" to "Weight" gives
// "weight|mass|net mass". False only if a name has no words.
bool linkCharacteristicNames(QString& synonymsText, const QString& pageName, const QString& tableName) {
    const QString page = PrepareStrForCharNamesReplace(pageName);
    const QString table = PrepareStrForCharNamesReplace(tableName);
    if (page.isEmpty() || table.isEmpty())
        return false;
    CharNameGroups groups;
    LoadF63CharNamesReplaceRules(synonymsText, groups);
    bool placed = false;
    for (QStringList& group : groups) {
        for (const QString& name : std::as_const(group)) {
            const QString* other = name == page ? &table : name == table ? &page : nullptr;
            if (!other)
                continue;
            if (!group.contains(*other))
                group.append(*other);
            // The loop must end right after the append, which may move the list it is walking
            // over.
            placed = true;
            break;
        }
        if (placed)
            break;
    }
    if (!placed)
        groups.append({page, table});
    // The text is rebuilt from the parsed groups, so all its names come out normalized.
    synonymsText = F63CharNamesReplaceDataToStr(groups);
    return true;
}

// The links hold positions in the page and table lists, which is why both lists are copied into
// the result: writeMatches looks up the column and the value through them.
CharacteristicMatches matchCharacteristics(const QList<PageCharacteristic>& page,
                                           const QList<TableCharacteristic>& table,
                                           const AutofillSettings& settings) {
    CharacteristicMatches result;
    result.page = page;
    result.table = table;
    result.pageMatched = QList<bool>(page.size(), false);
    result.tableMatched = QList<bool>(table.size(), false);
    if (page.isEmpty() || table.isEmpty())
        return result;

    CharNameGroups groups;
    // Without a usable group the names are compared as they came in, without normalizing.
    const bool useSynonyms = LoadF63CharNamesReplaceRules(settings.synonyms, groups);
    product::CompareTitlesRules compareRules;
    product::LoadCompareTwoTitlesReplaceRules(compareRules, QString());
    product::LoadCompareTwoTitlesRemoveWordsRules(compareRules, settings.stopWords);

    // Prepared once, in the order of page, so that position p means the same pair in both lists.
    QStringList pageNames;
    for (const PageCharacteristic& pair : page)
        pageNames.append(useSynonyms ? F63CharNamesReplace(groups, pair.name) : pair.name);
    for (int t = 0; t < table.size(); ++t) {
        const QString tableName = useSynonyms ? F63CharNamesReplace(groups, table[t].name) : table[t].name;
        // The first matching pair in page order is taken and the search for this header ends, so a
        // header gets at most one link. Matched pairs stay available, so one pair can fill several
        // columns.
        for (int p = 0; p < page.size(); ++p) {
            if (!product::CompareTwoTitles(compareRules, tableName, pageNames[p], product::WordsMatchTwoWay,
                                           product::SkuMatchOff, 1))
                continue;
            result.tableMatched[t] = true;
            result.pageMatched[p] = true;
            result.links.append({t, p});
            break;
        }
    }
    return result;
}

} // namespace gridora::web
