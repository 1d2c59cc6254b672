/*
 * Covers product options from plain lists up to edits of a table. The first tests compare option
 * names with headers, check values against a list of allowed ones, and extract names from pasted
 * text and HTML, all without a workspace. The OptionColumn tests then run commands on a small
 * sheet, where each command returns a count or a success flag and sends its refusals to the
 * notifier. The fixture clears the modified mark after filling the sheet, so a mark seen later
 * comes from the command under test.
 */
#include "product/product_options.h"

#include "app/workspace.h"
#include "scripted_notifier.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::product;

TEST(ProductOptions, OptionNamesAgainstHeaders) {
    const OptionColours c = colourOptionsAndHeaders({"Цвет", " размер ", "Материал", "", "вес"},
                                                    {"ЦВЕТ", "Цвет корпуса", "Размер обуви", "", "Длина"});
    // Codes follow the order of the inputs, options first and headers second. Names are compared
    // trimmed and without case: "Цвет" equals one header and is contained in another, hence
    // kOptionBoth. A blank option does not match the blank header.
    EXPECT_EQ(c.first, (QList<int>{kOptionBoth, kOptionPartial, kOptionNone, kOptionNone, kOptionNone}));
    EXPECT_EQ(c.second, (QList<int>{kOptionExact, kOptionPartial, kOptionPartial, kOptionNone, kOptionNone}));
}

TEST(ProductOptions, CheckModes) {
    const QStringList allowed = {"Красный", "синий", "", "Зелёный"};
    struct Case {
        OptionCheckMode mode;
        QStringList values;
        // One code per value: 1 for valid, 2 for a partial match, 0 for invalid.
        QList<int> valueCodes;
        // One code per allowed value, telling whether the column used it; the number modes leave
        // them all at 0.
        QList<int> allowedCodes;
    };
    // "тёмно-синий" contains "синий", which earns a 2 as a whole value but a 0 in the comma mode,
    // where a piece must equal an allowed value. There, 2 means that only some pieces are known,
    // as in "синий,жёлтый". Integer takes a sign but no hexadecimal or exponent form. Fractional
    // wants a decimal comma, rejects "1.5" and accepts an exponent. Blank values are valid in all
    // four modes.
    const QList<Case> cases = {
        {OptionCheckMode::WholeValues,
         {" красный ", "тёмно-синий", "", "жёлтый"},
         {1, 2, 1, 0},
         {1, 2, 0, 0}}, // an empty allowed value never "contains"
        {OptionCheckMode::CommaSeparated,
         {"красный, синий", "синий,жёлтый", "тёмно-синий", "зелёный", ""},
         {1, 2, 0, 1, 1},
         {1, 1, 0, 1}},
        {OptionCheckMode::Integer,
         {"12", "-3", "1,5", "0x1F", "1e3", "abc", ""},
         {1, 1, 0, 0, 0, 0, 1},
         {0, 0, 0, 0}},
        {OptionCheckMode::Fractional,
         {"1,5", "12", "1.5", "0x1F", "-2,5E3", ""},
         {1, 1, 0, 0, 1, 1},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const OptionCheckResult r = checkOptionValues(c.values, allowed, c.mode);
        EXPECT_EQ(r.valueCodes, c.valueCodes) << int(c.mode);
        EXPECT_EQ(r.allowedCodes, c.allowedCodes) << int(c.mode);
    }
    const OptionCheckResult all = checkOptionValues({"", " "}, allowed, OptionCheckMode::WholeValues);
    EXPECT_EQ(all.validityText(), QStringLiteral("Валидность столбца: 2/2"));
}

TEST(ProductOptions, AllowedValuesOfOneCell) {
    const QStringList allowed = {"Красный", "Синий", "синий"};
    // "Синий" matches two allowed entries that differ only in case, and firstFound is the
    // zero-based index of the earlier one. The empty piece between the commas is neither found nor
    // failed. Unknown pieces are listed in lower case, one per line.
    CellAllowedValues r = allowedValuesOfCell(QStringLiteral("Синий, ЖЁЛТЫЙ , ,Белый"), allowed);
    EXPECT_EQ(r.allowedCodes, (QList<int>{0, 1, 1}));
    EXPECT_EQ(r.firstFound, 1);
    EXPECT_EQ(r.failedText, QStringLiteral("жёлтый\r\nбелый"));
    r = allowedValuesOfCell(QStringLiteral(" Красный "), allowed);
    EXPECT_EQ(r.allowedCodes, (QList<int>{1, 0, 0}));
    EXPECT_TRUE(r.failedText.isEmpty());
    EXPECT_EQ(allowedValuesOfCell(QStringLiteral("Оранжевый"), allowed).failedText,
              QStringLiteral("оранжевый"));
}

TEST(ProductOptions, OptionNamesFromAdminText) {
    const QString pasted = QStringLiteral("Наименование опции (RU) Цвет Наименование опции (KZ) Түс\r\n"
                                          "Наименование опции (RU)Размер Наименование опции (KZ)");
    // A name is the text between an (RU) label and the next (KZ) label, so "Түс" is not taken.
    // Surrounding spaces are kept, and the result is not trimmed.
    EXPECT_EQ(optionNamesFromClipboard(pasted), (QStringList{" Цвет ", "Размер "}));
}

TEST(ProductOptions, OptionsOfAnAdminPage) {
    const QString html = QStringLiteral(
        "<table><tr class=\"ant-table-row x\"><td><a href=\"/opt/1\">1</a></td><td><b>Цвет</b></td></tr>"
        "<tr class=\"ant-table-row\"><td><a href=\"/opt/2\" x>2</a></td><td>Размер</td></tr>"
        "<tr class=\"ant-table-row\"><td><a href=\"/opt?id=3&amp;t=1\">3</a></td><td>Материал &amp; "
        "состав</td>"
        "</tr></table>");
    // A row counts even if its class attribute lists further classes. The link comes from the href
    // and the name from the second cell without its tags; &amp; is decoded in both.
    EXPECT_EQ(optionsFromAdminPage(html),
              (QList<AdminOption>{
                  {"/opt/1", "Цвет"}, {"/opt/2", "Размер"}, {"/opt?id=3&t=1", "Материал & состав"}}));
    EXPECT_TRUE(optionsFromAdminPage(QStringLiteral("<p>нет таблицы</p>")).isEmpty());
}

class OptionColumn : public ::testing::Test {
protected:
    void SetUp() override {
        slot = workspace.createBlankSheet();
        putCells(workspace, slot, [](app::Grid& g) {
            g.setCellAtColRow(1, 1, QStringLiteral("Название"));
            g.setCellAtColRow(2, 1, QStringLiteral("Цвет"));
            const QStringList cells = {"Красный,синий", "синий", "белый ,  чёрный", "", "СИНИЙ, синий,белый"};
            // Row 1 holds the header, so the five cells fill rows 2 to 6.
            for (int i = 0; i < cells.size(); ++i)
                g.setCellAtColRow(2, i + 2, cells[i]);
            // Makes the table reach row 9, past the last option. column() still returns five
            // values, so the blank rows at the end are not part of its result.
            g.setCellAtColRow(1, 9, QStringLiteral("x"));
        });
        markUnmodified(workspace, slot);
    }
    // Reads the sheet anew at each call, so it shows the state after the latest command.
    QStringList column() const { return optionColumnValues(workspace.sheet(slot).grid(), 2); }
    app::Workspace workspace;
    ScriptedNotifier notifier;
    int slot = 0;
};

TEST_F(OptionColumn, DeleteRewritesOnlyCellsThatHeldTheValue) {
    // The result counts occurrences, not cells: one each in the first two cells and two in the
    // last make 4. The search value is trimmed and compared without case.
    EXPECT_EQ(removeOrReplaceOptionValue(workspace, slot, 2, QStringLiteral(" Синий "), {}, false, notifier),
              4);
    EXPECT_EQ(column(), (QStringList{"Красный", "", "белый ,  чёрный", "", "белый"}));
    EXPECT_TRUE(workspace.sheet(slot).modified());
    // The command took a snapshot before editing, so the old text can be brought back.
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(column().first(), QStringLiteral("Красный,синий"));
}

TEST_F(OptionColumn, ReplaceValueAndNothingFound) {
    // A cell that changes is rebuilt from trimmed pieces joined by a comma and a space, which is
    // why "синий,белый" also gains a space. The new value is trimmed too.
    EXPECT_EQ(removeOrReplaceOptionValue(workspace, slot, 2, QStringLiteral("белый"),
                                         QStringLiteral(" White "), true, notifier),
              2);
    EXPECT_EQ(column(), (QStringList{"Красный,синий", "синий", "White, чёрный", "", "СИНИЙ, синий, White"}));
    markUnmodified(workspace, slot);
    EXPECT_EQ(removeOrReplaceOptionValue(workspace, slot, 2, QStringLiteral("нет"), {}, false, notifier), 0);
    EXPECT_FALSE(workspace.sheet(slot).modified());
}

TEST_F(OptionColumn, RulesRunOverTheColumnOnce) {
    // Here the result counts changed cells: 3, although "синий" occurs four times. The text is
    // replaced in place, so the spacing around the commas stays as it was.
    EXPECT_EQ(replaceInOptionColumn(workspace, slot, 2, QStringLiteral("синий|blue"), notifier), 3);
    EXPECT_EQ(column(), (QStringList{"Красный,blue", "blue", "белый ,  чёрный", "", "blue, blue,белый"}));
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(1, 9),
              QStringLiteral("x")); // rows to the table's end
}

