/*
 * Runs the description and group-link generators over small tables and checks the cells, the
 * copied text and the messages they leave. Descriptions go from a pattern, through inserted cells
 * and random groups, into the target column. Group links go out through a callback and leave the
 * table as it was. Random picks are scripted, so the expected texts are exact.
 */
#include "tools/generators.h"

#include "scripted_random.h"
#include "table_tool_test_support.h"

using namespace gridora;
using namespace gridora::tools;

namespace {

class Generators : public TableToolTest {};

TEST_F(Generators, DescriptionsSkipOrWriteRowsWithAnEmptyInsertedCell) {
    for (const bool skip : {true, false}) {
        // Row 3 is reported as invalid with skipping on or off, though its filled target is not
        // written in either case.
        load({{"T", "A", "B"}, {"", "x", "y"}, {"old", "x", ""}});
        DescriptionSettings s;
        s.pattern = "{CELL(2)} - {CELL( 3 )}";
        s.skipInvalid = skip;
        // An empty script will do, as neither the pattern nor the cells hold a random group.
        ScriptedRandom random({});
        QList<int> invalid;
        run({1, 2, 0}, [&](TableToolRun& r) { invalid = generateDescriptions(r, s, random); });
        EXPECT_EQ(invalid, QList<int>{3});
        EXPECT_EQ(cell(1, 2), "x - y");
        EXPECT_EQ(cell(1, 3), "old"); // holds text and overwriting is off
    }
    load({{"T", "A", "B"}, {"  ", "x", ""}});
    DescriptionSettings s;
    s.pattern = "{CELL(2)} - {CELL(3)}";
    s.skipInvalid = false;
    ScriptedRandom random({});
    run({1, 2, 0}, [&](TableToolRun& r) { generateDescriptions(r, s, random); });
    EXPECT_EQ(cell(1, 2), "x - "); // a target holding only blanks counts as empty
}

TEST_F(Generators, DescriptionPatternCases) {
    const app::Grid g = gridWithRows({{"h"}, {"{CELL(1)}", " v ", "{a|b}"}});
    struct Case {
        QString pattern, expected;
        bool valid;
    } cases[] = {
        {"[{CELL(2)}]", "[v]", true},
        {"{CELL(1)}", "{CELL(1)}", true}, // an inserted text is not expanded again
        {"{CELL(x)}!", "!", false},       // not a number
        {"{CELL(2)", "{CELL(2)", true},   // no closing ")}"
        {"{cell(2)}", "{cell(2)}", true}, // upper case only
        {"{CELL(99)}", "", false},        // beyond the table
        {"{CELL(2)}{CELL(2)}", "vv", true},
    };
    for (const Case& c : cases) {
        // Starting from the opposite value shows that the function sets the flag both ways, to
        // true as well as to false.
        bool valid = !c.valid;
        EXPECT_EQ(fillDescriptionPattern(c.pattern, g, 2, valid), c.expected) << c.pattern.toStdString();
        EXPECT_EQ(valid, c.valid) << c.pattern.toStdString();
    }
}

TEST_F(Generators, DescriptionsResolveRandomGroupsAlsoFromCells) {
    load({{"T", "A"}, {"", "{red|blue}"}});
    DescriptionSettings s;
    s.pattern = "{big|small} {CELL(2)}";
    // Each scripted 1 picks the second option: "small" from the pattern and "blue" from the group
    // that comes in through column 2.
    ScriptedRandom random({1, 1});
    run({1, 2, 0}, [&](TableToolRun& r) { generateDescriptions(r, s, random); });
    EXPECT_EQ(cell(1, 2), "small blue");
}

TEST_F(Generators, GroupLinksPageTheCountAndTouchNothing) {
    // The row without a name is dropped along with its link, while a count of 0 or "many" keeps
    // the heading and gives no links.
    load({{"name", "url", "count"},
          {" Shoes ", "http://x/shoes", "25"},
          {"", "http://x/none", "5"},
          {"Hats", "http://x/hats", "0"},
          {"Bags", "http://x/bags", "many"}});
    markUnmodified(workspace, slot);
    QString copied;
    const TableToolOutcome outcome = run(
        {1, 2, 0}, [&](TableToolRun& r) { generateGroupLinks(r, {}, [&](const QString& t) { copied = t; }); },
        false);
    EXPECT_EQ(copied,
              "[GROUP]:Shoes\r\nhttp://x/shoes?page=1\r\nhttp://x/shoes?page=2\r\nhttp://x/shoes?page=3"
              "\r\n\r\n[GROUP]:Hats\r\n\r\n[GROUP]:Bags");
    EXPECT_EQ(notifier.texts(), QStringList{kGroupLinksCopiedMessage});
    EXPECT_FALSE(outcome.modified);
    EXPECT_FALSE(workspace.sheet(slot).modified());
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
}

TEST_F(Generators, GroupLinksWithoutNamesSayNothing) {
    // A name of blanks counts as none, so neither the callback nor a message may follow.
    load({{"name", "url", "count"}, {" ", "u", "3"}});
    bool called = false;
    run(
        {1, 2, 0},
        [&](TableToolRun& r) { generateGroupLinks(r, {}, [&](const QString&) { called = true; }); }, false);
    EXPECT_FALSE(called);
    EXPECT_TRUE(notifier.texts().isEmpty());
}

TEST_F(Generators, GroupLinksCapThePageCount) {
    load({{"name", "url", "count"}, {"Big", "u", "2000000000"}});
    QString copied;
    GroupLinksSettings s;
    s.perPage = 1;
    // With the bare number as the link, the last line of the text tells which page was the last.
    s.linkPattern = "{num}";
    run(
        {1, 2, 0}, [&](TableToolRun& r) { generateGroupLinks(r, s, [&](const QString& t) { copied = t; }); },
        false);
    // One line break precedes each link and a single group needs no separator, so the breaks count
    // the pages.
    EXPECT_EQ(copied.count("\r\n"), kGroupPagesMax);
    EXPECT_TRUE(copied.endsWith("\r\n" + QString::number(kGroupPagesMax)));
    EXPECT_EQ(notifier.texts(), (QStringList{kGroupLinksCopiedMessage, groupPagesCutMessage("Big")}));
}

} // namespace
