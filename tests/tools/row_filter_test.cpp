/*
 * Exercises the row filter in its two uses, finding the rows that meet a condition and deleting or
 * clearing them, and then the substring search set on its own. The fixture keeps one workspace
 * with a current tab, and find and remove both work on that tab with the fixture's title
 * comparison settings. Finding only reads the grid; removing also reports a count, tells the user
 * and leaves an undo step.
 */
#include "tools/row_filter.h"

#include "app/progress.h"
#include "grid_fixture.h"
#include "scripted_notifier.h"
#include "tools/substring_set.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora;
using tools::RowFilterAction;
using tools::RowFilterCondition;
using tools::RowFilterSettings;

namespace {

// Entries are separated by line breaks. The filter looks at column 2, so the tables below keep the
// tested text in their second column.
RowFilterSettings filter(const char* entries, RowFilterCondition condition = RowFilterCondition::Contains) {
    RowFilterSettings s;
    s.column = 2;
    s.entries = QString::fromUtf8(entries);
    s.condition = condition;
    return s;
}

class RowFilter : public testing::Test {
protected:
    // Each call makes a new tab and points slot at it. The tab is marked unmodified last, so that
    // a later modified() tells what the filter did and not what filling the table did.
    void load(std::initializer_list<QStringList> rows) {
        slot = workspace.createBlankSheet();
        putTable(workspace, slot, gridWithRows(rows));
        markUnmodified(workspace, slot);
    }
    // Looks the grid up on each call, so it follows slot after another load.
    const app::Grid& grid() const { return workspace.sheet(slot).grid(); }
    // The result holds sheet row numbers counted from 1 with the header as row 1, so the record
    // with id 1 is row 2.
    QList<int> find(const RowFilterSettings& s) { return tools::findFilteredRows(grid(), s, asc, notifier); }
    tools::RowFilterOutcome remove(const RowFilterSettings& s) {
        return tools::runRowFilterDelete(workspace, slot, s, asc, progress, notifier);
    }

    app::Workspace workspace;
    int slot = -1;
    product::AscSettings asc;
    ScriptedNotifier notifier;
    app::NullProgress progress;
};

} // namespace

