/*
 * Runs find and replace rules over JSON text and compares the whole returned string, so text
 * outside the inserted markers must come back unchanged, spaces and quotes included. The rule
 * tests hand a table of cases to expectJsonCases together with the function under test. A
 * {container} rule wraps the objects and arrays directly inside a named group one by one, while a
 * {path} rule wraps the content of one target group. The last test calls two lower-level steps
 * directly to check the end position they report.
 */
#include "rules/json_extraction.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {

struct JsonCase {
    const char16_t* find;
    const char16_t* replace;
    const char16_t* input;
    const char16_t* expected;
};

// Taking the operation as a pointer lets both rule functions share the loop. A case starts with
// the rule but the operation starts with the input, so the call reorders them.
void expectJsonCases(QString (*op)(const QString&, const QString&, const QString&),
                     std::initializer_list<JsonCase> cases) {
    for (const JsonCase& c : cases) {
        const QString find = QString::fromUtf16(c.find);
        const QString input = QString::fromUtf16(c.input);
        EXPECT_EQ(op(input, find, QString::fromUtf16(c.replace)), QString::fromUtf16(c.expected))
            << find.toStdString() << " on " << input.toStdString();
    }
}

constexpr const char16_t* kItems = u"[JSON]{container}items{/container}";
// Also the wrapper that appears when a replacement has no {res}: the cases with "x" or an empty
// replacement expect exactly these markers.
constexpr const char16_t* kMarker = u"[MARKER]{res}[/MARKER]";

} // namespace

TEST(JsonContainer, WrapsObjectAndArrayElementsOfTheContainer) {
    // In [{"a":1},{"b":[2]},3] the 3 stays bare, being no group, and the inner [2] gets no markers
    // of its own because its element is already wrapped. Each {res} receives the element, {sep}
    // becomes | and {br} becomes CR LF. In an object container the member values are wrapped and
    // the keys stay outside.
    expectJsonCases(
        ParseJSON_V3,
        {
            {kItems, kMarker, u"{\"items\":[{\"a\":1},{\"b\":[2]},3]}",
             u"{\"items\":[[MARKER]{\"a\":1}[/MARKER],[MARKER]{\"b\":[2]}[/MARKER],3]}"},
            {kItems, u"x", u"{\"items\":[{\"a\":1},3]}", u"{\"items\":[[MARKER]{\"a\":1}[/MARKER],3]}"},
            {kItems, u"", u"{\"items\":[{\"a\":1}]}", u"{\"items\":[[MARKER]{\"a\":1}[/MARKER]]}"},
            {kItems, u"<{res}|{res}>", u"{\"items\" : [ [1] ]}", u"{\"items\" : [ <[1]|[1]> ]}"},
            {kItems, u"A{sep}{res}{br}", u"{\"items\":[{}]}", u"{\"items\":[A|{}\r\n]}"},
            {kItems, kMarker, u"{\"items\":{\"a\":{\"b\":1},\"c\":[1],\"d\":2}}",
             u"{\"items\":{\"a\":[MARKER]{\"b\":1}[/MARKER],\"c\":[MARKER][1][/MARKER],\"d\":2}}"},
            {kItems, kMarker, u"{\"items\":[1,\"{x}\",true,null]}", u"{\"items\":[1,\"{x}\",true,null]}"},
        });
}

// The region runs from after the {start} text up to the {end} text, and containers outside it stay
// as they are. A {start} text that is not found leaves the input unchanged, whereas empty {start}
// and {end} blocks set no limit.
TEST(JsonContainer, EveryContainerOfTheRegionIsHandled) {
    expectJsonCases(
        ParseJSON_V3,
        {
            {kItems, kMarker, u"{\"items\":[{\"a\":1}],\"x\":{\"items\":[[1]]}}",
             u"{\"items\":[[MARKER]{\"a\":1}[/MARKER]],\"x\":{\"items\":[[MARKER][1][/MARKER]]}}"},
            {u"[JSON]{container}items{/container}{end}STOP{/end}", kMarker,
             u"{\"items\":[{\"a\":1}]} {\"items\":[{\"b\":2}]} STOP {\"items\":[{\"c\":3}]}",
             u"{\"items\":[[MARKER]{\"a\":1}[/MARKER]]} {\"items\":[[MARKER]{\"b\":2}[/MARKER]]} STOP "
             u"{\"items\":[{\"c\":3}]}"},
            {u"[JSON]{start}var data = {/start}{container}items{/container}", kMarker,
             u"{\"items\":[{}]} var data = {\"items\":[{\"a\":1}]}; {\"items\":[{}]}",
             u"{\"items\":[{}]} var data = {\"items\":[[MARKER]{\"a\":1}[/MARKER]]}; {\"items\":[{}]}"},
            {u"[JSON]{start}var data = {/start}{container}items{/container}", kMarker, u"{\"items\":[{}]}",
             u"{\"items\":[{}]}"},
            {u"[JSON]{start}{/start}{end}{/end}{container}items{/container}", kMarker, u"{\"items\":[{}]}",
             u"{\"items\":[[MARKER]{}[/MARKER]]}"},
        });
}

