/*
 * Drives CharacteristicsAssistant over a small product table, as a user filling in missing
 * characteristics would. setKeyColumn binds it to a sheet and a row and builds the row list; most
 * other commands refuse until that is done or while another tab is active. From there the tests
 * choose rows, search the page text for a characteristic's name, and fill cells by picking,
 * pasting or matching a page. What the assistant says arrives through signals and the notifier,
 * which the fixture records, while what it writes is read back from the workspace sheet, its
 * colours and its snapshot.
 */
#include "web/characteristics_assistant.h"

#include "../common/qt_printers.h"
#include "../common/scripted_notifier.h"
#include "../common/workspace_fixture.h"
#include "app/clipboard.h"
#include "characteristics_fixtures.h"

#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::web;

namespace {

// Key column 1, characteristics from column 3 on; column 5 has no header and is never listed.
//   row 2 "Чайник": 3 and 6 empty       row 3 (no key): all filled
//   row 4 "Утюг": 3, 4 and 6 empty       row 5 "Фен": 3 and 6 empty
class AssistantTest : public ::testing::Test {
protected:
    // The assistant is built from workspace and notifier, so both must stay declared before it.
    // The recorders are connected before a test issues its first command.
    AssistantTest() : assistant(workspace, notifier) {
        slot = workspace.createBlankSheet();
        putTable(workspace, slot, table());
        assistant.setFirstColumn(3);
        QObject::connect(&assistant, &CharacteristicsAssistant::pageSearchRequested,
                         [this](const QString& text) { searches.append(text); });
        QObject::connect(&assistant, &CharacteristicsAssistant::memoShown,
                         [this](const QString& text) { memo = text; });
        QObject::connect(&assistant, &CharacteristicsAssistant::pageRequested,
                         [this](int, int, int row) { pageRows.append(row); });
        // The page text is read when the assistant asks for it, so a test changes the page simply
        // by assigning pageText.
        assistant.setPageTextSource([this] { return pageText; });
    }

    // The single blank under "Материал" in row 2 matters: a cell with only white space counts as
    // empty.
    static app::Grid table() {
        app::Grid grid(7, 8);
        grid.setRowTexts(1, {"Название", "Артикул", "Цвет", "Вес", "", "Материал"});
        grid.setRowTexts(2, {"Чайник", "A1", "", "1 кг", "x", " "});
        grid.setRowTexts(3, {"", "A2", "белый", "2 кг", "", "сталь"});
        grid.setRowTexts(4, {"Утюг", "A3", "", "", "", ""});
        grid.setRowTexts(5, {"Фен", "A4", "", "0,5 кг", "", ""});
        return grid;
    }

    // Column first, then row. colours().code() takes them the other way round: the cell (3, 2) has
    // its colour at code(2, 3).
    QString cell(int col, int row) const { return workspace.sheet(slot).grid().cellAtColRow(col, row); }
    QList<int> counts() const {
        QList<int> out;
        for (const AssistantRow& row : assistant.rows())
            out.append(row.emptyCount);
        return out;
    }
    // One number per list line: 0 for a row not visited yet, 1 for a visited one, ValueInserted
    // once a value was put in.
    QList<int> states() const {
        QList<int> out;
        for (const AssistantRow& row : assistant.rows())
            out.append(row.state);
        return out;
    }

    app::Workspace workspace;
    ScriptedNotifier notifier;
    CharacteristicsAssistant assistant;
    int slot = -1;
    QString pageText;
    QStringList searches;
    QString memo;
    QList<int> pageRows;
};

} // namespace

