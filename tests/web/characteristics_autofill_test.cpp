/*
 * Checks the steps that carry a product page's names and values into table columns: reading a page
 * by the rule bound to its host, normalising names, loading and extending synonym groups, and
 * matching page names to columns. Each test builds its own inputs, so none relies on another
 * having run. The page tests take their HTML and host bindings from the shared fixtures, and a
 * scripted notifier records the messages the reader gives the user.
 */
#include "web/characteristics_autofill.h"

#include "../common/qt_printers.h"
#include "../common/scripted_notifier.h"
#include "characteristics_fixtures.h"

#include <gtest/gtest.h>

using namespace gridora::web;

namespace gridora::web {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of the type. It makes a failed list comparison show readable pairs.
inline void PrintTo(const PageCharacteristic& pair, std::ostream* os) {
    *os << "{" << pair.name.toStdString() << ": " << pair.value.toStdString() << "}";
}
} // namespace gridora::web

namespace {

QString fixture(const QString& name) {
    return characteristicsFixture(name);
}

// Rules count from 1 but the list from 0: rule 4 reads hosts[3] and gets "shop-four.test", the
// first of its two hosts. The index is unchecked, so the rule must be a bound one.
QString hostOfRule(int rule) {
    return boundSiteRuleHosts().hosts[rule - 1].first();
}

// Keeps the order given and any repeated name; the matching test needs both, as it passes "масса"
// twice.
QList<PageCharacteristic> pairs(std::initializer_list<std::pair<const char*, const char*>> list) {
    QList<PageCharacteristic> out;
    for (const auto& [name, value] : list)
        out.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    return out;
}

} // namespace

