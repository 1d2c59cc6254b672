/*
 * Checks find and replace rules whose find part mixes fixed text with {skip} and {get} gaps. Rows
 * of a table go through one runner, which yields the new text, the values of the skipped gaps and
 * the extracted value, and all three are compared. The groups cover the forward scan, extraction,
 * gaps that run to the end of the text, collecting several matches, scanning from the end, and
 * letter case. The last tests call the functions beneath the rules directly, follow values kept
 * for later lines, and compare a reused rule with one-off calls.
 */
#include "boundary_rule_runner.h"

#include "rules/boundary_matcher.h"
#include "rules/boundary_rule.h"
#include "rules/skip_value_list.h"

#include <gtest/gtest.h>

using namespace gridora::rules;
using rules_test::runBoundaryLine;
using rules_test::skipList;

namespace {

// Stands between collected values, not after the last one.
const QString kCrLf = QStringLiteral("\r\n");

// ignorecase comes last and has a default, so rows can leave it out unless they need exact
// comparison.
struct BoundaryCase {
    const char* name;
    QString line; // find part "|" replace part, with modifiers
    QString input;
    QString output;
    // Values of all matches in the order they were captured; in reverse mode that starts at the
    // end of the text.
    QStringList skips; // the rule's skip-value list
    // Can be filled even when the output is empty, because a capture survives a match that fails
    // later on.
    QString get;       // the rule's get value
    bool ignorecase = true;
};

void checkCases(const std::vector<BoundaryCase>& cases) {
    for (const BoundaryCase& c : cases) {
        // Names the row in a failure message, since all rows share the same three checks.
        SCOPED_TRACE(c.name);
        const auto run = runBoundaryLine(c.line, c.input, c.ignorecase);
        EXPECT_EQ(run.result, c.output);
        EXPECT_EQ(run.skipList, skipList(c.skips));
        EXPECT_EQ(run.getValue, c.get);
    }
}

} // namespace

// The scan goes on behind each replacement, so "xaYcaZc" becomes "xdd" and inserted text is not
// matched again. A gap ends at the first occurrence of the text that follows it. With [GREEDY_OFF]
// a gap between two fixed texts needs at least one character: in "abxc_a1b2c" the "b" right after
// "a" is passed over, the first gap becomes "bxc_a1" and the second "2". A gap at the very start
// is exempt from that minimum, and such a rule replaces only once.
TEST(BoundaryMatcher, ForwardSkipReplacesEveryMatchInPlace) {
    checkCases({
        {"one match", "a{skip}c|d", "_abc_", "_d_", {"b"}, ""},
        {"every match", "a{skip}c|d", "xaYcaZc", "xdd", {"Y", "Z"}, ""},
        {"empty gap", "a{skip}c|d", "ac", "d", {""}, ""},
        {"no match leaves the text", "a{skip}c|d", "abd", "abd", {}, ""},
        {"missing end stops after capturing", "a{skip}c{skip}e|d", "a1c2", "a1c2", {"1"}, ""},
        {"greedy off needs a character", "a{skip}c|d[GREEDY_OFF]", "ac", "ac", {}, ""},
        {"greedy off with one", "a{skip}c|d[GREEDY_OFF]", "abc", "d", {"b"}, ""},
        {"greedy off every gap", "a{skip}b{skip}c|d[GREEDY_OFF]", "abxc_a1b2c", "d", {"bxc_a1", "2"}, ""},
        {"once", "a{skip}c|d[ONCE]", "xaYcaZc", "xdaZc", {"Y"}, ""},
        {"leading skip replaces once", "{skip}a|d", "123a_", "d_", {"123"}, ""},
        {"leading skip once", "{skip}a|d", "1a2a", "d2a", {"1"}, ""},
        {"leading skip at the scan position with greedy off", "{skip}a|d[GREEDY_OFF]", "a_", "d_", {""}, ""},
        {"first occurrence, no backtracking", "a{skip}bc|X", "a1b2bc", "X", {"1b2"}, ""},
        {"inserted text is not searched again", "a{skip}c|ac", "abcabc", "acac", {"b", "b"}, ""},
        {"merged operators", "a{skip}{skip}c|[{skip}]", "xabcx", "x[b]x", {"b"}, ""},
        {"get lost next to skip", "a{skip}{get}c|[{get}]", "xabcx", "x[]x", {"b"}, ""},
        {"whole text skip", "{skip}|<{skip}>", "t", "<t>", {"t"}, ""},
        {"whole text skip drops get", "{skip}|<{skip}{get}>", "t", "<t>", {"t"}, ""},
        {"whole text skip of the empty text", "{skip}|<{skip}>", "", "<>", {}, ""},
        {"empty text", "a{skip}c|d", "", "", {}, ""},
    });
}