// Quoted text has to be skipped as a unit, both when looking for the name and when matching
// brackets. Otherwise the quoted }] in {"a":"}]"} would close the element and its container early.
TEST(JsonContainer, StringsAreNotContainers) {
    expectJsonCases(
        ParseJSON_V3,
        {
            {kItems, kMarker, u"{\"items\":\"[{x}]\"}", u"{\"items\":\"[{x}]\"}"},
            {kItems, kMarker, u"{\"a\":\"items: [{1}]\"}", u"{\"a\":\"items: [{1}]\"}"},
            {kItems, kMarker, u"{\"a\":\"\\\"items\\\":[{1}]\"}", u"{\"a\":\"\\\"items\\\":[{1}]\"}"},
            {kItems, kMarker, u"{\"items\":[{\"a\":\"}]\"},{\"b\":2}]}",
             u"{\"items\":[[MARKER]{\"a\":\"}]\"}[/MARKER],[MARKER]{\"b\":2}[/MARKER]]}"},
        });
}

// Names are compared trimmed and without case, in the rule and in the key alike. A string ends at
// the kind of quote that opened it, so the apostrophe in "it's" opens nothing. An empty container
// name matches no key.
TEST(JsonContainer, QuotesNamesAndEscapes) {
    expectJsonCases(
        ParseJSON_V3,
        {
            {u"[JSON]{container} Items {/container}", kMarker, u"{\"items\":[{}]}",
             u"{\"items\":[[MARKER]{}[/MARKER]]}"},
            {kItems, kMarker, u"{\" ITEMS \":[{}]}", u"{\" ITEMS \":[[MARKER]{}[/MARKER]]}"},
            {kItems, kMarker, u"{'items':[{'a':'}'}]}", u"{'items':[[MARKER]{'a':'}'}[/MARKER]]}"},
            {kItems, kMarker, u"{'items':[{\"it's\":1}]}", u"{'items':[[MARKER]{\"it's\":1}[/MARKER]]}"},
            // A key holding an escaped quote is one string.
            {u"[JSON]{container}it\\\"ems{/container}", kMarker, u"{\"it\\\"ems\":[{}],\"items\":[{}]}",
             u"{\"it\\\"ems\":[[MARKER]{}[/MARKER]],\"items\":[{}]}"},
            // An escaped backslash does not escape the quote after it.
            {kItems, kMarker, u"{\"p\":\"C:\\\\\",\"items\":[{\"a\":1}]}",
             u"{\"p\":\"C:\\\\\",\"items\":[[MARKER]{\"a\":1}[/MARKER]]}"},
            {u"[JSON]{container}{/container}", kMarker, u"{\"items\":[{}]}", u"{\"items\":[{}]}"},
            {kItems, kMarker, u"", u""},
        });
}

// Missing brackets are not supplied. An element cut off by the end of the text is wrapped up to
// that end, and an unfinished string is copied without markers.
TEST(JsonContainer, UnbalancedTextKeepsEveryCharacter) {
    expectJsonCases(
        ParseJSON_V3,
        {
            {kItems, kMarker, u"{\"items\":[{\"a\":1}", u"{\"items\":[[MARKER]{\"a\":1}[/MARKER]"},
            {kItems, kMarker, u"{\"items\":[{\"a\":1", u"{\"items\":[[MARKER]{\"a\":1[/MARKER]"},
            {kItems, kMarker, u"{\"items\":[{", u"{\"items\":[[MARKER]{[/MARKER]"},
            {kItems, kMarker, u"{\"items\":[\"open", u"{\"items\":[\"open"},
            {kItems, kMarker, u"{\"items", u"{\"items"},
        });
}

// Steps are separated by > and, like container names, trimmed and matched without case. The
// leading {} enters the root object; without it data>items finds nothing in the same text. Markers
// go inside the target's brackets. A "data" whose value is a string cannot be entered, so the
// search moves on to the next one, and an "x" one level too deep is passed over.
TEST(JsonPath, WrapsTheContentOfTheTargetOnce) {
    expectJsonCases(
        ParseJSON_V3_Path,
        {
            {u"[JSON]{path}{}>data>items{/path}", kMarker, u"{\"data\":{\"items\":[1,2,3]}}",
             u"{\"data\":{\"items\":[[MARKER]1,2,3[/MARKER]]}}"},
            {u"[JSON]{path} {} > Data > ITEMS {/path}", u"x", u"{\"data\":{\"items\":[1,2,3]}}",
             u"{\"data\":{\"items\":[[MARKER]1,2,3[/MARKER]]}}"},
            {u"[JSON]{path}data>items{/path}", kMarker, u"{\"data\":{\"items\":[1,2,3]}}",
             u"{\"data\":{\"items\":[1,2,3]}}"},
            {u"[JSON]{path}{}>data{/path}", u"<{res}>", u"{\"data\":{\"a\":1},\"b\":{\"data\":{}}}",
             u"{\"data\":{<\"a\":1>},\"b\":{\"data\":{}}}"},
            {u"[JSON]{path}{}>data>items{/path}", kMarker, u"{\"data\":\"s\",\"data\":{\"items\":[1]}}",
             u"{\"data\":\"s\",\"data\":{\"items\":[[MARKER]1[/MARKER]]}}"},
            {u"[JSON]{path}{}>x{/path}", kMarker, u"{\"data\":{\"x\":[1]},\"x\":[2]}",
             u"{\"data\":{\"x\":[1]},\"x\":[[MARKER]2[/MARKER]]}"},
            {u"[JSON]{path}{}>items{/path}", kMarker, u"{'items':['a]',2]}",
             u"{'items':[[MARKER]'a]',2[/MARKER]]}"},
        });
}

