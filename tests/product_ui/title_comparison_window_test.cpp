/*
 * Colours rows by how far the titles in their two columns share words, and draws the words of the
 * selected row while the comparison window is open. One test goes through this in order: colour,
 * select a row, close the window, select another, then exit the program.
 */
#include "product/ui/title_comparison_tool.h"

#include "app/ui/grid_view.h"
#include "app/ui/sheet_page.h"
#include "product/ui/shared_words_view.h"
#include "product_main_window.h"

#include <QPushButton>

using namespace gridora;
using product::ui::TitleComparisonTool;
using product::ui::TitleComparisonWindow;

TEST(TitleComparisonWindow, ColoursRowsAndDrawsTheSelectedRowWhileShown) {
    ProductMainWindow main;
    main.load({{u"Наш"_qs, u"Их"_qs},
               {u"Apple iPhone 12"_qs, u"iPhone 12 Apple"_qs},
               {u"Apple iPhone 12"_qs, u"Смартфон Apple iPhone 12"_qs},
               {u"Стол"_qs, u"Диван"_qs}});
    const int slot = main.ws().activeIndex();
    main.ws().editColours(slot, [](app::ColourMarks& marks) {
        // A leftover mark at row 4, column 2, to show that colouring clears old codes where titles
        // share nothing.
        marks.setCode(4, 2, 7);
        return true;
    });
    // Resets the flag after the setup, so that the later check speaks of the colouring alone.
    markUnmodified(main.ws(), slot);
    TitleComparisonTool tool(main.window);
    EXPECT_EQ(tool.window(), nullptr);
    tool.menuAction()->trigger();
    TitleComparisonWindow* w = tool.window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u"Сравнение заголовков"_qs);

    // The same words in another order give code 1, one extra word gives 2, no common word gives 0,
    // and the header row is left out.
    w->colorizeButton()->click();
    const app::ColourMarks& marks = main.ws().sheet(slot).colours();
    EXPECT_EQ(marks.code(2, 1), 1);
    EXPECT_EQ(marks.code(2, 2), 1);
    EXPECT_EQ(marks.code(3, 1), 2);
    EXPECT_EQ(marks.code(4, 2), 0);
    EXPECT_EQ(marks.code(1, 1), 0);
    EXPECT_FALSE(main.ws().sheet(slot).modified()); // a CSV file keeps no colour marks

    app::ui::GridView* view = main.window.pageOfSlot(slot)->view();
    // Row 3 is drawn: "apple", "iphone" and "12" of the first title stand at positions 1, 2 and 3
    // of the second, after "смартфон".
    view->selectGridCell(3, 3);
    EXPECT_EQ(w->wordsView()->pairs().second,
              (QStringList{u"смартфон"_qs, u"apple"_qs, u"iphone"_qs, u"12"_qs}));
    EXPECT_EQ(w->wordsView()->pairs().firstPartner, (QList<int>{1, 2, 3}));

    w->close();
    // Row 4 has a one-word title, so a redraw would give 1 instead of 3.
    view->selectGridCell(1, 4);
    EXPECT_EQ(w->wordsView()->pairs().first.size(), 3); // not redrawn while closed

    w->helpButton()->click();
    EXPECT_EQ(main.openedHelpPage(), u"title_comparison.html"_qs);
    EXPECT_EQ(w->parentWidget(), &main.window);

    // Exit asks nothing: the colours are no change a save could keep.
    const qsizetype asked = main.notifier.messages.size();
    EXPECT_TRUE(main.window.close());
    EXPECT_EQ(main.notifier.messages.size(), asked);
}
