/*
 * Checks how a column of cells is validated against a text dictionary, where each line gives a
 * canonical spelling first and its synonyms after it, divided by "|". Parsing and lookup are tried
 * on their own, then whole runs on a fixture sheet, where Check only colours cells and Replace
 * also rewrites synonyms. The last tests cover finding dictionary lines similar to a value and
 * plain searching in the dictionary text. The run tests share one sheet layout, so changing a
 * fixture cell changes the marks they expect.
 */
#include "product/property_validation.h"

#include "app/workspace.h"
#include "scripted_notifier.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::product;
using Kind = PropertyDictionary::Kind;

TEST(PropertyValidation, DictionaryParsing) {
    // "\r\n", a lone "\r" and a lone "\n" each end a line, and a line left without elements gives
    // no entry: "NO BRAND", the blank line and "  |  " all vanish, which leaves four entries.
    const PropertyDictionary d = LoadPropertiesValidatorDataFromStr(QStringLiteral(
        " Красный | red |  \r\nno brand|Nike\rNO BRAND\n|Синий|blue\r\nчёрный{sep}белый|bw\r\n\r\n  |  "));
    ASSERT_EQ(d.entries.size(), 4);
    EXPECT_EQ(d.originalCase[0], (QStringList{"Красный", "red"}));
    EXPECT_EQ(d.entries[0], (QStringList{"красный", "red"}));
    EXPECT_EQ(d.originalCase[1], QStringList{"Nike"}); // "no brand" is dropped, Nike is canonical
    EXPECT_EQ(d.originalCase[2], (QStringList{"Синий", "blue"}));
    EXPECT_EQ(d.originalCase[3], (QStringList{"чёрный|белый", "bw"}));
}

TEST(PropertyValidation, LookupTakesTheFirstEntryAndElement) {
    // "алый" is a synonym in entry 0 and canonical in entry 1, and entry 0 wins. "RED" likewise
    // stops at the synonym in entry 0 before the canonical "Red" of entry 2.
    const PropertyDictionary d =
        LoadPropertiesValidatorDataFromStr(QStringLiteral("Красный|red|алый\r\nАлый|scarlet\r\nRed|x"));
    struct Case {
        const char* cell;
        Kind kind;
        int entry;
    };
    for (const Case& c :
         {Case{"  КРАСНЫЙ ", Kind::Canonical, 0}, Case{"RED", Kind::Synonym, 0},
          Case{"алый", Kind::Synonym, 0}, Case{"scarlet", Kind::Synonym, 1}, Case{"x", Kind::Synonym, 2},
          Case{"  \r\n", Kind::Empty, -1}, Case{"зелёный", Kind::Unmatched, -1}}) {
        const auto m = d.lookup(QString::fromUtf8(c.cell));
        EXPECT_EQ(m.kind, c.kind) << c.cell;
        EXPECT_EQ(m.entry, c.entry) << c.cell;
    }
    // {sep} puts a real "|" inside one element, so the cell "A|B" matches it whole.
    const PropertyDictionary sep = LoadPropertiesValidatorDataFromStr(QStringLiteral("a{sep}b|ab"));
    EXPECT_EQ(sep.lookup(QStringLiteral("A|B")).kind, Kind::Canonical);
}

class PropertyValidationRun : public ::testing::Test {
protected:
    void SetUp() override {
        slot = workspace.createBlankSheet();
        putCells(workspace, slot, [](app::Grid& g) {
            g.resize(4, 8);
            g.setCellAtColRow(2, 1, QStringLiteral("Цвет")); // the header is never checked
            const QStringList cells = {"красный ", "red", "", "зелёный", "Синий", " blue-ish"};
            // The six cells fill rows 2 to 7, below the header.
            for (int i = 0; i < cells.size(); ++i)
                g.setCellAtColRow(2, i + 2, cells[i]);
            g.setCellAtColRow(3, 7, QStringLiteral("x")); // the last used row comes from another column
        });
        workspace.editColours(slot, [](app::ColourMarks& m) {
            // This mark lies outside the checked column, so it shows whether a run clears the
            // marks of the whole sheet.
            m.setCode(1, 3, 6);
            return true;
        });
        // Without this, the later check of modified() could pass on the edits made by the setup
        // itself.
        markUnmodified(workspace, slot);
    }
    // Codes of column 2 for rows 1 to 7: index 0 is the header and index n is row n + 1.
    QList<int> marks() const {
        QList<int> out;
        for (int row = 1; row <= 7; ++row)
            out.append(workspace.sheet(slot).colours().code(row, 2));
        return out;
    }
    const QString dictionary = QStringLiteral("Красный|red\r\nСиний|blue");
    app::Workspace workspace;
    ScriptedNotifier notifier;
    int slot = 0;
};

