// PreparedRules::mayChange: a cell it lets go untouched is one a run really leaves as it is. And the lines
// a run passes over because the text lacks what they need: passing them over changes no result.
#include "rules/prepared_rules.h"
#include "rules/unit_signature.h"
#include "text/utf8_lossless.h"

#include "../../bench/twenty_rules.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

using namespace gridora;

namespace {

QString pick(QRandomGenerator& random, const QStringList& from) {
    return from[qsizetype(random.bounded(quint32(from.size())))];
}

// Product-like cells: titles and HTML descriptions with Cyrillic in both cases, ё, letters with unusual
// case partners (U+017F, U+212A, U+1C84), lone surrogates, a surrogate pair, all kinds of line breaks,
// and empty cells.
QStringList productCells() {
    QRandomGenerator random(1919);
    const QStringList nouns{u"Смартфон"_qs, u"телефон"_qs, u"Рюкзак"_qs,   u"РЮКЗАК"_qs,
                            u"Куртка"_qs,   u"Чайник"_qs,  u"Наушники"_qs, u"Часы"_qs};
    const QStringList brands{u"Xiaomi"_qs, u"XIAOMI"_qs, u"Samsung"_qs, u"Apple"_qs,
                             u"Lite"_qs,   u"Pro"_qs,    u"pro"_qs,     u"PRO"_qs};
    const QStringList colours{u"черный"_qs,      u"чёрный"_qs,      u"ЧЁРНЫЙ"_qs, u"Черный"_qs,
                              u"белый"_qs,       u"Белый"_qs,       u"БЕЛЫЙ"_qs,  u"white"_qs,
                              u"White"_qs,       u"WHITE"_qs,       u"whitey"_qs, u"\u212Aрасный"_qs,
                              u"\u017Filver"_qs, u"\u1C84ёмный"_qs, u"синий"_qs};
    const QStringList words{u"водонепроницаемый"_qs,
                            u"ВОДОНЕПРОНИЦАЕМЫЙ"_qs,
                            u"водонепроницаемыйй"_qs,
                            u"usb"_qs,
                            u"USB"_qs,
                            u"Usb-C"_qs,
                            u"&nbsp;"_qs,
                            u"{br}"_qs,
                            u"г"_qs,
                            u"12 мес."_qs,
                            u"3 МЕС."_qs,
                            u"мес"_qs,
                            u"гарантия"_qs,
                            u"Гарантия"_qs,
                            u"\xD800"_qs,
                            u"\xDFFF"_qs,
                            u"\U0001F600"_qs,
                            u"\u00DF"_qs,
                            u"\uFEFF"_qs,
                            u"  "_qs,
                            u"\r\n"_qs,
                            u"\n"_qs,
                            u"\r"_qs,
                            u"[COPY:1|3]abc[/COPY]"_qs};
    QStringList cells{QString(), u" "_qs, u"\r\n"_qs, u"г</p>"_qs, u"<ul>"_qs, u"Рюкзак"_qs};
    // Whitespace and digits of every kind the expressions' start runs read, alone, doubled, leading, after
    // a line break and between words.
    const QStringList runs{u" "_qs,      u"\t"_qs,        u"\u00A0"_qs, u"\u0085"_qs, u"\u1680"_qs,
                           u"\u180E"_qs, u"\u2003"_qs,    u"\u2028"_qs, u"\u3000"_qs, u"\uFEFF"_qs,
                           u"\u00A9"_qs, u"7"_qs,         u"\u0661"_qs, u"\u06F5"_qs, u"\u0966"_qs,
                           u"\uFF11"_qs, u"\U0001D7CE"_qs};
    for (const QString& run : runs) {
        cells += QStringList{
            run, run + run, run + u"Рюкзак"_qs, u"Рюкзак"_qs + run, u"Рюкзак"_qs + run + run + u"синий"_qs,
            u"Рюкзак"_qs + run + u"синий"_qs + run + u"7"_qs, u"Рюкзак\r\n"_qs + run + u"синий"_qs,
            u"Рюкзак\r\n\r\n"_qs + run + run,
            // Across the sixteen-byte blocks the stored bytes are read in.
            u"abcdefghijklmno"_qs + run + run + u"z"_qs, u"abcdefghijklmn"_qs + run + run + u"z"_qs,
            u"abcdefghijklmnopqrstuvwxyzABCDE"_qs + run + run,
            u"abcdefghijklmnopqrstuvwxyzABCD"_qs + run + u"z"_qs + run};
    }
    for (int i = 0; i < 400; ++i) {
        QString title = pick(random, nouns) + u' ' + pick(random, brands) + u' ' + pick(random, colours);
        if (random.bounded(3) == 0)
            title += u' ' + pick(random, words);
        cells.append(title);
        QString description = random.bounded(2) ? u"<ul>"_qs : u"<p>"_qs;
        const int parts = 1 + int(random.bounded(6));
        for (int k = 0; k < parts; ++k) {
            switch (random.bounded(6)) {
            case 0:
                description += u"<li>Гарантия: "_qs + QString::number(random.bounded(36)) + u" мес.</li>"_qs;
                break;
            case 1:
                description += u"<p class=\"note\">"_qs + pick(random, words) + u"</p>"_qs;
                break;
            case 2:
                description += u"<li>Цвет: "_qs + pick(random, colours) + u"</li>\r\n"_qs;
                break;
            default:
                description += pick(random, words) + u' ' + pick(random, colours) + u' ';
            }
        }
        if (random.bounded(4) == 0)
            description += u"вес 5 г</p>"_qs;
        cells.append(description);
    }
    return cells;
}

struct Outcome {
    int cells = 0;
    int skipped = 0;
};

// Runs the rule text over every cell in both letter-case modes; every cell that mayChange lets go must
// come back unchanged.
Outcome checkRules(const QString& ruleText, const QStringList& cells) {
    const rules::PreparedRules rules = rules::PreparedRules::prepare(ruleText);
    Outcome outcome;
    for (const QString& cell : cells) {
        const QByteArray bytes = text::toUtf8Lossless(cell);
        for (const bool ignorecase : {true, false}) {
            ++outcome.cells;
            if (rules.mayChange(bytes, ignorecase))
                continue;
            ++outcome.skipped;
            const QString decoded = text::fromUtf8Lossless(bytes);
            EXPECT_EQ(rules.run(decoded, ignorecase), decoded)
                << "rules: " << ruleText.toStdString() << "\ncell: " << cell.toStdString()
                << "\nignorecase: " << ignorecase;
        }
    }
    return outcome;
}

} // namespace

