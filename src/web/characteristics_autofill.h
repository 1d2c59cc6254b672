#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace gridora::app {
class Notifier;
}

// Filling a product's characteristics from its web page: the page's characteristics table is read by a
// fixed rule of the page's site, its names are matched with the table's characteristic headers (title
// comparison after synonyms), and the values of the matches go into the product's empty cells.
namespace gridora::web {

inline const QString kNoPageCharacteristicsMessage =
    QStringLiteral("Не удалось получить характеристики из этой WEB страницы.");
inline const QString kAutofillWindowCaption =
    QStringLiteral("Настройка функции автозаполнения характеристик");

// What the user edits in the autofill settings window (project items F63_SYNEDIT1 and F63_SYNEDIT2):
// synonym groups, one group a line, names separated by "|"; and the words the name comparison ignores.
struct AutofillSettings {
    QString synonyms = QStringLiteral("тип питания|вид питания\r\nвес|масса|вес товара");
    QString stopWords =
        QStringLiteral("вт\r\nкг\r\nг\r\nграмм\r\ngb\r\nгб\r\nмб\r\nmb\r\nсм\r\nм\r\nс\r\nсек\r\n"
                       "часов\r\nминут");
    friend bool operator==(const AutofillSettings&, const AutofillSettings&) = default;
};

// One characteristic read from a page: its name (decoded, lower-cased) and its value (decoded).
struct PageCharacteristic {
    QString name;
    QString value;
    friend bool operator==(const PageCharacteristic&, const PageCharacteristic&) = default;
};

// The sites whose characteristics tables the program can read: for each of the six site rules (1..6), the
// hosts (lower-case, without "www.") it serves. Each rule reads one kind of page markup; which sites serve
// that markup only the user knows, so the hosts are settings (the options file, tags F63_HOSTS1..6) and
// none is bound at first.
inline constexpr int kSiteRuleCount = 6;
struct SiteRuleHosts {
    QStringList hosts[kSiteRuleCount];
    // The rule number (1..6) for a host, 0 when no rule serves it.
    int ruleFor(const QString& host) const;
    // The hosts of rule `rule` (1..6) as the settings window shows and the options file keeps them: joined
    // by ", "; and back from such a text (any of ",", ";", blanks and line breaks between hosts; "www.",
    // a scheme and a path dropped, letters lower-cased, repeats dropped).
    QString text(int rule) const;
    void setText(int rule, const QString& hostsText);
    friend bool operator==(const SiteRuleHosts&, const SiteRuleHosts&) = default;
};
// The hosts before the user binds any: none.
const SiteRuleHosts& defaultSiteRuleHosts();
// What a rule reads, for the settings window: the block of markup it looks for on a page.
QString siteRuleMarkup(int rule);

// The message for a page whose host no rule serves.
QString unboundHostMessage(const QString& host);

// The characteristics of the page HTML `Str` loaded from `URL`, read by the rule of its host. Gives nothing
// when the host has no rule (saying unboundHostMessage through `notifier`, when given) or the rule finds no
// pair (saying kNoPageCharacteristicsMessage).
QList<PageCharacteristic> LoadWebPageChars(const QString& URL, const QString& Str, app::Notifier* notifier,
                                           const SiteRuleHosts& hosts = defaultSiteRuleHosts());
// The pairs text of rule `rule` (1..6) for a page: "name[VALUE]:value" pieces separated by "[NEXTPAIR]".
QString siteRulePairsText(int rule, const QString& Str);

// A name as words: runs of letters or digits, lower-cased first and then "ё" as "е", joined by one space.
QString PrepareStrForCharNamesReplace(const QString& Title1);

// Synonym groups: each a list of normalised names, the first being the one the others stand for.
using CharNameGroups = QList<QStringList>;
// Reads the groups of a synonyms text (one group a line, "|" between names; lines with a single name make
// no group); true when at least one group results.
bool LoadF63CharNamesReplaceRules(const QString& Str, CharNameGroups& groups);
// The normalised name, replaced by its group's first name when a group lists it after the first place.
QString F63CharNamesReplace(const CharNameGroups& groups, const QString& Str);
// The groups as a synonyms text: groups joined by CR LF, names by "|".
QString F63CharNamesReplaceDataToStr(const CharNameGroups& groups);

// "Связать выделенные": the synonyms text after linking a page name with a table name, or the text as it
// was (and false) when either name normalises to nothing.
bool linkCharacteristicNames(QString& synonymsText, const QString& pageName, const QString& tableName);

// A characteristic column of the table: its grid column and its lower-cased, trimmed header.
struct TableCharacteristic {
    int column = 0;
    QString name;
};

// The result of matching a page's characteristics with the table's.
struct CharacteristicMatches {
    QList<PageCharacteristic> page;
    QList<bool> pageMatched;
    QList<TableCharacteristic> table;
    QList<bool> tableMatched;
    // Each match: the index into `table` and the index into `page`, in table order.
    struct Link {
        int table = 0;
        int page = 0;
    };
    QList<Link> links;
};

// For each table characteristic in order, the first page characteristic whose name the title comparison
// takes for the same (table name first, words of both, at least one word), after synonyms and without the
// stop words of `settings`.
CharacteristicMatches matchCharacteristics(const QList<PageCharacteristic>& page,
                                           const QList<TableCharacteristic>& table,
                                           const AutofillSettings& settings);

} // namespace gridora::web