TEST_F(PropertyValidationRun, CheckMarksWithoutChangingTexts) {
    const auto r = runPropertyValidation(workspace, slot, 2, dictionary, PropertyCommand::Check, notifier);
    ASSERT_TRUE(r.done);
    // Canonical cells get 2, the synonym 1, the empty cell 4 and unmatched cells 7.
    EXPECT_EQ(marks(), (QList<int>{0, 2, 1, 4, 7, 2, 7}));
    // Unmatched texts are reported as typed, leading blank included, together with their grid row.
    EXPECT_EQ(r.unmatched,
              (QList<UnmatchedValue>{{QStringLiteral("зелёный"), 5}, {QStringLiteral(" blue-ish"), 7}}));
    EXPECT_EQ(workspace.sheet(slot).colours().code(1, 3), 0); // every earlier mark is gone
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(2, 3), QStringLiteral("red"));
    EXPECT_FALSE(workspace.sheet(slot).undoAvailable());
}

TEST_F(PropertyValidationRun, ReplaceWritesCanonicalValuesUndoably) {
    const auto r = runPropertyValidation(workspace, slot, 2, dictionary, PropertyCommand::Replace, notifier);
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.replaced, 1);
    // Row 3 now has 5 instead of 1, which tells a replaced synonym from one merely found.
    EXPECT_EQ(marks(), (QList<int>{0, 2, 5, 4, 7, 2, 7}));
    const app::Grid& g = workspace.sheet(slot).grid();
    EXPECT_EQ(g.cellAtColRow(2, 3), QStringLiteral("Красный"));
    EXPECT_EQ(g.cellAtColRow(2, 2), QStringLiteral("красный ")); // canonical text stays as it is
    EXPECT_TRUE(workspace.sheet(slot).modified());
    ASSERT_TRUE(workspace.restoreSnapshot(slot));
    EXPECT_EQ(workspace.sheet(slot).grid().cellAtColRow(2, 3), QStringLiteral("red"));
}

TEST_F(PropertyValidationRun, RefusalsSpeak) {
    const int cols = workspace.sheet(slot).grid().colCount();
    // Column indexes end at cols - 1, so cols is the first one beyond the table; column 0 is
    // refused as well.
    EXPECT_FALSE(
        runPropertyValidation(workspace, slot, cols, dictionary, PropertyCommand::Check, notifier).done);
    EXPECT_FALSE(
        runPropertyValidation(workspace, slot, 0, dictionary, PropertyCommand::Replace, notifier).done);
    EXPECT_EQ(notifier.texts(), (QStringList{kCheckColumnMessage, kReplaceColumnMessage}));
    EXPECT_EQ(workspace.sheet(slot).colours().code(1, 3), 0); // marks were removed before the refusal

    // Column 2 is valid, so the refusal below can only come from the busy mark.
    app::BusyGuard busy = workspace.tryMarkBusy(slot);
    EXPECT_FALSE(
        runPropertyValidation(workspace, slot, 2, dictionary, PropertyCommand::Check, notifier).done);
    EXPECT_EQ(notifier.texts().last(), app::kTableBusyMessage);
}

TEST(PropertyValidation, SimilarLineSearch) {
    const QString dict = QStringLiteral("Красный|red\r\nWi Fi|беспроводной\rзелёный\nсветло-красный|pink");
    auto texts = [](const QList<FoundLine>& lines) {
        QStringList out;
        for (const FoundLine& l : lines)
            out.append(QString::number(l.number) + u':' + l.text);
        return out;
    };
    // The whole value first, then shorter beginnings; lines counted as the dictionary splits them.
    EXPECT_EQ(texts(F60SmartSearch(QStringLiteral("Wi-Fi"), dict)), (QStringList{"1:Wi Fi|беспроводной"}));
    EXPECT_EQ(texts(F60SmartSearch(QStringLiteral("красныйй"), dict)),
              (QStringList{"0:Красный|red", "3:светло-красный|pink"}));
    // Shrinking from the start: endings down to "ый" find the other lines after the whole value.
    EXPECT_EQ(texts(F60SmartSearch(QStringLiteral("Зелёный!"), dict, false)),
              (QStringList{"2:зелёный", "0:Красный|red", "3:светло-красный|pink"}));
    EXPECT_EQ(texts(F60SmartSearch(QStringLiteral("ыйred"), dict, false)), (QStringList{"0:Красный|red"}));
    EXPECT_TRUE(F60SmartSearch(QStringLiteral("к"), dict).isEmpty());
    EXPECT_EQ(MakeSearchableStr(u"a-b, ё|1\r\n"), QStringLiteral("abё|1\r\n"));
}

TEST(PropertyValidation, DictionaryTextSearch) {
    const QString dict = QStringLiteral("Красный|red\r\nRED wine");
    // Offsets count from 0 in the raw text: "red" starts at 8, after "Красный|", and "RED" at 13,
    // after both line break characters. The search from 14 does not wrap round to the start.
    EXPECT_EQ(findInDictionaryText(dict, QStringLiteral("red"), 0), 8);
    EXPECT_EQ(findInDictionaryText(dict, QStringLiteral("RED"), 9), 13);
    EXPECT_EQ(findInDictionaryText(dict, QStringLiteral("red"), 14), -1);
    EXPECT_EQ(findInDictionaryText(dict, QString(), 0), -1);
}
