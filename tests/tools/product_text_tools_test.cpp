/*
 * Runs the product text tools on small tables and compares the resulting cells. Each test loads a
 * sheet, then hands run a column, a start row and an end row (0 for no limit) with a lambda that
 * calls one tool. Rows and columns count from 1, with the headers in row 1.
 */
#include "tools/product_text_tools.h"

#include "table_tool_test_support.h"

using namespace gridora;
using namespace gridora::tools;

namespace {

class ProductTextTools : public TableToolTest {};

// The found token replaces the title in the same column. A title without one is blanked, not kept,
// so row 3 ends up empty.
TEST_F(ProductTextTools, SkuExtractionKeepsOnlyTrustedTokens) {
    load({{"title"}, {"Кроссовки Nike AB123-X синие"}, {"просто слова"}});
    run({1, 2, 0}, [&](TableToolRun& r) { extractSkuFromTitles(r, {}); });
    EXPECT_EQ(column(1, 3), (QStringList{"title", "AB123-X", ""}));

    // Loaded afresh because the first run overwrote the title. Under the settings {4, 2} the same
    // token is no longer accepted.
    load({{"title"}, {"Кроссовки Nike AB123-X синие"}});
    run({1, 2, 0}, [&](TableToolRun& r) { extractSkuFromTitles(r, {4, 2}); });
    EXPECT_EQ(cell(1, 2), "");
}

// A rule is written as word|replacement, and nothing after the bar deletes the word. Runs of
// spaces shrink to one and the blank left at the end goes too.
TEST_F(ProductTextTools, CleanTitlesRemovesWordsMappedToNothing) {
    load({{"title"}, {"Платье   летнее  новинка"}});
    run({1, 2, 0}, [&](TableToolRun& r) { cleanProductTitles(r, {"новинка|"}); });
    EXPECT_EQ(cell(1, 2), "Платье летнее");
}

// Rules are split by line breaks. Matching ignores case but the replacement keeps the capital, so
// «Кроссовки» gives «Кеды». Only whole words match, which is why «кроссовкиx» stays.
TEST_F(ProductTextTools, CleanTitlesReplacesWordsAsTheRulesSay) {
    load({{"title"}, {"Кроссовки  Nike, новинка"}, {"детские кроссовки"}, {"кроссовкиx"}});
    run({1, 2, 0}, [&](TableToolRun& r) { cleanProductTitles(r, {"кроссовки|кеды\r\nновинка|"}); });
    EXPECT_EQ(column(1, 4), (QStringList{"title", "Кеды Nike", "детские кеды", "кроссовкиx"}));
}

// A [GN] column opens a group: its header gives the heading, and HTML rows in its own cell come
// first under it, as in t3. Blank attributes are skipped, and a group with nothing filled loses
// its heading, as Other does for t1.
TEST_F(ProductTextTools, PropertiesBecomeAnHtmlTableOfTheFilledAttributes) {
    load({{"title", "target", "[GN] Main", "Color", "Size", "[GN]Other", "Weight"},
          {"t1", "old", "", "red", " ", "", ""},
          {"t2", "old", "", "", "", "", ""},
          {"t3", "", "<tr><td>x</td></tr>", "", "M", "", "1 kg"}});
    PropertiesSettings s;
    s.firstColumn = 3;
    run({1, 1, 0}, [&](TableToolRun& r) { propertiesToTable(r, s); });
    EXPECT_EQ(cell(2, 1), "target"); // the header row is never converted
    EXPECT_EQ(cell(2, 2),
              "<table id=\"colorline\">\r\n<tbody>\r\n"
              "<tr><td colspan=\"2\"><h2>Main</h2></td></tr>\r\n<tr><td>Color</td><td>red</td></tr>"
              "\r\n</tbody>\r\n</table>");
    // With no attribute filled, the old target text is replaced by an empty one.
    EXPECT_EQ(cell(2, 3), "");
    EXPECT_EQ(cell(2, 4),
              "<table id=\"colorline\">\r\n<tbody>\r\n"
              "<tr><td colspan=\"2\"><h2>Main</h2></td></tr>\r\n<tr><td>x</td></tr>\r\n"
              "<tr><td>Size</td><td>M</td></tr>\r\n<tr><td colspan=\"2\"><h2>Other</h2></td></tr>\r\n"
              "<tr><td>Weight</td><td>1 kg</td></tr>\r\n</tbody>\r\n</table>");
}

TEST_F(ProductTextTools, PropertiesAsTextAndClearingTheColumns) {
    load({{"title", "target", "Color", "Size"}, {"t1", "", "red", "XL"}, {"t2", "", "", ""}});
    PropertiesSettings s;
    s.firstColumn = 3;
    s.form = PropertiesForm::Text;
    s.clearColumns = true;
    run({1, 2, 0}, [&](TableToolRun& r) { propertiesToTable(r, s); });
    EXPECT_EQ(column(2, 3), (QStringList{"target", "Color: red\r\nSize: XL", ""}));
    // The headers of the cleared columns go as well, since no row outside the range holds data
    // under them.
    EXPECT_EQ(row(1, 4), (QStringList{"title", "target", "", ""}));
    EXPECT_EQ(row(2, 4), (QStringList{"t1", "Color: red\r\nSize: XL", "", ""}));
}

TEST_F(ProductTextTools, ColourExtractionWritesOnlyFoundColours) {
    load({{"title", "colour"}, {"Шкаф венге белый", "x"}, {"Стол без цвета", "keep"}, {"Платье белая", ""}});
    run({1, 2, 0}, [&](TableToolRun& r) { extractColours(r, {}); });
    // Colours go to column 2, several joined by a slash and each in its listed form, so «белая»
    // gives «белый». A row without a colour keeps what the cell held.
    EXPECT_EQ(column(2, 4), (QStringList{"colour", "венге/белый", "keep", "белый"}));
    // The split keeps empty parts, so a blank line or a trailing line break in the list would
    // change this count.
    EXPECT_EQ(defaultColourPhrases().split("\r\n").size(), 88);
}

} // namespace