TEST(RuleSetCellCheck, CellsLetGoAreLeftAsTheyWere) {
    const QStringList cells = productCells();
    QStringList sets;
    for (const char* line : bench::kTwentyRules)
        sets.append(QString::fromUtf8(line));
    sets += QStringList{
        // Fixed rules of every matcher the check reads.
        u"ſ|s"_qs,
        u"k|K"_qs,
        u"\u212A|K"_qs,
        u"[CASE]Черный|Чёрный"_qs,
        u"[ONCE]черный|серый"_qs,
        u"[REV]<li>{skip}</li>|"_qs,
        u"{skip}</li>|"_qs,
        u"Цвет: {skip}<|Цвет: ?<"_qs,
        u"Гарантия: {skip}|без гарантии"_qs,
        u"[GREEDY_OFF]<li>{skip}</li>|*"_qs,
        u"{textstart}<p>|<p class=\"lead\">"_qs,
        u"{textstart}Рюкзак{textend}|Сумка"_qs,
        u"г</p>{textend}|грамм</p>"_qs,
        u"[LINEMODE]Гарантия|ГАРАНТИЯ"_qs,
        u"[LINEMODE]{textstart}<ul>|<ul>"_qs,
        u"[LINEMODE]re:мес\\.$|месяцев"_qs,
        u"<li>{intag}Гарантия|Срок"_qs,
        u"{avoidhtmltags}белый|серый"_qs,
        u"re:(?i)straße|strasse"_qs,
        u"re:(?i)ſilver|silver"_qs,
        u"re:(?i)\u212Aрасный|красный"_qs,
        u"re:(?i)тёмный|темный"_qs,
        u"re:\\bwhite\\b|White"_qs,
        u"re:(\\d+) мес\\.|$1 месяцев"_qs,
        u"Гарантия|Гарантия{save_and_exit}"_qs,
        u"{reset_if_nil}"_qs,
        u"{break_if_nil}белый|серый"_qs,
        u"[ONERULE]черный|серый\r\nбелый|серый\r\n[/ONERULE]чёрный|серый"_qs,
        u"белый|[DONOTHING]"_qs,
        // Sets of several lines.
        u"черный|чёрный\r\nбелый|Белый"_qs,
        u"Pro|PRO\r\n[ONCE]Lite|LITE\r\n&nbsp;|{NBS}\r\n{br}|<br>"_qs,
        u"re:<p class=\"note\">|<p>\r\n<li>Гарантия: {skip}</li>|\r\nГарантия|Гарантия производителя"_qs,
        u"[CASE]Смартфон|Телефон\r\n[CASE]re:USB|USB-C\r\nre:(?i)xiaomi|Xiaomi"_qs,
        // Expressions whose matches begin with a run of whitespace or digits, anywhere or at the start.
        u"re:\\s{2,}| "_qs,
        u"re:\\s\\s+|_"_qs,
        u"re:\\s+$|"_qs,
        u"re:(\\s+)x|$1y"_qs,
        u"re:^\\s+|"_qs,
        u"[LINEMODE]re:^\\s+|"_qs,
        u"[LINEMODE]re:\\s{2}|_"_qs,
        u"re:\\d{2,}|#"_qs,
        u"re:^\\d|#"_qs,
        u"[LINEMODE]re:^\\d+|#"_qs,
        u"re:\\d\\d|##"_qs,
        bench::twentyRuleText(),
    };
    // Lines that make every cell "may change".
    const QStringList disabling{
        u"{textstart}|Новинка: "_qs,
        u"{textend}| (в наличии)"_qs,
        u"{niltext}|нет описания"_qs,
        u"{text}|[{text}]"_qs,
        u"[CLEARSPACES]черный|чёрный"_qs,
        u"черный|чёрный{case_up}"_qs,
        u"[WORDMODE]\r\nчерный|чёрный\r\n[/WORDMODE]"_qs,
        u"черный|{originaltext}"_qs,
        u"[SETTEXT]пусто"_qs,
        u"re:\\s*| "_qs,
        u"re:\\s?\\d|y"_qs,
        u"re:^|>"_qs,
        u"re:[\\s\\d]+|_"_qs,
        u"<li>{intag}re:^\\s+|"_qs,
        u"[DELEMPTYSTRINGS]"_qs,
        u"черный|чёрный\r\n{textend}|."_qs,
        // An extraction writes its result, an empty one when it finds nothing.
        u"<p class=\"note\">{get}</p>|[{get}]"_qs,
        u"<li>Цвет: {get}|{get}"_qs,
        u"[GETHTML]:"_qs,
        u"[ADDTEXT]строка"_qs,
    };
    for (const QString& set : disabling)
        EXPECT_FALSE(rules::PreparedRules::prepare(set).judgesCells()) << set.toStdString();
    sets += disabling;
    int judged = 0;
    for (qsizetype i = 0; i < sets.size(); ++i) {
        for (qsizetype j = i + 1; j < std::min(sets.size(), i + 3); ++j)
            sets.append(sets[i] + u"\r\n"_qs + sets[j]);
        if (i > 200)
            break;
    }
    for (const QString& set : sets) {
        checkRules(set, cells);
        judged += rules::PreparedRules::prepare(set).judgesCells();
    }
    // Most sets are ones the check can judge, so the comparison above is not an empty one.
    EXPECT_GT(judged, sets.size() / 2);
}

