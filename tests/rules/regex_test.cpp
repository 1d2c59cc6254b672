/*
 * Checks how Regex searches, replaces, reports spans and caches compiled patterns, and how Russian
 * letter ranges are rewritten so that they take in ё. Tables of UTF-8 literals are turned into
 * QString and passed through a Regex, and the answer is compared with a fixed value or with that
 * of a second Regex. The second one has a pattern that matches the same texts but is written so
 * that a shortcut does not apply. An empty optional stands for failure in replacements and for no
 * result in searches. The cache is shared between Regex objects, so the test that counts its
 * entries clears it first.
 */
#include "rules/regex.h"

#include <QStringList>

#include <gtest/gtest.h>

using gridora::rules::Regex;
using gridora::rules::translateRussianRanges;
namespace text = gridora::text;

namespace {

struct SearchCase {
    const char* pattern;
    int options;
    const char* subject;
    bool found;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.pattern << " (options " << c.options << ") in \"" << c.subject << '"';
}

class RegexSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(RegexSearch, FindsAsTheDialectSays) {
    const SearchCase& c = GetParam();
    const Regex re(QString::fromUtf8(c.pattern), c.options);
    // A pattern that does not compile also answers false here, so the rows with broken patterns
    // need no separate path.
    EXPECT_EQ(re.matches(QString::fromUtf8(c.subject)), c.found) << c.pattern << " on " << c.subject;
}

// "\r\n" is two units, so "a.b" fails on "a\r\nb" where "a..b" matches. The letter ё is U+0451,
// outside а-я (U+0430 to U+044F), so it matches "[а-я]" only because the range is extended. The
// extension also holds in a negated class, which is why "[^а-я]" rejects "ё", but not for a
// partial range such as "[а-е]".
INSTANTIATE_TEST_SUITE_P(
    Dialect, RegexSearch,
    testing::Values(
        // case-sensitive by default, insensitive on request, Cyrillic included
        SearchCase{"abc", 0, "ABC", false}, SearchCase{"abc", Regex::CaseInsensitive, "xABCx", true},
        SearchCase{"привет", Regex::CaseInsensitive, "ПРИВЕТ", true},
        SearchCase{"привет", 0, "ПРИВЕТ", false},
        // "." matches line breaks
        SearchCase{"a.b", 0, "a\nb", true}, SearchCase{"a.b", 0, "a\r\nb", false},
        SearchCase{"a..b", 0, "a\r\nb", true},
        // "^" and "$" only at the very ends of the text
        SearchCase{"^b", 0, "a\nb", false}, SearchCase{"a$", 0, "a\nb", false},
        SearchCase{"b$", 0, "a\nb", true}, SearchCase{"b$", 0, "a\nb\n", false},
        SearchCase{"^a", 0, "a\nb", true},
        // Unicode letters in \w, \b and \d
        SearchCase{"^\\w+$", 0, "Привет", true}, SearchCase{"\\bмир\\b", 0, "привет мир!", true},
        SearchCase{"\\bир\\b", 0, "привет мир", false}, SearchCase{"^\\W+$", 0, "ёж", false},
        // Russian ranges cover ё and Ё
        SearchCase{"^[а-я]+$", 0, "ёлка", true}, SearchCase{"^[А-Я]+$", 0, "ЁЖ", true},
        SearchCase{"^[а-яА-Я]+$", 0, "Ёлка", true}, SearchCase{"^[^а-я]+$", 0, "ё", false},
        SearchCase{"^[а-е]+$", 0, "ё", false}, SearchCase{"^[А-я]+$", 0, "Ёё", true},
        // greedy
        SearchCase{"<.+>", 0, "<a><b>", true},
        // a pattern that does not compile never matches
        SearchCase{"(", 0, "(", false}, SearchCase{"[a-", 0, "a", false},
        SearchCase{"a{2,1}", 0, "aa", false}));

// In the template "$0" is the whole match, "$" with one digit is a group, and "${...}" takes a
// number of several digits.
struct ReplaceCase {
    const char* pattern;
    const char* subject;
    const char* templ;
    const char* expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.pattern << " -> " << c.templ << " in \"" << c.subject << '"';
}

class RegexReplace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(RegexReplace, ReplacesEveryMatchWithTheTemplate) {
    const ReplaceCase& c = GetParam();
    // The result is an optional that is empty when the pattern is invalid, so it is asserted
    // before it is dereferenced below.
    const auto result =
        Regex(QString::fromUtf8(c.pattern)).replace(QString::fromUtf8(c.subject), QString::fromUtf8(c.templ));
    ASSERT_TRUE(result.has_value()) << c.pattern;
    EXPECT_EQ(*result, QString::fromUtf8(c.expected)) << c.pattern;
}

// For "x*" on "axb" the empty match at 0 writes "-", "a" is copied, the "x" at 1 becomes "-", the
// empty match at 2 writes another "-", "b" is copied and the empty match at the end writes the
// last one: "-a--b-". An empty match has to step over one unit, or the loop would stay at the same
// place. "$2$1$0" on "ab" joins "b", "a" and "ab" into "baab".
INSTANTIATE_TEST_SUITE_P(
    Templates, RegexReplace,
    testing::Values(ReplaceCase{"(\\d+) kg", "2 kg and 10 kg", "$1 kilo", "2 kilo and 10 kilo"},
                    ReplaceCase{"(a)(b)", "ab", "$2$1$0", "baab"},
                    ReplaceCase{"(a)", "a", "$12", "a2"}, // one digit after "$"
                    ReplaceCase{"(a)", "a", "${1}2", "a2"},
                    ReplaceCase{"(a)", "a", "${12}x", "x"},            // a group that does not exist
                    ReplaceCase{"(a)|(b)", "b", "[$1]", "[]"},         // a group that did not take part
                    ReplaceCase{"a", "a", "$ and ${x}", "$ and ${x}"}, // other "$" stay
                    ReplaceCase{"x*", "axb", "-", "-a--b-"},           // empty matches advance
                    ReplaceCase{"$", "ab", "!", "ab!"}, ReplaceCase{"^", "", "new", "new"},
                    ReplaceCase{"[а-я]+", "Ёлка ёж", "*", "Ё* *"},
                    ReplaceCase{"z", "nothing here", "y", "nothing here"},
                    ReplaceCase{"\\s+", "a \r\n b", " ", "a b"}));

TEST(Regex, InvalidPatternFailsInsteadOfMatching) {
    const Regex re(QStringLiteral("(unclosed"));
    EXPECT_FALSE(re.isValid());
    EXPECT_FALSE(re.search(u"unclosed").has_value());
    // A replacement that finds nothing still returns the subject, so an empty optional here tells
    // an invalid pattern from a valid one without matches.
    EXPECT_FALSE(re.replace(QStringLiteral("unclosed"), u"x").has_value());
}

TEST(Regex, NoMatchReturnsTheSameTextWithoutCopying) {
    const QString subject = QString::fromUtf8("plain text");
    const auto result = Regex(QStringLiteral("\\d")).replace(subject, u"x");
    ASSERT_TRUE(result);
    // Comparing the text alone would not notice a copy; this asks whether both strings use the
    // same data block.
    EXPECT_TRUE(result->isSharedWith(subject));
}

TEST(Regex, LoneSurrogatesInTheSubjectDoNotBreakMatching) {
    QString subject = QStringLiteral("a");
    // U+D800 is the first half of a surrogate pair with no second half after it, so the subject is
    // not well-formed UTF-16.
    subject += QChar(0xD800);
    subject += QStringLiteral("b");
    const auto result = Regex(QStringLiteral("b")).replace(subject, u"c");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->back(), QChar(u'c'));
    // The units are "a", the lone surrogate and "c". A dropped or expanded surrogate would give
    // another size.
    EXPECT_EQ(result->size(), 3);
}