TEST_F(AssistantTest, KeyColumnListsRowsAndTheCurrentRowsEmptyCharacteristics) {
    // Row 0 is no table row: the call only gives the message and leaves the list empty.
    assistant.setKeyColumn(slot, 1, 0);
    EXPECT_EQ(notifier.texts(), QStringList{kSelectKeyColumnMessage});
    EXPECT_TRUE(assistant.rows().isEmpty());

    assistant.setKeyColumn(slot, 1, 2);
    QStringList keys;
    for (const AssistantRow& row : assistant.rows())
        keys.append(row.key);
    EXPECT_EQ(keys, QStringList({"Чайник", "N/A", "Утюг", "Фен"}));
    EXPECT_EQ(counts(), QList<int>({2, 0, 3, 2}));
    EXPECT_EQ(states(), QList<int>({1, 0, 0, 0}));
    EXPECT_EQ(assistant.characteristics(), QStringList({"3 | Цвет", "6 | Материал"}));
    EXPECT_EQ(assistant.selectedCharacteristic(), 0);

    // Refresh keeps the visit states and picks up a new row.
    putCells(workspace, slot, [](app::Grid& grid) { grid.setRowTexts(6, {"Миксер"}); });
    // Row 6 has only its key, so columns 3, 4 and 6 are empty: a count of 3. Headerless column 5
    // does not count.
    assistant.refresh();
    EXPECT_EQ(counts(), QList<int>({2, 0, 3, 2, 3}));
    EXPECT_EQ(states(), QList<int>({1, 0, 0, 0, 0}));

    // Another tab active: the commands refuse with the message.
    workspace.createBlankSheet();
    assistant.refresh();
    EXPECT_EQ(notifier.texts().last(), kKeyTableNotActiveMessage);
}

TEST_F(AssistantTest, PreferredRowGoesToMostEmptyThenSaysWhenAllIsFilled) {
    assistant.SelectMostPreferedRow();
    EXPECT_EQ(notifier.texts(), QStringList{kRowListEmptyMessage});

    assistant.setKeyColumn(slot, 1, 2);
    assistant.setCurrentLine(0);
    assistant.SelectMostPreferedRow();
    EXPECT_EQ(assistant.currentRow(), 4);
    EXPECT_EQ(assistant.currentLine(), 2);
    // From line 2 the largest count among the others is 2: the first after it wins over the one before.
    assistant.SelectMostPreferedRow();
    EXPECT_EQ(assistant.currentRow(), 5);
    EXPECT_EQ(pageRows, QList<int>({4, 5}));
    EXPECT_EQ(states(), QList<int>({1, 0, 1, 1}));

    // Every other row complete: said, and the current row stays.
    putCells(workspace, slot, [](app::Grid& grid) {
        for (int row : {2, 4, 5})
            for (int col : {3, 4, 6})
                if (row != 5)
                    grid.setCellAtColRow(col, row, "v");
    });
    // The counts are now 0, 0, 0, 2. The 2 belongs to the current row, which is not a candidate,
    // so nothing is left to go to.
    assistant.refresh();
    notifier.messages.clear();
    assistant.SelectMostPreferedRow();
    EXPECT_EQ(notifier.texts(), QStringList{kAllFilledMessage});
    EXPECT_EQ(assistant.currentRow(), 5);
}

TEST_F(AssistantTest, NameSearchTriesTheWholeNameThenStepsThroughItsWords) {
    assistant.setKeyColumn(slot, 1, 2);
    // The steps below depend on these letters: there is no "о", so "основной" finds nothing, and
    // "к" is followed by "р", so "корпуса" shrinks to "к".
    pageText = "Цвет: КРАСНЫЙ. Материал изделия — сталь";
    assistant.characteristicClicked(1); // "6 | Материал": the whole name is on the page
    EXPECT_EQ(searches, QStringList{"материал"});

    searches.clear();
    // Selecting a characteristic does not search by itself; the searches recorded below come from
    // the five WBSearch calls, of which the second finds nothing.
    assistant.setSelectedCharacteristic(0);
    const QString name = "Основной материал корпуса";
    assistant.WBSearch(name, false); // not whole: the longest findable prefix of one of its words
    assistant.WBSearch(name, false); // again: word by word; "основной" has no prefix on the page
    EXPECT_EQ(memo, "основной");
    assistant.WBSearch(name, false);
    assistant.WBSearch(name, false);
    assistant.WBSearch(name, false); // after the last word it starts over
    EXPECT_EQ(searches, QStringList({"материал", "материал", "к", "материал"}));

    // Another characteristic starts afresh; "Ё" and "ё" fold to "е" in words.
    searches.clear();
    pageText = "Емкость чайника";
    assistant.setSelectedCharacteristic(1);
    // The "3 | " of a list entry is not part of the name, and since the whole "Ёмкость, л" is not
    // on the page, its longest findable word is searched.
    assistant.WBSearch("3 | Ёмкость, л", true);
    EXPECT_EQ(searches, QStringList{"емкость"});
}