TEST(RuleSetCellCheck, ASimpleSetLetsMostTitlesGo) {
    const QStringList cells = productCells();
    const Outcome alone = checkRules(u"черный|чёрный"_qs, cells);
    EXPECT_GT(alone.skipped, alone.cells / 3);
    const Outcome several = checkRules(u"черный|чёрный\r\nPro|PRO\r\nre:(?i)xiaomi|Xiaomi"_qs, cells);
    EXPECT_GT(several.skipped, 0);
    EXPECT_TRUE(rules::PreparedRules::prepare(u"re:(?i)xiaomi|Xiaomi"_qs).judgesCells());
    // The empty cell and a blank one are let go by fixed rules.
    const rules::PreparedRules fixed = rules::PreparedRules::prepare(u"черный|чёрный\r\n[LINEMODE]a|b"_qs);
    EXPECT_FALSE(fixed.mayChange(QByteArrayView(), true));
    EXPECT_FALSE(fixed.mayChange("   ", false));
}

// What a run does to an empty text decides the empty cell: rules that put text at the start or end of
// a text, or into an empty one, write into it.
TEST(RuleSetCellCheck, EmptyCellsFollowWhatARunDoes) {
    for (const QString& set : {u"{textstart}|Новинка"_qs, u"{textend}|."_qs, u"{niltext}|нет"_qs,
                               u"{textstart}{textend}|пусто"_qs, u"[ADDTEXT]строка"_qs}) {
        SCOPED_TRACE(set.toStdString());
        const rules::PreparedRules rules = rules::PreparedRules::prepare(set);
        ASSERT_NE(rules.run(QString(), true), QString());
        EXPECT_TRUE(rules.mayChange(QByteArrayView(), true));
        EXPECT_TRUE(rules.mayChange(QByteArrayView(), false));
        EXPECT_FALSE(rules.judgesCells());
    }
}