TEST(Regex, CompiledPatternsAreCachedByPatternAndOptions) {
    // The cache outlives the Regex objects that filled it, so patterns compiled by earlier tests
    // would be counted too.
    Regex::clearCache();
    Regex a(QStringLiteral("abc"));
    Regex b(QStringLiteral("abc"));
    Regex c(QStringLiteral("abc"), Regex::CaseInsensitive);
    // The first two objects share one entry. The third has the same pattern but other options and
    // needs its own, otherwise one of the two checks below would get the wrong case handling.
    EXPECT_EQ(Regex::cacheSize(), 2u);
    EXPECT_FALSE(b.matches(u"ABC"));
    EXPECT_TRUE(c.matches(u"ABC"));
}

struct RangeCase {
    const char* pattern;
    const char* expected;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.pattern;
}

class RussianRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(RussianRanges, AddYoToFullRanges) {
    EXPECT_EQ(translateRussianRanges(QString::fromUtf8(GetParam().pattern)),
              QString::fromUtf8(GetParam().expected));
}

// The missing letter goes just before the closing bracket, and a class with both full ranges gets
// "ёЁ". Only real classes count: "\[" and "\Q...\E" open none. A "]" that is escaped, comes first
// in the class or ends "[:alpha:]" does not close it, so the letters must not be put there. The
// range "[б-я]" is not the full alphabet and stays as it is.
INSTANTIATE_TEST_SUITE_P(Ranges, RussianRanges,
                         testing::Values(RangeCase{"[а-я]", "[а-яё]"}, RangeCase{"[А-Я]", "[А-ЯЁ]"},
                                         RangeCase{"[^а-яА-Я0-9]", "[^а-яА-Я0-9ёЁ]"}, RangeCase{"а-я", "а-я"},
                                         RangeCase{"\\[а-я]", "\\[а-я]"}, RangeCase{"[\\]а-я]", "[\\]а-яё]"},
                                         RangeCase{"[]а-я]", "[]а-яё]"},
                                         RangeCase{"[[:alpha:]а-я]", "[[:alpha:]а-яё]"},
                                         RangeCase{"\\Q[а-я]\\E", "\\Q[а-я]\\E"},
                                         RangeCase{"[б-я]", "[б-я]"}));

} // namespace

