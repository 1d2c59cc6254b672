/*
 * Checks a search for many values in one column and the deletion of the rows it finds. The search
 * result carries the found rows over to the deletion, which asks first and then works on the tab
 * that was searched. A result is good only while that table stays as it was searched. The deletion
 * returns the number of rows deleted, 0 when nothing was found, and -1 when it was declined or
 * refused.
 */
#include "tools/multi_search.h"

#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora;
using tools::MultiSearchMatch;
using tools::MultiSearchSettings;

namespace {

// Holds one workspace, the tab under test and a notifier whose answers are set beforehand and
// whose messages are kept until a test clears them.
class MultiSearch : public testing::Test {
protected:
    void load(std::initializer_list<QStringList> rows) {
        slot = workspace.createBlankSheet();
        putTable(workspace, slot, gridWithRows(rows));
        // Cleared after the table is put in, so that a modified mark seen later comes from the
        // deletion.
        markUnmodified(workspace, slot);
    }
    // Looks up the tab on each call, so it shows the table after a deletion or an undo; slot must
    // still be open.
    const app::Grid& grid() const { return workspace.sheet(slot).grid(); }
    tools::MultiSearchResult search(const char* values, MultiSearchMatch match, int headerRows = 1) {
        MultiSearchSettings s;
        s.values = QString::fromUtf8(values);
        s.column = 1;
        s.headerRows = headerRows;
        s.match = match;
        return tools::runMultiSearch(workspace, slot, s, notifier);
    }
    // "value: rows" of each hit.
    static QStringList described(const tools::MultiSearchResult& r) {
        QStringList out;
        for (const auto& hit : r.hits) {
            QStringList rows;
            for (int row : hit.rows)
                rows.append(QString::number(row));
            out.append(hit.value + QStringLiteral(": ") + rows.join(u' '));
        }
        return out;
    }

    app::Workspace workspace;
    int slot = -1;
    ScriptedNotifier notifier;
};

} // namespace

TEST_F(MultiSearch, ValuesAreTrimmedLowerCasedAndUnique) {
    // All three kinds of line break separate values, blank lines are dropped, and the order of
    // first appearance is kept.
    EXPECT_EQ(tools::multiSearchValues(QStringLiteral("Red\r\n  red \r\n\r\n  \nBlue\rRED")),
              (QStringList{"red", "blue"}));
}