// Numbers count from 1 within the current match, not over the whole list: for "<b:2>" {skip(1)} is
// "b", although the list by then holds "a", "1", "b", "2". Plain {skip} and {skip(0)} give the
// last value, and a number past the end or no number at all gives nothing.
TEST(BoundaryMatcher, ReplacementPicksSkipValues) {
    checkCases({
        {"last skip", "a{skip}c{skip}e|{skip}", "a1c2e", "2", {"1", "2"}, ""},
        {"indexed", "a{skip}c{skip}e|{skip(1)}+{skip(2)}", "_a1c2e_", "_1+2_", {"1", "2"}, ""},
        {"index 0 is the last", "a{skip}c{skip}e|{skip(0)}", "a1c2e", "2", {"1", "2"}, ""},
        {"index past the list", "a{skip}c{skip}e|[{skip(3)}]", "a1c2e", "[]", {"1", "2"}, ""},
        {"index no integer", "a{skip}c{skip}e|[{skip(x)}]", "a1c2e", "[]", {"1", "2"}, ""},
        {"index trimmed", "a{skip}c{skip}e|{skip( 2 )}", "a1c2e", "2", {"1", "2"}, ""},
        {"empty first gap keeps its index",
         "a{skip}c{skip}e|{skip(1)}/{skip(2)}",
         "ac2e",
         "/2",
         {"", "2"},
         ""},
        {"per match",
         "<{skip}:{skip}>|{skip(2)}={skip(1)}",
         "<a:1><b:2>",
         "1=a2=b",
         {"a", "1", "b", "2"},
         ""},
    });
}

// With {get} the result is the replacement alone and the text around the match is dropped, so
// finding nothing gives an empty result, not the original text. When {get} ends the find part, the
// last occurrence of the prefix counts: "c1c2" gives "2". In "<1>y" the value "1" is captured
// before the missing ";" ends the match, so it is kept while the output stays empty.
TEST(BoundaryMatcher, ForwardGetExtracts) {
    checkCases({
        {"first match decides", "a{get}c|[{get}]", "xabcyadc", "[b]", {}, "b"},
        {"nothing found empties", "a{get}c|[{get}]", "xyz", "", {}, ""},
        {"leading get", "{get}a|{get}", "123a_", "123", {}, "123"},
        {"tail get", "c{get}|{get}", "_c456", "456", {}, "456"},
        {"tail get uses the last prefix", "c{get}|{get}", "c1c2", "2", {}, "2"},
        {"tail get without get in the replacement", "c{get}|x", "_c456", "", {}, "456"},
        {"tail get not found", "c{get}|{get}", "xyz", "", {}, ""},
        {"whole text get", "{get}|1_{get}_2", "c4", "1_c4_2", {}, "c4"},
        {"whole text get drops skip", "{get}|{get}{skip}", "c4", "c4", {}, "c4"},
        {"get and skip",
         "<b>{skip}:{get}</b>|{get} ({skip})",
         "<b>Цвет:красный</b>",
         "красный (Цвет)",
         {"Цвет"},
         "красный"},
        {"capture kept from a failed match", "<{get}>{skip};|{get}", "<1>y", "", {}, "1"},
    });
}

// The last occurrence of the prefix is searched and everything from there on is replaced, so
// "c1c2" becomes "c1d". Unlike extraction, a prefix that is not found leaves the text as it was.
// Of the modifiers, [CASE] still matters here.
TEST(BoundaryMatcher, TailSkipReplacesFromTheLastPrefix) {
    checkCases({
        {"to the end", "c{skip}|d", "_c456", "_d", {"456"}, ""},
        {"last prefix", "c{skip}|d", "c1c2", "c1d", {"2"}, ""},
        {"value in the replacement", "c{skip}|[{skip}]", "ac12", "a[12]", {"12"}, ""},
        {"not found", "c{skip}|d", "xyz", "xyz", {}, ""},
        {"prefix case-insensitive", "C{skip}|d", "xc1", "xd", {"1"}, ""},
        {"prefix with [CASE]", "C{skip}|d[CASE]", "xc1", "xc1", {}, ""},
        {"modifiers have no effect", "c{skip}|d[ONCE][GREEDY_OFF][REV]", "c1c", "c1d", {""}, ""},
    });
}