namespace {

// Positions count UTF-16 units, not UTF-8 bytes. In "ab 12-ёё 7x-ё" the first match "12-ёё" covers
// units 3 to 7, and the second, "7x-ё", starts at 9 with its "x" at 10.
TEST(Regex, MatchReportsTheSpansOfTheMatchAndItsGroups) {
    const Regex re(QStringLiteral("(\\d+)(x)?-(ё+)"));
    const QString subject = QStringLiteral("ab 12-ёё 7x-ё");
    const auto first = re.match(subject);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->start(), 3);
    EXPECT_EQ(first->length(), 5);
    // Entry 0 is the whole match, followed by the three groups of the pattern. A group that took
    // no part keeps its place, so group numbers can be used as indexes.
    ASSERT_EQ(first->groups.size(), 4u);
    EXPECT_EQ(first->groups[1].start, 3);
    EXPECT_EQ(first->groups[1].length, 2);
    // The optional "(x)?" matched nothing in "12-ёё", and -1 marks that.
    EXPECT_EQ(first->groups[2].start, -1);
    EXPECT_EQ(first->groups[3].length, 2);
    // The search goes on from 3 + 5 = 8, yet the reported positions still count from the beginning
    // of the subject.
    const auto second = re.match(subject, first->start() + first->length());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->start(), 9);
    EXPECT_EQ(second->groups[2].start, 10);
    // From 12 only "ё" is left, with no digits before it. The subject has 13 units, so 99 lies
    // past its end, which counts as no match.
    EXPECT_FALSE(re.match(subject, 12));
    EXPECT_FALSE(re.match(subject, 99));
    EXPECT_FALSE(Regex(QStringLiteral("(")).match(subject));
}

} // namespace