TEST_F(AssistantTest, InsertingWritesMarksAndMovesOnAndUndoPutsItBack) {
    assistant.setKeyColumn(slot, 1, 2);
    // Clears the modified mark, so that finding it set later proves the insertion did it.
    markUnmodified(workspace, slot);
    pageText = "материал";
    // A value of blanks only is refused; otherwise the blanks around it are cut off before
    // writing.
    ASSERT_FALSE(assistant.insertValue("   "));
    ASSERT_TRUE(assistant.insertValue("  красный "));
    EXPECT_EQ(cell(3, 2), "красный");
    EXPECT_EQ(workspace.sheet(slot).colours().code(2, 3), kPickedValueColour);
    EXPECT_TRUE(workspace.sheet(slot).modified());
    EXPECT_EQ(memo, "материал"); // the next characteristic was searched right away
    EXPECT_EQ(assistant.characteristics(), QStringList{"6 | Материал"});
    EXPECT_EQ(states().first(), AssistantRow::ValueInserted);
    EXPECT_EQ(counts().first(), 1);

    // Undo goes back one insertion: the cell, the list entry, the selection and the count return
    // together, and no further undo is offered.
    ASSERT_TRUE(assistant.undoInsert());
    EXPECT_EQ(cell(3, 2), "");
    EXPECT_EQ(assistant.characteristics(), QStringList({"3 | Цвет", "6 | Материал"}));
    EXPECT_EQ(assistant.selectedCharacteristic(), 0);
    EXPECT_EQ(counts().first(), 2);
    EXPECT_FALSE(assistant.undoAvailable());

    // The last characteristic: the list empties and nothing more is searched.
    assistant.setSelectedCharacteristic(1);
    // Filling "Материал" first leaves "Цвет" as the only entry, so the next insertion empties the
    // list.
    ASSERT_TRUE(assistant.insertValue("сталь"));
    assistant.setSelectedCharacteristic(0);
    searches.clear();
    ASSERT_TRUE(assistant.insertValue("синий"));
    EXPECT_TRUE(assistant.characteristics().isEmpty());
    EXPECT_TRUE(searches.isEmpty());
    EXPECT_EQ(memo, "Цвет\r\n\r\nсиний");
    // With no characteristic left there is no cell to write to, so the value is refused.
    EXPECT_FALSE(assistant.insertValue("ещё"));

    // The main window's undo takes the table back to before the last insertion.
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    // Each insertion takes its own snapshot, so only "синий" goes and "сталь" from the insertion
    // before stays.
    EXPECT_EQ(cell(3, 2), "");
    EXPECT_EQ(cell(6, 2), "сталь");
}

TEST_F(AssistantTest, PickingWithAnotherTabActiveOrABusyTabWritesNothing) {
    assistant.setKeyColumn(slot, 1, 4);
    // The new tab becomes the active one, so the key table no longer is.
    const int other = workspace.createBlankSheet();
    EXPECT_FALSE(assistant.insertValue("красный"));
    workspace.setActiveIndex(slot);
    {
        // The key table is active again here, so the busy mark is the only reason left to refuse.
        app::BusyGuard guard = workspace.tryMarkBusy(slot);
        EXPECT_FALSE(assistant.insertValue("красный"));
        EXPECT_EQ(notifier.texts().last(), app::kTableBusyMessage);
    }
    EXPECT_EQ(cell(3, 4), "");
    EXPECT_EQ(workspace.sheet(other).grid().cellAtColRow(3, 4), "");
}