// A line working line by line joins the lines again with CR LF: a cell with another line break, or
// ending in one, changes even when no line holds the find text.
TEST(RuleSetCellCheck, LineModeRewritesLineBreaks) {
    const rules::PreparedRules rules = rules::PreparedRules::prepare(u"[LINEMODE]черный|чёрный"_qs);
    struct Case {
        QByteArray cell;
        bool mayChange;
    };
    const Case cases[] = {
        {"a\r\nb", false}, {"\r\na\r\n\r\nb", false}, {"a\nb", true}, {"a\rb", true}, {"a\r\n", true},
        {"a\r", true},     {"a\n\rb", true},          {"abc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        EXPECT_EQ(rules.mayChange(c.cell, true), c.mayChange);
        const QString text = QString::fromUtf8(c.cell);
        EXPECT_EQ(rules.run(text, true) != text, c.mayChange);
    }
}

// A run passes over the lines whose needed text cannot be in the text as the earlier lines left it; a
// run with a step log runs every line. Both give every cell the same result, also where an earlier line
// brings in what a later one needs (its replacement, a line break of a rejoined text, the letters a
// deletion puts side by side) and in both letter-case modes.
TEST(RuleSetLineSkip, PassingLinesOverChangesNoResult) {
    QStringList cells = productCells();
    cells += QStringList{u"abc"_qs,
                         u"aXc"_qs,
                         u"xyz"_qs,
                         u"ab\nc"_qs,
                         u"\u212Aelvin \u017Filver"_qs,
                         u"[COPY:1|3]Pro[/COPY] белый"_qs};
    QStringList sets;
    for (const char* line : bench::kTwentyRules)
        sets.append(QString::fromUtf8(line));
    sets += QStringList{
        bench::twentyRuleText(),
        u"a|xyz\r\nxyz|Q"_qs, // the replacement brings in the next line's text
        u"X|\r\nac|Z"_qs,     // a deletion puts "a" and "c" side by side
        u"b|\r\n[CASE]AC|Z\r\nac|z"_qs,
        u"[LINEMODE]q|w\r\n\r\n|<br>"_qs, // a rejoined text gets CR LF
        u"[LINEMODE]Pro|a{br}b\r\n[LINEMODE]{textstart}<ul>|<ol>\r\n[LINEMODE]b|c"_qs,
        u"<li>Гарантия: {skip}</li>|[{skip}]\r\n[PSVALUESEP]|#"_qs,
        u"Pro|белый\r\nбелый|Pro\r\n[CASE]PRO|x"_qs,
        u"re:(?i)k|K\r\nre:(?i)s|S\r\nKS|ok"_qs, // caseless forms outside plain letter case
        u"черный|ЧЁРНЫЙ\r\nчёрный|тёмный\r\n[CASE]ЧЁРНЫЙ|черный"_qs,
        u"{textstart}Рюкзак|Сумка\r\nСумка{textend}|Сумка!\r\nre:\\bСумка!|bag"_qs,
        u"[ONCE]a|b\r\n[ONCE]b|a\r\nab|ba"_qs,
    };
    for (const QString& set : sets) {
        const rules::PreparedRules rules = rules::PreparedRules::prepare(set);
        for (const QString& cell : cells)
            for (const bool ignorecase : {true, false}) {
                rules::StepLog log;
                ASSERT_EQ(rules.run(cell, ignorecase), rules.run(cell, ignorecase, &log))
                    << "rules: " << set.toStdString() << "\ncell: " << cell.toStdString()
                    << "\nignorecase: " << ignorecase;
            }
    }
}

// A text's signature holds the bucket of every unit of the text (wherever it stands in the vector steps)
// and of no unit whose bucket none of them shares.
TEST(UnitSignature, HoldsTheBucketOfEveryUnitOfTheText) {
    const char16_t pool[] = {u'a', u'Z', u'z',   u'A', u'М',  u'м',   u'Я',   u'я',   u'ё',  u'Ё',  u' ',
                             u'<', u'7', 0x2014, 0xA0, 0x17F, 0x212A, 0xD83D, 0xDE00, u'\r', u'\n', 0xFFFF};
    QRandomGenerator random(23);
    for (int trial = 0; trial < 3000; ++trial) {
        QString text;
        const int length = int(random.bounded(70));
        for (int i = 0; i < length; ++i)
            text += QChar(pool[random.bounded(int(std::size(pool)))]);
        rules::UnitSignature signature;
        signature.take(text);
        for (char16_t u : pool) {
            bool held = false;
            for (QChar c : text)
                held = held || rules::UnitSignature::bucket(c.unicode()) == rules::UnitSignature::bucket(u);
            ASSERT_EQ(signature.mayHoldUnit(u), held) << "trial " << trial << " unit " << unsigned(u);
        }
    }
}