TEST(CharacteristicsAutofill, EachSiteRuleReadsItsSavedPage) {
    struct Case {
        int rule;
        const char* file;
        QList<PageCharacteristic> expected;
    };
    // Expected names are in lower case while values keep the page's own case. Rule 4 appears twice
    // because it must read two saved forms of its section.
    const Case cases[] = {
        {1, "rule1.html", pairs({{"цвет", "Красный"}, {"вес, кг", "1,5"}, {"тип питания", "Сеть 220 В"}})},
        {2, "rule2.html", pairs({{"материал", "Сталь"}, {"объём", "1,7 л"}})},
        {3, "rule3.html", pairs({{"мощность, вт", "2200"}, {"страна & производитель", "Россия"}})},
        {4, "rule4.html", pairs({{"гарантия", "12 мес."}, {"длина шнура", "0,75 м"}})},
        {4, "rule4_collapsed.html", pairs({{"гарантия", "24 мес."}})},
        {5, "rule5.html", pairs({{"цвет корпуса", "Белый"}, {"ёмкость", "2 л"}})},
        {6, "rule6.html", pairs({{"объём", "1,7 л"}, {"вид питания", "Сеть"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh notifier for each page, so a message left by one case cannot fail the next.
        ScriptedNotifier notifier;
        const QString url = QStringLiteral("https://www.") + hostOfRule(c.rule) + QStringLiteral("/item/1");
        QList<PageCharacteristic> got =
            LoadWebPageChars(url, fixture(QString::fromUtf8(c.file)), &notifier, boundSiteRuleHosts());
        // "&nbsp;" decodes to a no-break space; compare with plain spaces.
        for (PageCharacteristic& pair : got) {
            pair.name.replace(QChar(0xA0), QLatin1Char(' '));
            pair.value.replace(QChar(0xA0), QLatin1Char(' '));
        }
        EXPECT_EQ(got, c.expected);
        // A page that was read successfully gives the user no message.
        EXPECT_TRUE(notifier.texts().isEmpty());
    }
}

TEST(CharacteristicsAutofill, SecondHostOfTheFourthRuleAndUnknownHosts) {
    ScriptedNotifier notifier;
    const SiteRuleHosts hosts = boundSiteRuleHosts();
    const QString page = fixture(QStringLiteral("rule4.html"));
    // hosts[3] belongs to rule 4, and entry 1 is "m.shop-four.test". It must lead to the same two
    // pairs as the first host.
    const QString second = hosts.hosts[3].at(1);
    EXPECT_EQ(
        LoadWebPageChars(QStringLiteral("http://") + second + QStringLiteral("/x"), page, &notifier, hosts)
            .size(),
        2);

    // A host no rule serves says so and names it; a bound host whose page lacks the section blames the page.
    EXPECT_TRUE(
        LoadWebPageChars(QStringLiteral("https://www.unknown.test/x"), page, &notifier, hosts).isEmpty());
    // The page is rule 4's but the host is rule 5's: the host alone picks the rule, so nothing is
    // found.
    const QString otherRuleHost = QStringLiteral("https://") + hostOfRule(5) + QStringLiteral("/x");
    EXPECT_TRUE(LoadWebPageChars(otherRuleHost, page, &notifier, hosts).isEmpty());
    EXPECT_EQ(notifier.texts(), QStringList({unboundHostMessage(QStringLiteral("unknown.test")),
                                             kNoPageCharacteristicsMessage}));
    EXPECT_TRUE(notifier.texts().first().contains(QStringLiteral("unknown.test")));
    // Before the user binds any site, every page's host is unbound.
    EXPECT_TRUE(LoadWebPageChars(QStringLiteral("https://") + hostOfRule(4), page, &notifier).isEmpty());
    // The notifier still holds the earlier messages, so only the last one belongs to this call.
    EXPECT_EQ(notifier.texts().last(), unboundHostMessage(hostOfRule(4)));
}

TEST(CharacteristicsAutofill, SiteHostsAsTheSettingsWindowWritesThem) {
    SiteRuleHosts hosts;
    hosts.setText(2, QStringLiteral(" WWW.Shop.test, https://m.shop.test/item/1;\r\nshop.test  other.test "));
    EXPECT_EQ(hosts.hosts[1], (QStringList{"shop.test", "m.shop.test", "other.test"}));
    EXPECT_EQ(hosts.text(2), QStringLiteral("shop.test, m.shop.test, other.test"));
    EXPECT_EQ(hosts.ruleFor(QStringLiteral("m.shop.test")), 2);
    // Zero means that no rule serves the host, which is unambiguous because rules count from 1.
    EXPECT_EQ(hosts.ruleFor(QStringLiteral("x.test")), 0);
    hosts.setText(2, QString());
    EXPECT_TRUE(hosts.hosts[1].isEmpty());
    hosts.setText(7, QStringLiteral("a.test")); // no such rule: nothing
    // Equality with a fresh object covers both steps: clearing rule 2 left nothing behind, and
    // rule 7 changed nothing.
    EXPECT_EQ(hosts, SiteRuleHosts());
    EXPECT_EQ(siteRuleMarkup(1), QStringLiteral("<div id=\"section-characteristics\""));
    EXPECT_EQ(siteRuleMarkup(5), QStringLiteral("<div class=\"tab-pane\" id=\"tab-specification\">"));
}

TEST(CharacteristicsAutofill, NamesNormaliseToWords) {
    // Letters go to lower case, "ё" becomes "е", and each run of punctuation and spaces becomes
    // one space, with none at the ends. Digits stay, so "3.0" gives "3 0", and a name of
    // punctuation alone ends up empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Вес, кг", "вес кг"},
        {"  ЁМКОСТЬ (л.)", "емкость л"},
        {"Объём/Ёмкость", "объем емкость"},
        {"USB-порт 3.0", "usb порт 3 0"},
        {"---", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(PrepareStrForCharNamesReplace(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(CharacteristicsAutofill, SynonymGroupsReadReplaceAndWriteBack) {
    CharNameGroups groups;
    // A group needs at least two names. A lone name, a blank line and a bare separator give none,
    // and the loader then returns false.
    EXPECT_FALSE(LoadF63CharNamesReplaceRules(QStringLiteral("одно имя\r\n\r\n|"), groups));
    EXPECT_TRUE(groups.isEmpty());

    // Both line endings are accepted, the empty name between two separators is dropped, and the
    // lone name is skipped without failing the load.
    ASSERT_TRUE(LoadF63CharNamesReplaceRules(
        QStringLiteral("Вес|Масса||Вес товара\nодинокое\r\nТип питания|Вид питания"), groups));
    EXPECT_EQ(groups, CharNameGroups({{"вес", "масса", "вес товара"}, {"тип питания", "вид питания"}}));
    // The answer is the first name of the group, looked up in normalised form: "Вид, питания"
    // becomes "вид питания", whose group starts with "тип питания". A name in no group comes back
    // merely normalised.
    EXPECT_EQ(F63CharNamesReplace(groups, QStringLiteral("МАССА")), QStringLiteral("вес"));
    EXPECT_EQ(F63CharNamesReplace(groups, QStringLiteral("Вид, питания")), QStringLiteral("тип питания"));
    EXPECT_EQ(F63CharNamesReplace(groups, QStringLiteral("Вес")), QStringLiteral("вес"));
    EXPECT_EQ(F63CharNamesReplace(groups, QStringLiteral("Цвет")), QStringLiteral("цвет"));
    EXPECT_EQ(F63CharNamesReplaceDataToStr(groups),
              QStringLiteral("вес|масса|вес товара\r\nтип питания|вид питания"));
}

TEST(CharacteristicsAutofill, LinkingNamesJoinsOrStartsAGroup) {
    struct Case {
        const char* before;
        const char* page;
        const char* table;
        const char* after;
    };
    const Case cases[] = {
        // The table name is already a group's first name: the page name joins that group.
        {"вес|масса", "Вес нетто", "Вес", "вес|масса|вес нетто"},
        // The page name stands in a group: the table name joins it, once.
        {"цвет|окрас", "Окрас", "Оттенок", "цвет|окрас|оттенок"},
        {"цвет|окрас|оттенок", "Окрас", "Оттенок", "цвет|окрас|оттенок"},
        // Neither is known: a new group, page name first.
        {"вес|масса", "Ёмкость", "Объём", "вес|масса\r\nемкость|объем"},
        {"", "Длина", "Длина шнура", "длина|длина шнура"},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.before);
        // True means the two names are linked, not that the text changed: the third case already
        // holds both and stays as it was.
        EXPECT_TRUE(linkCharacteristicNames(text, QString::fromUtf8(c.page), QString::fromUtf8(c.table)));
        EXPECT_EQ(text, QString::fromUtf8(c.after)) << c.page;
    }
    QString unchanged = QStringLiteral("вес|масса");
    // "--" normalises to an empty name, which cannot be linked, so the call refuses and leaves the
    // text alone.
    EXPECT_FALSE(linkCharacteristicNames(unchanged, QStringLiteral("--"), QStringLiteral("вес")));
    EXPECT_EQ(unchanged, QStringLiteral("вес|масса"));
}

TEST(CharacteristicsAutofill, MatchingUsesSynonymsStopWordsAndTheFirstPageName) {
    const QList<PageCharacteristic> page = pairs({{"масса", "1,5"},
                                                  {"вид питания", "сеть"},
                                                  {"цвет", "красный"},
                                                  {"цвет корпуса", "белый"},
                                                  {"мощность, вт", "2200"},
                                                  {"масса", "3"}}); // a second "вес": the first one wins
    // The first number is the table column, deliberately different from the entry's place in this
    // list, so that mixing the two up would show.
    const QList<TableCharacteristic> table = {{10, QStringLiteral("вес")},
                                              {11, QStringLiteral("тип питания")},
                                              {12, QStringLiteral("цвет корпуса")},
                                              {13, QStringLiteral("мощность")},
                                              {14, QStringLiteral("материал")}};
    // The defaults must supply the synonyms and the stop word "вт" that the expected links depend
    // on.
    const AutofillSettings settings;
    const CharacteristicMatches m = matchCharacteristics(page, table, settings);
    // Links hold positions in the two input lists. The table position is turned into its column
    // here, so table entry 0 linked to page entry 0 reads as {10, 0}.
    QList<std::pair<int, int>> links;
    for (const auto& link : m.links)
        links.append({table[link.table].column, link.page});
    // "масса" is "вес" after the synonyms, "мощность, вт" is "мощность" without the stop word "вт";
    // "цвет корпуса" matches the later page name exactly; "материал" stays unmatched.
    EXPECT_EQ(links, (QList<std::pair<int, int>>{{10, 0}, {11, 1}, {12, 3}, {13, 4}}));
    EXPECT_EQ(m.tableMatched, (QList<bool>{true, true, true, true, false}));
    // The flags run parallel to the page list: "цвет" at 2 and the second "масса" at 5 stay
    // unused.
    EXPECT_EQ(m.pageMatched, (QList<bool>{true, true, false, true, true, false}));

    // Without synonyms and stop words only the exact name is left.
    const CharacteristicMatches bare =
        matchCharacteristics(page, table, AutofillSettings{QString(), QString()});
    // This has to be an assertion that stops the test, since first() must not be called on an
    // empty list.
    ASSERT_EQ(bare.links.size(), 1);
    // Position 2 is "цвет корпуса", whose page twin stands at position 3.
    EXPECT_EQ(bare.links.first().table, 2);
    EXPECT_EQ(bare.links.first().page, 3);
}