namespace {

// A pattern whose matches must contain a certain text answers texts without it before running: the answer
// is the same as the pattern engine's own, shown against the same pattern with an empty group added, which
// changes nothing of what it matches but gives no certain text.
TEST(Regex, TextsWithoutTheRequiredTextGetTheEngineAnswer) {
    // Many of these patterns hold letters that are not certain to be in a match. In "abc?d" the
    // "c" may be absent, in "foo|bar" either word may be, and in "\x41BC", "\101BC" and "\cABC"
    // the first characters belong to an escape, leaving "BC" as plain text. "\K" drops the "xa"
    // before it from the reported match, though the subject must still contain it.
    const QStringList patterns{
        QStringLiteral("(\\d+) мес\\."),
        QStringLiteral("abc?d"),
        QStringLiteral("x\U0001F600?y"),
        QStringLiteral("a{2}b"),
        QStringLiteral("x{10}"),
        QStringLiteral("\\x41BC"),
        QStringLiteral("\\101BC"),
        QStringLiteral("\\cABC"),
        QStringLiteral("\\pLBC"),
        QStringLiteral("foo|bar"),
        QStringLiteral("[a-z]+ing"),
        QStringLiteral("USB"),
        QStringLiteral("Кабель"),
        QStringLiteral("a+b"),
        QStringLiteral("\\.txt$"),
        QStringLiteral("^Pro"),
        QStringLiteral("a\\{b"),
        QStringLiteral("k"),
        QStringLiteral("s"),
        QStringLiteral("в"),
        QStringLiteral("a(bc)?d"),
        QStringLiteral("ab*c"),
        QStringLiteral("a]b"),
        QStringLiteral("(?i)abc"),
        QStringLiteral("[]x]yz"),
        QStringLiteral("a\\sb"),
        QStringLiteral("(a)\\1b"),
        QStringLiteral("ё"),
        QStringLiteral("[а-я]ое"),
        QStringLiteral("a.b?c"),
        QStringLiteral("(?i)ſize"),
        QStringLiteral("(?i)kg"),
        QStringLiteral("(?i)тот"),
        QStringLiteral("(?i)straße"),
        QStringLiteral("(?i)xiaomi"),
        QStringLiteral("(?i)Ёж"),
        QStringLiteral("(?im)abc"),
        QStringLiteral("SIZE"),
        QStringLiteral("xa\\Kbc"),
    };
    // Under Unicode case folding U+212A goes with "k", U+017F with "s" and U+1C80 with "в", so a
    // caseless search for the required text must not pass them over. The literal with "\x01" is
    // split because "B" and "C" are hexadecimal digits and would otherwise become part of the
    // escape.
    const QStringList subjects{
        QString(),
        QStringLiteral("12 мес."),
        QStringLiteral("ABCD abd"),
        QStringLiteral("abd"),
        QStringLiteral("xy"),
        QStringLiteral("x\U0001F600y"),
        QStringLiteral("aab xxxxxxxxxx"),
        QStringLiteral("ABC"),
        QStringLiteral("\x01"
                       "BC"),
        QStringLiteral("foo"),
        QStringLiteral("kelvin \u212A"),
        QStringLiteral("\u017F \u212A"),
        QStringLiteral("\u1C80"),
        QStringLiteral("USB-C usb"),
        QStringLiteral("КАБЕЛЬ"),
        QStringLiteral("going"),
        QStringLiteral("a{b"),
        QStringLiteral("ad ac abbc a]b"),
        QStringLiteral("file.txt"),
        QStringLiteral("Ё пёрое"),
        QStringLiteral("aab aa]xyz a b"),
        QStringLiteral("axc abc"),
        QStringLiteral("SIZE ſize"),
        QStringLiteral("5 KG"),
        QStringLiteral("ᲄОᲅ"),
        QStringLiteral("STRASSE straẞe"),
        QStringLiteral("XIAOMI Xiaomi xiaom"),
        QStringLiteral("ёЖ ЁЖ"),
        // Several matches, and candidates after the last one (a replacement's later searches).
        QStringLiteral("12 мес. 7347 г 3 мес. 5 мес 6"),
        QStringLiteral("ABC abd ABCD abc xabc xabd"),
        QStringLiteral("ABCABCabcxabcxabc1 мес.2 мес."),
    };
    for (int options : {int(Regex::NoOptions), int(Regex::CaseInsensitive)}) {
        for (const QString& pattern : patterns) {
            const Regex filtered(pattern, options);
            // The empty group goes at the end so that a leading "(?i)" remains leading. In
            // "foo|bar" it joins only the last branch, which matches the same texts as before.
            const Regex engine(pattern + QStringLiteral("(?:)"), options);
            ASSERT_EQ(filtered.isValid(), engine.isValid()) << pattern.toStdString();
            for (const QString& shortSubject : subjects)
                // Short and long texts: where the engine knows a match's first unit, only long ones are
                // searched for the required text first.
                for (const QString& subject :
                     {shortSubject, shortSubject + QString(300, u' '), QString(300, u'ж') + shortSubject}) {
                    // The expectations below do not stop the loops, so each failure has to name
                    // its own pattern, subject and options.
                    SCOPED_TRACE(pattern.toStdString() + " / " + subject.toStdString() + " / " +
                                 std::to_string(options));
                    // The search compares the first match, and "<$0>" brackets each replaced one,
                    // so a match that is missed, added or shifted changes the resulting text.
                    EXPECT_EQ(filtered.search(subject), engine.search(subject));
                    EXPECT_EQ(filtered.replace(subject, QStringView(u"<$0>")),
                              engine.replace(subject, QStringView(u"<$0>")));
                }
        }
    }
}

// A leading "(?i)" or the caseless option makes the required text caseless; other inline options give
// none.
TEST(Regex, CaselessPatternsRequireTheirTextCaselessly) {
    // An empty "searched" means that the pattern gives no required text.
    struct Case {
        QString pattern;
        int options;
        QString searched;
        text::CaseMode mode;
    };
    // The third pattern gives " мес." with the leading space and without the backslash: the digits
    // before it vary, but this part is in each match. An "(?i)" after the first letter gives no
    // text at all.
    const Case cases[] = {
        {QStringLiteral("(?i)xiaomi"), Regex::NoOptions, QStringLiteral("xiaomi"), text::CaseMode::Caseless},
        {QStringLiteral("xiaomi"), Regex::CaseInsensitive, QStringLiteral("xiaomi"),
         text::CaseMode::Caseless},
        {QStringLiteral("(\\d+) мес\\."), Regex::NoOptions, QStringLiteral(" мес."), text::CaseMode::Exact},
        {QStringLiteral("(?im)xiaomi"), Regex::NoOptions, QString(), text::CaseMode::Exact},
        {QStringLiteral("x(?i)iaomi"), Regex::NoOptions, QString(), text::CaseMode::Exact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        const text::RequiredText& required = Regex(c.pattern, c.options).requiredText();
        EXPECT_EQ(required.searched(), c.searched);
        // Without a required text the mode has no meaning, so the last two rows do not have theirs
        // compared.
        if (!required.isEmpty()) {
            EXPECT_EQ(required.mode(), c.mode);
        }
    }
}

} // namespace

// A pattern that stands for an exact text is replaced by searching for that text; the same pattern in a
// non-capturing group goes through the engine. Both give every subject the same result: repeated and
// overlapping candidates, texts around the vector steps' widths, surrogate pairs and lone surrogates,
// and templates that name the whole match or groups the pattern does not have.
TEST(Regex, ExactTextPatternsReplaceAsTheEngineDoes) {
    // Escaped punctuation stands for itself: the fourth pattern is the text "a.b-c\". The space
    // and "#" are ordinary characters too.
    const QStringList patterns{QStringLiteral("<p class=\"note\">"),
                               QStringLiteral("USB"),
                               QStringLiteral("aa"),
                               QStringLiteral("a\\.b\\-c\\\\"),
                               QStringLiteral("x \U0001F600 y"),
                               QStringLiteral("Гарантия: "),
                               QStringLiteral("a#b c")};
    // "aa" matches twice in "aaaaa" and leaves the last "a", since matches do not overlap. U+D83D
    // is the first half of U+1F600, here placed alone just before a real match. In the last
    // subject "USB" starts at 40 and again at 40 + 3 + 13 = 56.
    const QStringList subjects{
        QString(),
        QStringLiteral("aaaaa"),
        QStringLiteral("<p class=\"note\">Размер</p><p class=\"note\">вес</p><P CLASS=\"note\">"),
        QStringLiteral("USB USB-C usb UUSBB кабель USB"),
        QStringLiteral("a.b-c\\ a.b-c\\a.b-c"),
        QStringLiteral("x \U0001F600 y x \U0001F600y ") + QChar(0xD83D) + QStringLiteral("x \U0001F600 y"),
        QStringLiteral("<li>Гарантия: 24 мес.</li><li>Гарантия: 12 мес.</li> гарантия: "),
        QStringLiteral("a#b c a#bc"),
        QString(40, QChar(u'a')) + QStringLiteral("USB") + QString(13, QChar(u'b')) + QStringLiteral("USB")};
    // "USB-C" contains the pattern "USB", so replaced text must not be searched again, or the
    // replacement would go on without end.
    const QStringList templates{QStringLiteral("<p>"), QString(), QStringLiteral("[$0]"),
                                QStringLiteral("$1-${2}$"), QStringLiteral("USB-C")};
    for (const QString& pattern : patterns) {
        const Regex exact(pattern);
        // The group must be non-capturing: with a capturing one "$1" would name the matched text
        // here and a group that does not exist in the other Regex.
        const Regex engine(QStringLiteral("(?:") + pattern + QStringLiteral(")"));
        for (const QString& subject : subjects)
            for (const QString& templ : templates)
                EXPECT_EQ(exact.replace(subject, templ), engine.replace(subject, templ))
                    << pattern.toStdString() << " in " << subject.toStdString() << " with "
                    << templ.toStdString();
    }
}