TEST_F(AssistantTest, CopyAndPasteARowsCharacteristics) {
    assistant.setKeyColumn(slot, 1, 2);
    app::MemoryClipboard clipboard;
    EXPECT_FALSE(assistant.copyRow(2, clipboard)); // "Утюг" has nothing
    EXPECT_EQ(memo, kNothingCopiedMemo);

    ASSERT_TRUE(assistant.copyRow(3, clipboard)); // "Фен": the empty colour keeps its place
    // Pieces go by column from column 3 on, so the leading separator stands for the empty colour;
    // the empty columns after the last value are left off.
    EXPECT_EQ(clipboard.text(), "[CSVCS]0,5 кг");

    clipboard.setText("синий[CSVCS]2 кг[CSVCS]лишнее[CSVCS]пластик[CSVCS]за краем");
    markUnmodified(workspace, slot);
    // The pieces meet columns 3 to 7: "синий" and "пластик" fill 3 and 6, "2 кг" and "лишнее" meet
    // filled cells and are dropped, and the fifth lies beyond the last characteristic.
    ASSERT_TRUE(assistant.pasteRow(0, clipboard)); // "Чайник": only its empty cells take the pieces
    EXPECT_EQ(workspace.sheet(slot).grid().rowTexts(2),
              QStringList({"Чайник", "A1", "синий", "1 кг", "x", "пластик"}));
    EXPECT_EQ(workspace.sheet(slot).colours().code(2, 3), kPastedValueColour);
    EXPECT_EQ(workspace.sheet(slot).colours().code(2, 4), 0);
    EXPECT_TRUE(workspace.sheet(slot).modified());
    EXPECT_EQ(memo, kRowPastedMemo + "2");
    EXPECT_EQ(counts().first(), 0);
    EXPECT_TRUE(assistant.characteristics().isEmpty());

    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(cell(3, 2), "");

    clipboard.setText("");
    EXPECT_FALSE(assistant.pasteRow(0, clipboard));
    EXPECT_EQ(memo, kClipboardEmptyMemo);
}

TEST_F(AssistantTest, AutofillMatchesThePageAndFillsOnlyEmptyCells) {
    const QString html = characteristicsFixture(QStringLiteral("rule5.html"));
    // A page is matched only if its host is bound to a rule, so the address is built from the
    // bound hosts. The index counts from 0: entry 4 goes with rule5.html.
    const QString url = "https://" + boundSiteRuleHosts().hosts[4].first() + "/item";
    putCells(workspace, slot, [](app::Grid& grid) {
        grid.setCellAtColRow(3, 1, "Цвет корпуса");
        grid.setCellAtColRow(4, 1, "Емкость");
        grid.setCellAtColRow(3, 2, "чёрный");
        grid.setCellAtColRow(4, 2, "");
        grid.setCellAtColRow(6, 1, "Материал");
    });

    // Nothing without the key table.
    EXPECT_TRUE(assistant.matchPage(false, url, html, {}, boundSiteRuleHosts()).links.isEmpty());

    assistant.setKeyColumn(slot, 1, 2);
    // With false only the empty characteristics are looked up: both are in the table, but only
    // "емкость" has a counterpart on the page. With true the filled colour is matched too, which
    // makes two links.
    const CharacteristicMatches empties = assistant.matchPage(false, url, html, {}, boundSiteRuleHosts());
    ASSERT_EQ(empties.table.size(), 2); // "емкость" and "материал"
    ASSERT_EQ(empties.links.size(), 1);
    const CharacteristicMatches all = assistant.matchPage(true, url, html, {}, boundSiteRuleHosts());
    EXPECT_EQ(all.links.size(), 2);

    markUnmodified(workspace, slot);
    // Matching and writing are separate: a link to a filled cell is skipped at this point, so two
    // links give one written cell.
    EXPECT_EQ(assistant.writeMatches(all), 1); // the filled colour stays as the user has it
    EXPECT_EQ(cell(3, 2), "чёрный");
    EXPECT_EQ(cell(4, 2), "2 л");
    EXPECT_EQ(workspace.sheet(slot).colours().code(2, 4), kPastedValueColour);
    EXPECT_TRUE(workspace.sheet(slot).modified());
    // The header says "Емкость" and the memo "ёмкость": the two spellings count as the same name.
    EXPECT_EQ(memo, "Заполнено ячеек: 1\r\nёмкость: 2 л");
    EXPECT_EQ(assistant.characteristics(), QStringList{"6 | Материал"});
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(cell(4, 2), "");

    // Drops earlier messages, so the list below holds only what the unbound host causes.
    notifier.messages.clear();
    EXPECT_TRUE(assistant.matchPage(false, "https://unknown.example/", html, {}, boundSiteRuleHosts())
                    .links.isEmpty());
    EXPECT_EQ(notifier.texts(), QStringList{unboundHostMessage("unknown.example")});
}