TEST_F(RowFilter, ConditionsOverOneColumn) {
    load({{"id", "Colour"},
          {"1", "Red car"},
          {"2", "  red  "},
          {"3", "Blue sky"},
          {"4", ""},
          {"5", "green"},
          {"6", "12345"},
          {"7", " \r\n"}});
    struct Case {
        RowFilterSettings settings;
        QList<int> rows;
    };
    // Only "  red  " in row 3 fits with case on, as "Red car" and "Blue sky" start with capitals.
    RowFilterSettings caseOn = filter("red\r\nblue");
    caseOn.matchCase = true;
    RowFilterSettings full = filter("red");
    // The whole cell must equal the entry once outer blanks are dropped: "  red  " passes, "Red
    // car" does not.
    full.full = true;
    RowFilterSettings skip = filter("red\r\nblue", RowFilterCondition::NotContains);
    // Without this, blank cells count as not containing the entries. Setting it drops rows 5 and
    // 8, the latter holding only a space and a line break.
    skip.skipEmpty = true;
    RowFilterSettings header = filter("colour");
    // The header is left out by default, as the NotContains case shows by not listing row 1.
    // Starting at row 1 brings it in.
    header.firstRow = 1;
    // Blanks before "re:" are ignored, but the pattern sees the cell untrimmed: ^RED finds "Red
    // car" in row 2 and misses "  red  " in row 3, which begins with spaces.
    const Case cases[] = {
        {filter("red\r\nblue"), {2, 3, 4}},
        {caseOn, {3}},
        {full, {3}},
        {filter("re:^\\d+$"), {7}},
        {filter("RE:^\\d+$"), {}},  // not a regex entry: the text "re:^\d+$" in any case is not in a cell
        {filter("  re:^RED"), {2}}, // case-insensitive pattern as typed
        {filter("red\r\nblue", RowFilterCondition::NotContains), {5, 6, 7, 8}},
        {skip, {6, 7}},
        {filter("", RowFilterCondition::Empty), {5, 8}},
        {filter("", RowFilterCondition::NotEmpty), {2, 3, 4, 6, 7}},
        {header, {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.settings), c.rows) << c.settings.entries.toStdString();
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(RowFilter, RegexEntriesWithCaseOnMatchAsTyped) {
    load({{"h", "h"}, {"1", "ABC"}, {"2", "abc"}});
    RowFilterSettings s = filter("re:^abc$");
    s.matchCase = true;
    EXPECT_EQ(find(s), (QList<int>{3}));
    s.matchCase = false;
    EXPECT_EQ(find(s), (QList<int>{2, 3}));
    EXPECT_EQ(find(filter("re:[")), QList<int>{}); // a broken pattern matches nothing
}

TEST_F(RowFilter, BlankEntriesAreNoEntries) {
    load({{"h", "h"}, {"1", "a"}});
    for (const char* entries : {"", "\r\n  \r\n\t"}) {
        notifier.messages.clear();
        // Starts as true so that the call itself has to set it to false. The flag is what tells a
        // refused search from one that found no rows, since both return an empty list.
        bool ok = true;
        EXPECT_TRUE(tools::findFilteredRows(grid(), filter(entries), asc, notifier, &ok).isEmpty());
        EXPECT_FALSE(ok);
        EXPECT_EQ(notifier.texts(), QStringList{tools::kRowFilterNoEntriesMessage});
        notifier.messages.clear();
        // NotContains is the risky condition here: with no entries to contain, every row would
        // qualify and the delete would empty the table. It has to stop before that and leave no
        // undo step.
        EXPECT_FALSE(remove(filter(entries, RowFilterCondition::NotContains)).ran);
        EXPECT_EQ(notifier.texts(), QStringList{tools::kRowFilterNoEntriesMessage});
    }
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
}

TEST_F(RowFilter, AscComparesTitles) {
    load({{"h", "h"},
          {"1", "Смартфон Apple iPhone 15 Pro 256GB черный"},
          {"2", "Чехол для телефона синий"},
          {"3", "Apple iPhone 15 Pro 256GB Смартфон черный"}});
    // Row 4 has the same words in another order and still matches, which a plain text search would
    // miss. Row 3 describes another product and stays out.
    RowFilterSettings s = filter("Смартфон Apple iPhone 15 Pro 256GB черный");
    s.asc = true;
    // These settings belong to the fixture and are read when find runs, so they must be set before
    // that call.
    asc.skuMatchType = 0;
    asc.wordsMatchType = 1;
    asc.minWordsToMatch = 3;
    EXPECT_EQ(find(s), (QList<int>{2, 4}));
}

TEST_F(RowFilter, DeletesQualifyingRowsAndUndoRestoresThem) {
    load({{"h", "k"},
          {"r2", "x"},
          {"r3", "x"},
          {"r4", "drop"},
          {"r5", "x"},
          {"r6", "x"},
          {"r7", "DROP me"},
          {"r8", "x"},
          {"r9", "x"},
          {"r10", "x"}});
    // Deleting moves the later rows up and leaves blank ones at the bottom, so the grid's row
    // count must not shrink.
    const int rowsBefore = grid().rowCount();
    const auto outcome = remove(filter("drop"));
    EXPECT_TRUE(outcome.ran);
    // Rows 4 and 7 go, the second because "DROP me" contains the entry when case is ignored.
    EXPECT_EQ(outcome.count, 2);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Удалено - 2")});
    EXPECT_EQ(columnTexts(grid(), 1, 10),
              (QStringList{"h", "r2", "r3", "r5", "r6", "r8", "r9", "r10", "", ""}));
    EXPECT_EQ(grid().rowCount(), rowsBefore);
    EXPECT_TRUE(workspace.sheet(slot).modified());
    // The run marks the tab busy only for its own duration; a mark left behind would make later
    // tools refuse the tab.
    EXPECT_FALSE(workspace.isBusy(slot));
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(columnTexts(grid(), 1, 10),
              (QStringList{"h", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10"}));
}

TEST_F(RowFilter, ClearsCellsAndMarksTheTabModified) {
    load({{"h", "k", "z"}, {"a", "", "1"}, {"", "drop", ""}, {"c", "keep", "3"}});
    RowFilterSettings s = filter("drop");
    s.action = RowFilterAction::ClearCells;
    auto outcome = remove(s);
    EXPECT_EQ(outcome.count, 1);
    // Only the matching cell is emptied. Row 3 is then blank throughout but keeps its place, so
    // "keep" is still in row 4.
    EXPECT_EQ(columnTexts(grid(), 2, 4), (QStringList{"k", "", "", "keep"}));
    EXPECT_EQ(columnTexts(grid(), 1, 4), (QStringList{"h", "a", "", "c"}));
    EXPECT_TRUE(workspace.sheet(slot).modified());
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(grid().cellAtColRow(2, 3), QStringLiteral("drop"));

    // Every column, empty cells: counted, the cells stay empty, nothing changed.
    markUnmodified(workspace, slot);
    notifier.messages.clear();
    s = filter("", RowFilterCondition::Empty);
    s.action = RowFilterAction::ClearCells;
    s.allColumns = true;
    outcome = remove(s);
    // The three are column 2 of row 2 and columns 1 and 3 of row 3, where the undo above has put
    // "drop" back. Blank cells outside the filled table are not counted.
    EXPECT_EQ(outcome.count, 3);
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Удалено - 3")});
    EXPECT_FALSE(workspace.sheet(slot).modified());
}

TEST_F(RowFilter, RefusesABusyTabAndIgnoresAnEmptyOne) {
    // The inner block limits the guard's lifetime to the refused run. The second half uses a fresh
    // empty tab, where the filter does not run and, unlike for a busy tab, says nothing.
    load({{"h", "k"}, {"a", "drop"}});
    {
        app::BusyGuard busy = workspace.tryMarkBusy(slot);
        EXPECT_TRUE(remove(filter("drop")).busy);
        EXPECT_EQ(notifier.texts(), QStringList{app::kTableBusyMessage});
    }
    EXPECT_EQ(grid().cellAtColRow(2, 2), QStringLiteral("drop"));
    const int empty = workspace.createBlankSheet();
    notifier.messages.clear();
    EXPECT_FALSE(tools::runRowFilterDelete(workspace, empty, filter("x"), asc, progress, notifier).ran);
    EXPECT_TRUE(notifier.messages.isEmpty());
}

// In "ushers" the set finds he, she, hers and s, that is 0, 1, 3 and 5. The letter s occurs twice
// but is reported once, and the empty text at index 4 is not reported at all.
TEST(SubstringSet, FindsEveryTextOnce) {
    const tools::SubstringSet set(QStringList{"he", "she", "his", "hers", "", "s"});
    std::vector<quint32> seen;
    QList<int> found;
    set.forEachFound(u"ushers", seen, 1, [&](int i) { found.append(i); });
    // Sorted first so that the test does not depend on the order in which matches are reported.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<int>{0, 1, 3, 5}));
    EXPECT_TRUE(set.containsAny(u"this"));
    EXPECT_FALSE(set.containsAny(u"hx"));
    // An empty text would be contained in any string, so it is ignored, and a set made of nothing
    // else counts as empty.
    EXPECT_FALSE(tools::SubstringSet(QStringList{""}).containsAny(u"abc"));
    EXPECT_TRUE(tools::SubstringSet(QStringList{""}).isEmpty());
}