// A tail form whose prefix holds an operator is a general find part whose last gap runs to the end of the
// text (forward) or from its start ([REV], where the find part is read towards the start of the text).
TEST(BoundaryMatcher, TailFormWithOperatorInPrefixRunsToTheEnd) {
    // Unlike the plain tail form, the search takes the first occurrence of the prefix, which is
    // why the list row yields "a" and not "b". For the [REV] row, "2y1x0" is read from its end:
    // "x", then the gap "1", then "y", then the rest "2" up to the start, and only the "0" behind
    // the match remains.
    checkCases({
        {"leading skip, tail get", "{skip}a{get}|{get}", "123a_a", "_a", {"123"}, "_a"},
        {"first item and the rest",
         "<li>{get}</li>{skip}|[{get}]",
         "<ul><li>a</li><li>b</li></ul>",
         "[a]",
         {"<li>b</li></ul>"},
         "a"},
        {"replaced to the end", "x{skip}y{skip}|Z", "0x1y2", "0Z", {"1", "2"}, ""},
        {"not found", "x{skip}y{skip}|Z", "0x1", "0x1", {}, ""},
        {"operator by letter case", "a{GET}b{skip}|{get}", "xaQbR", "Q", {"R"}, "Q"},
        {"reverse from the start", "x{skip}y{skip}|Z[REV]", "2y1x0", "Z0", {"1", "2"}, ""},
        {"multiget", "<{get}>{skip}|{multiget}", "<1>2", "1", {"2"}, "1"},
    });
}

// The whole replacement is built for each match and the results are joined, so "[{multiget}]" puts
// brackets around every value. A match with an empty value adds no line, and the get value ends up
// as that of the last match. Under [REV] the find part must be written backwards: "<{get}>" meets
// the last "<" and then the ">" directly before it, so its values are empty. With [GREEDY_OFF] the
// gap in "<><1>" may not be empty and stretches to "><1".
TEST(BoundaryMatcher, Multiget) {
    checkCases({
        {"every match", "<{get}>|{multiget}", "<1><2><3>", "1" + kCrLf + "2" + kCrLf + "3", {}, "3"},
        {"empty values left out", "<{get}>|{multiget}", "<><2>", "2", {}, "2"},
        {"wrapped", "<{get}>|[{multiget}]", "<1><2>", "[1]" + kCrLf + "[2]", {}, "2"},
        {"with skip",
         "<{skip}={get}>|{skip}:{multiget}",
         "<a=1><b=2>",
         "a:1" + kCrLf + "b:2",
         {"a", "b"},
         "2"},
        {"no match", "<{get}>|{multiget}", "none", "", {}, ""},
        {"once", "<{get}>|{multiget}[ONCE]", "<1><2>", "1", {}, "1"},
        {"leading get", "{get};|{multiget}", "a;b;c", "a" + kCrLf + "b", {}, "b"},
        {"reverse", ">{get}<|{multiget}[REV]", "<1><2><3>", "3" + kCrLf + "2" + kCrLf + "1", {}, "1"},
        {"reverse reads the find part towards the start", "<{get}>|{multiget}[REV]", "<1><2><3>", "", {}, ""},
        {"reverse leading get", "{get};|{multiget}[REV]", "a;b;c", "c" + kCrLf + "b", {}, "b"},
        {"reverse once", ">{get}<|{multiget}[REV][ONCE]", "<1><2>", "2", {}, "2"},
        {"greedy off", "<{get}>|{multiget}[GREEDY_OFF]", "<><1>", "><1", {}, "><1"},
    });
}

