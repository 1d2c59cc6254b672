/*
 * Checks the reading of a value list joined by kSkipValueSeparator, by index and through numbered
 * markers in a text. The later tests cover two helpers that need no list: the search for a
 * position from the end, and taking or cutting the first block between two boundary strings. Most
 * tests walk a table, so a new edge case is usually one more row.
 */
#include "rules/boundaried_part.h"
#include "rules/skip_value_list.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {
const QString kSep = kSkipValueSeparator.toString();
}

// Indexes count from 1, and 0 means the last value, so a, empty, c gives "c" for both 3 and 0. A
// trailing separator opens one more, empty value: "a" plus separator gives "" for 0. Negative and
// too large indexes give an empty string.
TEST(SkipValueList, ValueByIndex) {
    const QString list = "a" + kSep + "" + kSep + "c";
    const struct {
        QString list;
        int index;
        QString value;
    } cases[] = {
        {list, 1, "a"},  {list, 2, ""},       {list, 3, "c"},      {list, 0, "c"},       {list, 4, ""},
        {list, -1, ""},  {"", 0, ""},         {"", 1, ""},         {"solo", 0, "solo"},  {"solo", 1, "solo"},
        {"solo", 2, ""}, {"a" + kSep, 0, ""}, {"a" + kSep, 2, ""}, {"a" + kSep, 1, "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GETPrevSkipVALUEFromDATAStr(c.list, c.index), c.value)
            << c.list.toStdString() << " #" << c.index;
}

// Each function replaces its own marker kind and leaves the other alone. A closed marker whose
// number is unusable or out of range disappears, while an unclosed one stays: in
// "{skip(9{skip(1)}" only the inner marker becomes "x".
TEST(SkipValueList, IndexedMarkersInAText) {
    const QString list = "x" + kSep + "y";
    const struct {
        QString in, skipOut, prevOut;
    } cases[] = {
        {"{skip(1)}-{skip(2)}", "x-y", "{skip(1)}-{skip(2)}"},
        {"{prevskip(2)}{prevskip(0)}", "{prevskip(2)}{prevskip(0)}", "yy"},
        {"[{skip(3)}][{skip(x)}][{skip()}]", "[][][]", "[{skip(3)}][{skip(x)}][{skip()}]"},
        {"{skip( 1 )}{skip(+2)}{skip(-1)}", "xy", "{skip( 1 )}{skip(+2)}{skip(-1)}"},
        {"{skip(1", "{skip(1", "{skip(1"},
        {"{skip(9{skip(1)}", "{skip(9x", "{skip(9{skip(1)}"},
        {"{skip(99999999999)}", "", "{skip(99999999999)}"},
        {"no markers", "no markers", "no markers"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplySkipIndexedVALUEToFoEParam(list, c.in), c.skipOut) << c.in.toStdString();
        EXPECT_EQ(ApplyPrevSkipIndexedVALUEToFoEParam(list, c.in), c.prevOut) << c.in.toStdString();
    }
}

// Value 1 is itself a marker. Scanning the result again would turn it into "b" and give "bb".
TEST(SkipValueList, InsertedValuesAreNotScannedAgain) {
    const QString list = "{skip(2)}" + kSep + "b";
    EXPECT_EQ(ApplySkipIndexedVALUEToFoEParam(list, "{skip(1)}{skip(2)}"), "{skip(2)}b");
}

TEST(SkipValueList, PositionFromEnd) {
    EXPECT_EQ(GETPosFromEnd(u"ab", u"abxab"), 3);
    EXPECT_EQ(GETPosFromEnd(u"ab", u"abx"), 0);
    EXPECT_EQ(GETPosFromEnd(u"ab", u"a"), -1);
    EXPECT_EQ(GETPosFromEnd(u"", u"abc"), -1);
    EXPECT_EQ(GETPosFromEnd(u"aa", u"aaa"), 1);
}

// An empty part can mean an empty block or no block; only the cut text tells them apart. In "<<>>"
// the block runs from the first "<" to the first ">" after it.
TEST(BoundariedPart, TakeAndCutTheFirstBlock) {
    const struct {
        QString str, begin, end, part, rest;
    } cases[] = {
        {"x{start}ab{/start}y", "{start}", "{/start}", "ab", "xy"},
        {"{start}{/start}", "{start}", "{/start}", "", ""},
        {"a{start}1{/start}{start}2{/start}", "{start}", "{/start}", "1", "a{start}2{/start}"},
        {"a{start}1", "{start}", "{/start}", "", "a{start}1"},
        {"a{/start}{start}1", "{start}", "{/start}", "", "a{/start}{start}1"},
        {"a{START}1{/start}", "{start}", "{/start}", "", "a{START}1{/start}"},
        {"abc", "", "c", "", "abc"},
        {"abc", "a", "", "", "abc"},
        {"<<>>", "<", ">", "<", ">"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GETBoundariedPartOfTheString(c.str, c.begin, c.end), c.part) << c.str.toStdString();
        EXPECT_EQ(CutBoundariedPartOfTheString(c.str, c.begin, c.end), c.rest) << c.str.toStdString();
    }
}