TEST_F(MultiSearch, ThreeKindsOfMatch) {
    // Row 7 matches in full because cells are trimmed as well. In row 6 the parts are "dark red"
    // and "blue", so the separated match finds "blue" there but not "red". Values without a row,
    // such as "missing", give no hit at all.
    load({{"Colour"}, {"RED"}, {"dark red"}, {"redwood"}, {"blue, red"}, {"dark red, blue"}, {" red "}});
    struct Case {
        MultiSearchMatch match;
        QStringList hits;
    };
    const Case cases[] = {
        {MultiSearchMatch::Full, {"red: 2 7"}},
        {MultiSearchMatch::Partial, {"red: 2 3 4 5 6 7", "blue: 5 6"}},
        {MultiSearchMatch::SeparatedFull, {"red: 2 5 7", "blue: 5 6"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(described(search("Red\r\n red \r\nblue\r\nmissing", c.match)), c.hits) << int(c.match);
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(MultiSearch, HeaderRowsAndTheColumnLimit) {
    load({{"red"}, {"red"}, {"red"}});
    EXPECT_EQ(described(search("red", MultiSearchMatch::Full, 0)), QStringList{"red: 1 2 3"});
    EXPECT_EQ(described(search("red", MultiSearchMatch::Full, 2)), QStringList{"red: 3"});
    EXPECT_TRUE(search("", MultiSearchMatch::Full).hits.empty());

    MultiSearchSettings outside;
    outside.values = QStringLiteral("red");
    // The column count itself is the first number outside, as columns are counted from 0.
    outside.column = grid().colCount();
    EXPECT_FALSE(tools::runMultiSearch(workspace, slot, outside, notifier).ran);
    EXPECT_EQ(notifier.texts(), QStringList{tools::kMultiSearchColumnOutsideMessage});
}

TEST_F(MultiSearch, PartialMatchSharesRowsBetweenValues) {
    load({{"h"}, {"аб"}, {"абв"}, {"в"}});
    const auto r = search("б\r\nабв\r\nа", MultiSearchMatch::Partial);
    EXPECT_EQ(described(r), (QStringList{"б: 2 3", "абв: 3", "а: 2 3"}));
    // Rows 2 and 3 are found by several values but counted once each, so five entries make two
    // rows.
    EXPECT_EQ(r.rowCount(), 2);
}

TEST_F(MultiSearch, DeletesFoundRowsAfterTheQuestionAndUndoRestores) {
    load({{"r1"}, {"r2"}, {"x3"}, {"r4"}, {"x5"}, {"r6"}});
    // Rows 3 and 5 are found. Once row 3 is gone, "r6" stands in row 5, so the deletion must not
    // use the second number unadjusted from the top.
    const auto r = search("x3\r\nx5", MultiSearchMatch::Full);
    notifier.answerNext(app::MessageAnswer::Yes);
    EXPECT_EQ(tools::deleteMultiSearchRows(workspace, r, notifier), 2);
    EXPECT_EQ(notifier.texts(), (QStringList{tools::kMultiSearchDeleteQuestion.arg(2), "Удалено: 2"}));
    EXPECT_EQ(columnTexts(grid(), 1, 6), (QStringList{"r1", "r2", "r4", "r6", "", ""}));
    EXPECT_TRUE(workspace.sheet(slot).modified());
    // A single undo brings back both rows in their places.
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(columnTexts(grid(), 1, 6), (QStringList{"r1", "r2", "x3", "r4", "x5", "r6"}));
}

TEST_F(MultiSearch, DeletionRefusedForAnotherOrChangedTable) {
    load({{"h"}, {"a"}, {"b"}});
    auto r = search("a", MultiSearchMatch::Full);

    notifier.answerNext(app::MessageAnswer::No);
    EXPECT_EQ(tools::deleteMultiSearchRows(workspace, r, notifier), -1);
    EXPECT_EQ(grid().cellAtColRow(1, 2), QStringLiteral("a"));

    // The edit is in row 3, not in the found row 2, yet the old result is refused, and without a
    // question.
    editCells(workspace, slot, [](app::Grid& g) { g.setCellAtColRow(1, 3, QStringLiteral("c")); });
    notifier.messages.clear();
    EXPECT_EQ(tools::deleteMultiSearchRows(workspace, r, notifier), -1);
    EXPECT_EQ(notifier.texts(), QStringList{tools::kMultiSearchTableChangedMessage});
    EXPECT_EQ(grid().cellAtColRow(1, 2), QStringLiteral("a"));

    // A new search of the changed table deletes; a search of a closed tab is refused.
    r = search("a", MultiSearchMatch::Full);
    // Another tab now exists, and the rows must still go from the one that was searched.
    const int other = workspace.createBlankSheet();
    notifier.answerNext(app::MessageAnswer::Yes);
    EXPECT_EQ(tools::deleteMultiSearchRows(workspace, r, notifier), 1);
    EXPECT_EQ(columnTexts(grid(), 1, 3), (QStringList{"h", "c", ""}));
    EXPECT_TRUE(workspace.sheet(other).blank());
    r = search("c", MultiSearchMatch::Full);
    ASSERT_TRUE(workspace.closeSheet(slot));
    notifier.messages.clear();
    EXPECT_EQ(tools::deleteMultiSearchRows(workspace, r, notifier), -1);
    EXPECT_EQ(notifier.texts(), QStringList{tools::kMultiSearchTableChangedMessage});
}

TEST_F(MultiSearch, NothingFoundDeletesNothing) {
    load({{"h"}, {"a"}});
    const auto r = search("zzz", MultiSearchMatch::Full);
    // With no rows to delete there is no question, just the count, and the tab stays unmodified.
    EXPECT_EQ(tools::deleteMultiSearchRows(workspace, r, notifier), 0);
    EXPECT_EQ(notifier.texts(), QStringList{"Удалено: 0"});
    EXPECT_FALSE(workspace.sheet(slot).modified());
}