// The find part is read from left to right while the text is walked from its end, so
// "3{skip}2{skip}1" fits "1 2 3" and not "3 2 1". Skip numbers follow the find part: in "c2b1a"
// the gap next to "a" is number 1. A gap at the start of the find part reaches to the end of the
// text, as "1a2a3" shows with the value "3". Plain tail forms ignore the direction.
TEST(BoundaryMatcher, ReverseMode) {
    checkCases({
        {"boundaries towards the start", "3{skip}2{skip}1|abc[REV]", "1 2 3", "abc", {" ", " "}, ""},
        {"wrong order stays", "3{skip}2{skip}1|abc[REV]", "3 2 1", "3 2 1", {}, ""},
        {"every match from the end", "a{skip}c|d[REV]", "cYacZa", "dd", {"Z", "Y"}, ""},
        {"once takes the last", "a{skip}c|d[REV][ONCE]", "cYacZa", "cYad", {"Z"}, ""},
        {"greedy off", "a{skip}c|d[REV][GREEDY_OFF]", "ca", "ca", {}, ""},
        {"greedy off with one", "a{skip}c|d[REV][GREEDY_OFF]", "cba", "d", {"b"}, ""},
        {"skip index follows the find part",
         "a{skip}b{skip}c|{skip(1)}{skip(2)}[REV]",
         "c2b1a",
         "12",
         {"1", "2"},
         ""},
        {"leading skip ties to the end", "{skip}a|d[REV]", "1a2a3", "1a2d", {"3"}, ""},
        {"leading get ties to the end", "{get}a|{get}[REV]", "1a2a3", "3", {}, "3"},
        {"extraction from the end", "b{get}a|[{get}][REV]", "a1ba2b", "[2]", {}, "2"},
        {"extraction not found", "b{get}a|[{get}][REV]", "xyz", "", {}, ""},
        {"replacement not searched again", "a{skip}c|ca[REV]", "cbaca", "caca", {"", "b"}, ""},
        {"case-insensitive", "A{skip}C|d[REV]", "xCyAx", "xdx", {"y"}, ""},
        {"tail forms are the forward ones", "c{skip}|d[REV]", "c1c2", "c1d", {"2"}, ""},
    });
}

// Comparison ignores case unless the rule says [CASE] or the call turns it off, but captured and
// inserted text keeps its spelling. Folding must not change the length: lower-casing "İ" in full
// gives two units, which would shift the positions after it and cut "B" out of the wrong place.
TEST(BoundaryMatcher, LetterCase) {
    checkCases({
        {"capture keeps its case", "A{get}C|{get}", "xaBcx", "B", {}, "B"},
        {"[CASE] compares exactly", "A{get}C|{get}[CASE]", "xaBcx", "", {}, ""},
        {"call without ignorecase", "A{get}C|{get}", "xaBcx", "", {}, "", false},
        {"operators in other spellings",
         "a{SKIP}c{skip}e|{skip(1)}-{skip(2)}",
         "A1C2E",
         "1-2",
         {"1", "2"},
         ""},
        {"cyrillic", "Цена:{get}руб|{get}", "цена: 10 РУБ", " 10 ", {}, " 10 "},
        {"replacement as written", "a{skip}c|ZZ", "xAbCx", "xZZx", {"b"}, ""},
        {"positions kept by unit-wise folding", "İ{get}X|{get}", "aİBx", "B", {}, "B"},
        {"folding in the tail form", "Ё{get}|{get}", "ёлка Ёж", "ж", {}, "ж"},
    });
}