// A {} or [] step takes the first group of that kind directly inside the current one. For
// {}>list>[] the array [7] lies within an object element and is passed over, so [8,9] is the
// target.
TEST(JsonPath, GroupStepsMatchGroupsMetInsideTheCurrentOne) {
    expectJsonCases(ParseJSON_V3_Path,
                    {
                        {u"[JSON]{path}{}>list>{}{/path}", kMarker, u"{\"list\":[{\"a\":1},{\"b\":[5]}]}",
                         u"{\"list\":[{[MARKER]\"a\":1[/MARKER]},{\"b\":[5]}]}"},
                        {u"[JSON]{path}{}>list>[]{/path}", kMarker, u"{\"list\":[{\"a\":[7]},[8,9]]}",
                         u"{\"list\":[{\"a\":[7]},[[MARKER]8,9[/MARKER]]]}"},
                        {u"[JSON]{path}[]>{}{/path}", kMarker, u"[{\"a\":1},{\"b\":2}]",
                         u"[{[MARKER]\"a\":1[/MARKER]},{\"b\":2}]"},
                    });
}

// Steps count from where the region begins. When the {start} text ends with the opening brace,
// that brace is already behind the search, so the path is data>items without {}. A path without
// any named step leaves the input unchanged.
TEST(JsonPath, RegionAndMissingPaths) {
    expectJsonCases(
        ParseJSON_V3_Path,
        {
            {u"[JSON]{path}{}>data>items{/path}{start}var x = {/start}", kMarker,
             u"{\"data\":{\"items\":[0]}} var x = {\"data\":{\"items\":[1]}};",
             u"{\"data\":{\"items\":[0]}} var x = {\"data\":{\"items\":[[MARKER]1[/MARKER]]}};"},
            {u"[JSON]{path}data>items{/path}{start}var x = {{/start}", kMarker,
             u"var x = {\"data\":{\"items\":[1]}};", u"var x = {\"data\":{\"items\":[[MARKER]1[/MARKER]]}};"},
            {u"[JSON]{path}{}>data>items{/path}{start}nowhere{/start}", kMarker,
             u"{\"data\":{\"items\":[1]}}", u"{\"data\":{\"items\":[1]}}"},
            {u"[JSON]{path}{}>data>items{/path}{end}\"data\"{/end}", kMarker, u"{\"data\":{\"items\":[1]}}",
             u"{\"data\":{\"items\":[1]}}"},
            {u"[JSON]{path} > {/path}", kMarker, u"{\"a\":[1]}", u"{\"a\":[1]}"},
            {u"[JSON]{container}a{/container}", kMarker, u"{\"a\":[1]}", u"{\"a\":[1]}"},
            {u"[JSON]{path}{}>a>b{/path}", kMarker, u"{\"a\":[1]}", u"{\"a\":[1]}"},
            {u"[JSON]{path}{}>data{/path}", kMarker, u"{\"data\":{\"a\":1",
             u"{\"data\":{[MARKER]\"a\":[/MARKER]1"},
        });
}

TEST(JsonGroups, ElementGroupAndElementReportTheirEndInTheNewText) {
    qsizetype end = -1;
    const QString grouped =
        PROceedJSONElementGroup(1, QStringLiteral("[{\"a\":1},2,[3]]"), QStringLiteral("<{res}>"), end);
    EXPECT_EQ(grouped, QStringLiteral("[<{\"a\":1}>,2,<[3]>]"));
    // The closing bracket is the last character, so its index in the lengthened text is size minus
    // one; its index in the input would be smaller.
    EXPECT_EQ(end, grouped.size() - 1);

    const QString content =
        PROceedJSONElement(1, QStringLiteral("[1,2] tail"), QStringLiteral("<{res}>"), end);
    EXPECT_EQ(content, QStringLiteral("[<1,2>] tail"));
    // The wrapper adds two characters before the closing bracket, which moves it from index 4 to
    // 6.
    EXPECT_EQ(end, 6);
}
