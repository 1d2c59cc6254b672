/*
 * Checks what saving a table as Windows-1251 does with characters that the code page lacks. The
 * fixture fills a blank tab with two of them, queues the answer to the coming question and saves
 * into a temporary folder. The tests then compare the file's bytes, the tab's path and its
 * modified flag. Further cases save without a question, and the last runs the loss search alone on
 * a big grid.
 */
#include "app/ansi_losses.h"
#include "app/csv_writer.h"
#include "app/file_commands.h"
#include "app/workspace.h"
#include "csv_test_support.h"
#include "scripted_notifier.h"
#include "text/cp1251_codec.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace gridora::app;

namespace {

CsvSaveParams ansiParams() {
    CsvSaveParams p;
    p.encoding = kEncodingAnsi;
    return p;
}

// Expected bytes go through the program's own encoder, so comparisons built with it check the
// file's layout rather than the code table itself.
QByteArray cp1251(const char* utf8) {
    return gridora::text::encodeAnsi(QString::fromUtf8(utf8));
}

// A price table as a shop exports it: the rouble sign and an emoji have no byte in Windows-1251.
class AnsiSave : public ::testing::Test {
protected:
    // Row 2 holds both lost characters, «₽» in column 2 and the emoji in column 3, so the count is
    // 2 and the first place is row 2, column 2. «Ё» has a byte in Windows-1251 and is not counted.
    void SetUp() override {
        slot = ws.createBlankSheet();
        editCells(ws, slot, [](Grid& g) {
            g.setRowTexts(1, {"Название", "Цена", "Акция"});
            g.setRowTexts(2, {"Чайник", "2 499 ₽", "Скидка 10% 🔥"});
            g.setRowTexts(3, {"Кружка", "350", "Ёлочная"});
        });
        path = dir.filePath(QStringLiteral("price.csv"));
    }
    // The answer has to be queued before the save, which asks its question while it runs. Only
    // Cancel makes the save fail.
    bool save(MessageAnswer answer) {
        notifier.answerNext(answer);
        NullProgress progress;
        return saveTableAs(ws, slot, path, ansiParams(), progress, notifier);
    }
    QTemporaryDir dir;
    Workspace ws;
    int slot = -1;
    QString path;
    ScriptedNotifier notifier;
};

// The last row ends with CR LF too. The byte order mark is left out here; the UTF-8 test puts it
// in front.
const char* const kTableUtf8 = "\"Название\";\"Цена\";\"Акция\"\r\n"
                               "\"Чайник\";\"2 499 ₽\";\"Скидка 10% 🔥\"\r\n"
                               "\"Кружка\";\"350\";\"Ёлочная\"\r\n";

TEST_F(AnsiSave, AsksWithTheCountAndTheFirstPlace) {
    EXPECT_FALSE(save(MessageAnswer::Cancel));
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.messages[0].buttons, MessageButtons::EncodingChoice);
    EXPECT_EQ(
        notifier.messages[0].text,
        QStringLiteral("Файл ") + path +
            QStringLiteral(
                " сохраняется в кодировке ANSI (Windows-1251), но в таблице символов, "
                "которых нет в этой кодировке: 2; первый — «₽» (U+20BD) "
                "в "
                "строке 2, столбце 2.\r\n\r\n«Сохранить в UTF-8» — все символы сохранятся "
                "(UTF-8 с BOM).\r\n«Сохранить с заменой» — в ANSI, каждый такой символ станет "
                "«?» (эмодзи — «??»); файл будет отличаться от таблицы, поэтому вкладка "
                "останется отмеченной как измененная.\r\n«Не сохранять» — ничего не "
                "записывается."));
}

TEST_F(AnsiSave, NotSavingWritesNothingAndLeavesTheTabAsItWas) {
    writeBytes(path, "old\r\n");
    EXPECT_FALSE(save(MessageAnswer::Cancel));
    EXPECT_EQ(readBytes(path), QByteArray("old\r\n"));
    EXPECT_TRUE(ws.sheet(slot).path().isEmpty());
    EXPECT_TRUE(ws.sheet(slot).modified());
    // Hidden files are listed too, so a temporary file left beside the target would fail the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"price.csv"});
}

TEST_F(AnsiSave, SavingInUtf8WritesEveryCharacterAndBindsTheTab) {
    ASSERT_TRUE(save(MessageAnswer::Yes));
    EXPECT_EQ(readBytes(path), QByteArray("\xEF\xBB\xBF") + QByteArray(kTableUtf8));
    EXPECT_EQ(ws.sheet(slot).path(), QDir::toNativeSeparators(path));
    EXPECT_FALSE(ws.sheet(slot).modified()); // the file holds exactly the table
    EXPECT_EQ(notifier.messages.size(), 1);
}