// Two gaps with no text between them have no border, so a run is reduced to a single operator, and
// {skip} wins as soon as the run holds one. That is why a {get} beside a {skip} yields nothing in
// the matching tests. Only the lower-case spelling is merged, and stray braces are left alone.
TEST(BoundaryMatcher, DelSkipGETChainMergesAdjacentOperators) {
    const struct {
        QString in, out;
    } cases[] = {
        {"a{skip}{skip}b", "a{skip}b"},       {"a{get}{get}b", "a{get}b"},
        {"a{skip}{get}c", "a{skip}c"},        {"a{get}{skip}c", "a{skip}c"},
        {"{get}{skip}{get}", "{skip}"},       {"{skip}{skip}{skip}{get}", "{skip}"},
        {"a}{b{skip}", "a}{b{skip}"},         {"a{skip}b", "a{skip}b"},
        {"a{SKIP}{skip}b", "a{SKIP}{skip}b"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DelSkipGETChain(c.in), c.out) << c.in.toStdString();
}

// Called directly, these functions treat only the final operator as one; "{get}y" is searched as
// plain characters, braces included. In "x{get}y1" it is found at 1 and the rest, "1", is the
// value.
TEST(BoundaryMatcher, TailFunctionsTakeThePrefixLiterally) {
    QString skip, get;
    EXPECT_EQ(StringReplaceWithSkipRev("x{get}y1", "{get}y{skip}", "<{skip}>", false, skip), "x<1>");
    EXPECT_EQ(skip, "1");
    EXPECT_EQ(StringReplaceWithGETRev("aXb{skip}c", "B{SKIP}{get}", "{get}", true, get), "c");
    EXPECT_EQ(get, "c");
    // Not finding the prefix also clears the value of the call before, so "c" does not linger in
    // get.
    EXPECT_EQ(StringReplaceWithGETRev("abc", "z{get}", "{get}", false, get), "");
    EXPECT_EQ(get, "");
    // An empty prefix matches nothing here and the text comes back unchanged, whereas a rule made
    // of "{skip}" alone takes the whole text.
    EXPECT_EQ(StringReplaceWithSkipRev("abc", "{skip}", "x", false, skip), "abc");
}

// The values the driver keeps for later lines: "{prevskip}" is the last value of the list, "{prevskip(N)}"
// value N of it, "{prevget}" the get value.
TEST(BoundaryMatcher, ValuesForLaterLines) {
    const auto first = runBoundaryLine("a{skip}c{skip}e|d", "abcde.bd", true);
    EXPECT_EQ(first.result, "d.bd");
    // Number 0 asks for the last value, as {skip(0)} does within a match.
    EXPECT_EQ(GETPrevSkipVALUEFromDATAStr(first.skipList, 0), "d");
    // The list has two values, so the third place is replaced by nothing instead of being left in
    // the text.
    EXPECT_EQ(
        ApplyPrevSkipIndexedVALUEToFoEParam(first.skipList, "{prevskip(1)}|{prevskip(2)}|{prevskip(3)}"),
        "b|d|");

    // Each match has one gap, yet both values can be reached afterwards because the list runs over
    // all matches of the line.
    const auto second = runBoundaryLine("<{skip}>|x", "<1><2>", true);
    EXPECT_EQ(second.result, "xx");
    EXPECT_EQ(ApplyPrevSkipIndexedVALUEToFoEParam(second.skipList, "{prevskip(1)}{prevskip(2)}"), "12");
    EXPECT_EQ(GETPrevSkipVALUEFromDATAStr(second.skipList, 0), "2");

    const auto third = runBoundaryLine("<{get}>|{get}", "<v>", true);
    EXPECT_EQ(third.getValue, "v");
    EXPECT_TRUE(third.skipList.isEmpty());
}

// With 20000 cells, each match has to carry on from where the previous one ended. The checks look
// at both ends of the result, so a scan that stops early would show.
TEST(BoundaryMatcher, LargeTextsFinish) {
    QString page;
    for (int i = 0; i < 20000; ++i)
        page += QStringLiteral("<td class=\"p\">%1</td>").arg(i);
    const auto replaced = runBoundaryLine("<td class=\"p\">{skip}</td>|[{skip}]", page, true);
    EXPECT_TRUE(replaced.result.startsWith("[0][1][2]"));
    EXPECT_TRUE(replaced.result.endsWith("[19999]"));
    // Read backwards, the closing tag comes first in the find part, and the numbers come out from
    // 19999 down to 0.
    const auto listed = runBoundaryLine("</td>{get}<td class=\"p\">|{multiget}[REV]", page, true);
    EXPECT_TRUE(listed.result.startsWith("19999\r\n19998\r\n"));
    // 20000 values have 19999 breaks between them.
    EXPECT_EQ(listed.result.count(kCrLf), 19999);
}

// One prepared rule over many texts gives what a rule read afresh for each text gives.
TEST(BoundaryMatcher, PreparedRuleKeepsNoStateBetweenTexts) {
    const struct {
        QString find, replace;
        bool reverse;
    } rules[] = {
        {"a{skip}c", "d", false},         {"c{skip}", "d", false},     {"c{get}", "[{get}]", false},
        {"<{get}>", "{multiget}", false}, {"{get}", "<{get}>", false}, {"3{skip}1", "x", true},
        {"{skip}a{get}", "{get}", false},
    };
    // Every rule gets every text, including the empty one and texts it cannot match, so a failed
    // match is followed by others on the same rule object.
    const QString texts[] = {"", "abc", "c1c2", "<1><2>", "3 1", "1a2a", "xAbCx"};
    for (const auto& r : rules) {
        // Built once per rule, outside the loop over the texts; a capture or position left from
        // one text would then show up in the next.
        const BoundaryRule prepared(r.find, r.replace, true, false, true, r.reverse);
        for (const QString& text : texts) {
            // Fresh for each text, so equal values cannot be leftovers from the round before.
            QString skip1, get1, skip2, get2;
            // Each direction has its own function, while the prepared rule takes the direction as
            // its last argument; the three flags before it are the same in both calls.
            const QString viaFunction =
                r.reverse
                    ? StringReplaceWithSkipGETRevMode(text, r.find, r.replace, true, false, true, skip1, get1)
                    : StringReplaceWithSkipGET(text, r.find, r.replace, true, false, true, skip1, get1);
            EXPECT_EQ(prepared.apply(text, skip2, get2), viaFunction) << r.find.toStdString();
            EXPECT_EQ(skip2, skip1);
            EXPECT_EQ(get2, get1);
        }
    }
}