TEST_F(OptionColumn, HeaderAndColumnDeletion) {
    ASSERT_TRUE(setOptionHeader(workspace, slot, 2, QStringLiteral("Цвет товара"), notifier));
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(2, 1), QStringLiteral("Цвет товара"));
    EXPECT_TRUE(workspace.sheet(slot).modified());
    ASSERT_TRUE(deleteOptionColumn(workspace, slot, 1, notifier));
    // The columns to the right move one place left, so a column number held from before the
    // deletion now points elsewhere.
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(1, 1), QStringLiteral("Цвет товара"));
}

TEST_F(OptionColumn, CommandsWithoutAColumnAreRefused) {
    // Column 0 stands for no column. The answer -1 marks a refusal and differs from 0, which means
    // that nothing was found.
    EXPECT_EQ(removeOrReplaceOptionValue(workspace, slot, 0, QStringLiteral("a"), {}, false, notifier), -1);
    EXPECT_EQ(replaceInOptionColumn(workspace, slot, 0, QStringLiteral("a|b"), notifier), -1);
    EXPECT_FALSE(deleteOptionColumn(workspace, slot, 0, notifier));
    EXPECT_FALSE(setOptionHeader(workspace, slot, 0, QStringLiteral("x"), notifier));
    EXPECT_EQ(notifier.texts(), QStringList(4, kNoOptionColumnMessage));
    // Kept in a named variable so that the sheet stays marked busy while the next command runs.
    app::BusyGuard busy = workspace.tryMarkBusy(slot);
    EXPECT_EQ(replaceInOptionColumn(workspace, slot, 2, QStringLiteral("a|b"), notifier), -1);
    EXPECT_EQ(notifier.texts().last(), app::kTableBusyMessage);
    EXPECT_FALSE(workspace.sheet(slot).modified());
}