TEST_F(AnsiSave, SavingWithReplacementsWritesMarksAndKeepsTheTabModified) {
    ASSERT_TRUE(save(MessageAnswer::No));
    // «₽» is one UTF-16 unit and becomes one mark; the emoji is a surrogate pair and becomes two.
    EXPECT_EQ(readBytes(path), cp1251("\"Название\";\"Цена\";\"Акция\"\r\n"
                                      "\"Чайник\";\"2 499 ?\";\"Скидка 10% ??\"\r\n"
                                      "\"Кружка\";\"350\";\"Ёлочная\"\r\n"));
    EXPECT_EQ(ws.sheet(slot).path(), QDir::toNativeSeparators(path));
    // The file lacks what the tab shows: closing the tab or the program still offers to save.
    EXPECT_TRUE(ws.sheet(slot).modified());
    EXPECT_EQ(ws.sheet(slot).grid().cellAtColRow(2, 2), QStringLiteral("2 499 ₽"));
}

TEST_F(AnsiSave, AScriptWritesMarksWithoutAskingAndGetsTheCount) {
    AnsiLoss replaced;
    NullProgress progress;
    ASSERT_TRUE(
        saveTableAs(ws, slot, path, ansiParams(), progress, notifier, AnsiLossPolicy::Replace, &replaced));
    EXPECT_TRUE(notifier.messages.isEmpty());
    // Characters are counted by code point, marks by UTF-16 unit: 2 characters here, but 1 + 2 = 3
    // question marks in the file.
    EXPECT_EQ(replaced.characters, 2);
    EXPECT_EQ(replaced.row, 2);
    EXPECT_EQ(replaced.col, 2);
    EXPECT_EQ(readBytes(path).count('?'), 3);
    EXPECT_TRUE(ws.sheet(slot).modified());
    EXPECT_EQ(ansiReplacedReport(replaced, path),
              QStringLiteral("Файл ") + path +
                  QStringLiteral(
                      " записан в ANSI (Windows-1251) с заменой на «?»: символов, которых нет в "
                      "этой кодировке: 2; первый — «₽» (U+20BD) в строке 2, "
                      "столбце "
                      "2."));
}

// A table Windows-1251 holds is written as it always was: no question, every character its one byte.
TEST_F(AnsiSave, ATableTheCodePageHoldsIsWrittenByteForByte) {
    QString upperHalf;
    QByteArray upperBytes;
    // All 128 upper bytes are turned into characters and must come back as the same bytes, 0x98
    // included, although Windows-1251 assigns it no character.
    for (int b = 0x80; b <= 0xFF; ++b) {
        upperHalf.append(QChar(gridora::text::ansiToUnicode(uchar(b))));
        upperBytes.append(char(b));
    }
    editCells(ws, slot, [&](Grid& g) {
        g.setRowTexts(2, {"Чайник", "2 499 руб.", upperHalf});
        // The old third cell «Ёлочная» is gone after this: the expected line ends at the second
        // cell.
        g.setRowTexts(3, {"Кружка", "№ 5 «Ёж» — €"});
    });
    NullProgress progress;
    ASSERT_TRUE(saveTableAs(ws, slot, path, ansiParams(), progress, notifier));
    EXPECT_TRUE(notifier.messages.isEmpty());
    const QByteArray expected = cp1251("\"Название\";\"Цена\";\"Акция\"\r\n\"Чайник\";\"2 499 руб.\";\"") +
                                upperBytes + cp1251("\"\r\n\"Кружка\";\"№ 5 «Ёж» — €\"\r\n");
    EXPECT_EQ(readBytes(path), expected);
    // These bytes are written out by hand, so this check does not depend on the encoder.
    EXPECT_EQ(readBytes(path).mid(0, 4), QByteArray("\"\xCD\xE0\xE7")); // «"На» in Windows-1251
    EXPECT_FALSE(ws.sheet(slot).modified());
}

// In a big table the rows are looked at in parallel pieces: the count is the sum, the place the first.
TEST(AnsiLosses, ABigTableGivesTheFirstPlaceAndTheWholeCount) {
    Grid grid;
    grid.setRowCount(30001);
    for (int r = 1; r <= 30000; ++r)
        grid.setRowTexts(r, {QStringLiteral("товар %1").arg(r), QStringLiteral("цена")});
    grid.setRowTexts(29000, {"x", "y", "цена 5 ₽"});
    // «€» and «и» have bytes, the emoji and «中» do not: 2 losses here and 1 in row 29000 make 3,
    // the first in column 4 of this row.
    grid.setRowTexts(9000, {"x", "€ ok", "a", "🔥 и 中"});
    const AnsiLoss loss = findAnsiLoss(grid);
    EXPECT_EQ(loss.characters, 3);
    EXPECT_EQ(loss.row, 9000);
    EXPECT_EQ(loss.col, 4);
    EXPECT_EQ(loss.first, char32_t(0x1F525));
    EXPECT_FALSE(findAnsiLoss(Grid()).any());
}

} // namespace
