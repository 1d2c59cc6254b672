/*
 * Checks how colour marks travel with a table in a .grdp file. The marks become text, saving puts
 * that text in a [GRIDORAFILEDATA] block in front of the CSV rows, and loading cuts the block out
 * and turns its text back into marks. The first tests take the conversion and the cutting alone;
 * OwnFileSave then saves a marked sheet and reads it into a second one, and OwnFileLoad feeds
 * hand-written bytes to the loader. The file name decides whether the block is handled, so the
 * same bytes under .csv are plain cells.
 */
#include "app/csv_file_load.h"
#include "app/csv_writer.h"
#include "app/table_file.h"
#include "app/workspace.h"
#include "csv_test_support.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace gridora::app;

namespace {

TEST(TableFile, NameTest) {
    struct Case {
        const char* name;
        bool own;
    };
    for (const Case& c :
         {Case{"x.grdp", true}, Case{"/a/b/x.grdp", true}, Case{"X.GRDP", false}, Case{"a.grdp.csv", false},
          Case{"/data/x.grdp.d/t.grdp", true}, Case{"x.csv", false}, Case{"grdp", false}})
        EXPECT_EQ(IsGRIDORAFile(QString::fromUtf8(c.name)), c.own) << c.name;
}

// setCode takes row, column and code, counted from 0. A row is written as its codes, a comma after
// each, and closed by a point. Row 0 without marks is thus a lone point, and the mark at row 1,
// column 2 needs two zeros in front: 0,0,3,.
TEST(TableFile, ColourTextOfMarks) {
    ColourMarks marks;
    EXPECT_EQ(ColorArrayToStr(marks), QString());
    marks.setCode(1, 2, 3); // column 2, row 1
    EXPECT_EQ(ColorArrayToStr(marks), QStringLiteral(".0,0,3,."));
    // Row 2 has no marks and still adds its point, which is why two points meet before the 7;
    // without it the 7 would be read back as row 2.
    marks.setCode(3, 0, 7);
    EXPECT_EQ(ColorArrayToStr(marks), QStringLiteral(".0,0,3,..7,."));
}

TEST(TableFile, ColourTextBackToMarks) {
    RecordingNotifier notifier;
    ColourMarks marks;
    // A mark outside the text being read shows that reading replaces the old marks instead of
    // adding to them.
    marks.setCode(9, 9, 1);
    StrToColorArray(QStringLiteral(".0,0,3,..7,."), marks, notifier);
    EXPECT_EQ(marks.code(1, 2), 3);
    EXPECT_EQ(marks.code(3, 0), 7);
    EXPECT_EQ(marks.code(9, 9), 0);
    EXPECT_EQ(ColorArrayToStr(marks), QStringLiteral(".0,0,3,..7,."));
    EXPECT_TRUE(notifier.messages.isEmpty());

    // Empty tokens are skipped; text before a point without a comma is dropped.
    StrToColorArray(QStringLiteral("1,,2,5."), marks, notifier);
    EXPECT_EQ(ColorArrayToStr(marks), QStringLiteral("1,2,."));
}

TEST(TableFile, BadColourTokenKeepsWhatWasRead) {
    RecordingNotifier notifier;
    ColourMarks marks;
    // Reading stops at the first bad token: 1 is already stored in column 0, x is reported, and
    // the valid 3 after it is not taken, so the row keeps length 1.
    StrToColorArray(QStringLiteral("1,x,3,."), marks, notifier);
    EXPECT_EQ(notifier.messages,
              QStringList{QStringLiteral("Error loading color array ('x' is not a valid integer value)!")});
    EXPECT_EQ(marks.code(0, 0), 1);
    EXPECT_EQ(marks.code(0, 1), 0);
    EXPECT_EQ(marks.rowLength(0), 1);
}

TEST(TableFile, MetaDataIsCutOut) {
    struct Case {
        QString text;
        QString rest;
        QString colours;
    };
    // A block needs an opening marker followed by a closing one: the case without the closing
    // marker and the case with the two swapped come back unchanged. A block without a COLORARRAY
    // part is still cut, and its colour text is empty.
    const QList<Case> cases = {
        {"[GRIDORAFILEDATA][COLORARRAY].1,.[/COLORARRAY][/GRIDORAFILEDATA]a;b\r\n", "a;b\r\n", ".1,."},
        {"x[GRIDORAFILEDATA][COLORARRAY]2,.[/COLORARRAY][/GRIDORAFILEDATA]y", "xy", "2,."},
        {"[GRIDORAFILEDATA][COLORARRAY].1,.a;b\r\n", "[GRIDORAFILEDATA][COLORARRAY].1,.a;b\r\n", ""},
        {"[GRIDORAFILEDATA]no colours[/GRIDORAFILEDATA]a", "a", ""},
        {"[/GRIDORAFILEDATA][GRIDORAFILEDATA]", "[/GRIDORAFILEDATA][GRIDORAFILEDATA]", ""},
        {"plain", "plain", ""},
    };
    for (const Case& c : cases) {
        // A leftover value shows that the colour text is overwritten even when no block is found.
        QString colours = QStringLiteral("stale");
        EXPECT_EQ(GETGRIDORAFileMetaData(c.text, colours), c.rest) << c.text.toStdString();
        EXPECT_EQ(colours, c.colours) << c.text.toStdString();
        // The same cases go through the byte-level search, where end is one past the last byte to
        // cut; both versions must agree on what a block is.
        const OwnFileBlock block = findOwnFileBlock(c.text.toUtf8());
        QByteArray rest = c.text.toUtf8();
        if (block.found())
            rest.remove(block.begin, block.end - block.begin);
        EXPECT_EQ(QString::fromUtf8(rest), c.rest);
        EXPECT_EQ(QString::fromLatin1(block.colourText), c.colours);
    }
}

class OwnFileSave : public ::testing::Test {
protected:
    void SetUp() override {
        slot = ws.createBlankSheet();
        putCells(ws, slot, [](Grid& g) {
            g.setRowTexts(1, {"h1", "h2"});
            g.setRowTexts(2, {"v1", "v2"});
        });
        ws.editColours(slot, [](ColourMarks& marks) {
            marks.setCode(1, 2, 3);
            return true;
        });
    }
    QTemporaryDir dir;
    Workspace ws;
    int slot = -1;
    RecordingNotifier notifier;
    NullProgress progress;
};

TEST_F(OwnFileSave, BlockStandsBeforeTheHeaderAndComesBack) {
    const QString path = dir.filePath(QStringLiteral("x.grdp"));
    CsvSaveParams params;
    params.writeBOM = true;
    ASSERT_TRUE(SaveCSVFileFromStringGrid(ws, slot, path, params, progress, notifier));
    // The order is fixed: BOM, block, rows, with no line break between the block and h1. A break
    // there would stay behind when the block is cut out.
    EXPECT_EQ(readBytes(path),
              QByteArray("\xEF\xBB\xBF[GRIDORAFILEDATA][COLORARRAY].0,0,3,.[/COLORARRAY][/GRIDORAFILEDATA]"
                         "\"h1\";\"h2\"\r\n\"v1\";\"v2\"\r\n"));

    const int other = ws.createBlankSheet();
    ASSERT_TRUE(LoadCSVFileToStringGrid(ws, other, path, 3, ";", "\"", progress, notifier));
    const Sheet& s = ws.sheet(other);
    EXPECT_EQ(s.grid().rowTexts(1), (QStringList{"h1", "h2"}));
    EXPECT_EQ(s.colours().code(1, 2), 3);
    EXPECT_TRUE(s.hasColours());
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(OwnFileSave, AnsiOwnFileKeepsItsBlock) {
    const QString path = dir.filePath(QStringLiteral("x.grdp"));
    putCells(ws, slot, [](Grid& g) { g.setRowTexts(1, {"Цвет"}); });
    CsvSaveParams params;
    params.encoding = 2;
    ASSERT_TRUE(SaveCSVFileFromStringGrid(ws, slot, path, params, progress, notifier));
    const int other = ws.createBlankSheet();
    ASSERT_TRUE(LoadCSVFileToStringGrid(ws, other, path, 3, ";", "\"", progress, notifier));
    EXPECT_EQ(ws.sheet(other).grid().cellAtColRow(1, 1), QStringLiteral("Цвет"));
    EXPECT_EQ(ws.sheet(other).colours().code(1, 2), 3);
}

TEST_F(OwnFileSave, CapitalExtensionIsPlainCsv) {
    const QString path = dir.filePath(QStringLiteral("X.GRDP"));
    ASSERT_TRUE(SaveCSVFileFromStringGrid(ws, slot, path, CsvSaveParams(), progress, notifier));
    EXPECT_FALSE(readBytes(path).contains("GRIDORAFILEDATA"));
}

TEST_F(OwnFileSave, EmptyTableWritesTheBlockAlone) {
    const QString path = dir.filePath(QStringLiteral("e.grdp"));
    const int empty = ws.createBlankSheet();
    CsvSaveParams params;
    params.writeBOM = false;
    ASSERT_TRUE(SaveCSVFileFromStringGrid(ws, empty, path, params, progress, notifier));
    // Without text rows the block is followed by a single line break, and the COLORARRAY markers
    // are written even when there are no marks.
    EXPECT_EQ(readBytes(path),
              QByteArray("[GRIDORAFILEDATA][COLORARRAY][/COLORARRAY][/GRIDORAFILEDATA]\r\n"));
}

TEST_F(OwnFileSave, SameBytesAsCsvShowTheBlockInTheFirstCell) {
    // Unquoted, so that the dialect does not drop the text in front of an opening quote.
    const QString own = dir.filePath(QStringLiteral("x.grdp"));
    CsvSaveParams unquoted;
    unquoted.container.clear();
    ASSERT_TRUE(SaveCSVFileFromStringGrid(ws, slot, own, unquoted, progress, notifier));
    const QString csv = dir.filePath(QStringLiteral("x.csv"));
    writeBytes(csv, readBytes(own));
    const int other = ws.createBlankSheet();
    ASSERT_TRUE(LoadCSVFileToStringGrid(ws, other, csv, 3, ";", "\"", progress, notifier));
    // The block stays in one cell because its text has commas and points but no semicolon, the
    // separator given to the loader. The .csv name keeps it from being treated as a block, hence
    // no marks.
    EXPECT_EQ(ws.sheet(other).grid().cellAtColRow(1, 1),
              QStringLiteral("[GRIDORAFILEDATA][COLORARRAY].0,0,3,.[/COLORARRAY][/GRIDORAFILEDATA]h1"));
    EXPECT_EQ(ws.sheet(other).colours().code(1, 2), 0);
}

TEST_F(OwnFileSave, OwnFileInAFolderNamedLikeOne) {
    // Nothing in the test creates the folder x.grdp.d, so the save has to make it before it can
    // write the file.
    const QString path = dir.filePath(QStringLiteral("x.grdp.d/t.grdp"));
    ASSERT_TRUE(SaveCSVFileFromStringGrid(ws, slot, path, CsvSaveParams(), progress, notifier));
    const int other = ws.createBlankSheet();
    ASSERT_TRUE(LoadCSVFileToStringGrid(ws, other, path, 3, ";", "\"", progress, notifier));
    EXPECT_EQ(ws.sheet(other).colours().code(1, 2), 3);
    EXPECT_EQ(ws.sheet(other).grid().cellAtColRow(1, 1), QStringLiteral("h1"));
}

} // namespace

namespace {

// The name also becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
struct OwnFileLoadCase {
    const char* name;
    QByteArray bytes;
    QStringList firstRow;
    int markAt11; // the code of row 1, column 1 (0 when none)
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay beside the
// struct; without it a failure would print the raw bytes of the object.
void PrintTo(const OwnFileLoadCase& c, std::ostream* os) {
    *os << c.name;
}

class OwnFileLoad : public ::testing::TestWithParam<OwnFileLoadCase> {};

TEST_P(OwnFileLoad, CutsTheBlockWhereverItStands) {
    const OwnFileLoadCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.grdp"));
    writeBytes(path, c.bytes);
    Workspace ws;
    const int slot = ws.createBlankSheet();
    RecordingNotifier notifier;
    NullProgress progress;
    ASSERT_TRUE(LoadCSVFileToStringGrid(ws, slot, path, 3, ";", "\"", progress, notifier)) << c.name;
    EXPECT_EQ(ws.sheet(slot).grid().rowTexts(1), c.firstRow) << c.name;
    EXPECT_EQ(ws.sheet(slot).colours().code(1, 1), c.markAt11) << c.name;
}

QByteArray bigBlock() {
    QByteArray colours = ".0,5,.";
    // Code 5 stands near the start; the 700000 points after it put the closing marker far behind
    // the opening one, so the search for it has to carry on from piece to piece.
    colours += QByteArray(700000, '.'); // empty rows: a block longer than one piece of reading
    return "[GRIDORAFILEDATA][COLORARRAY]" + colours + "[/COLORARRAY][/GRIDORAFILEDATA]a;b\r\n";
}

// In without_closing_marker nothing is cut, so the colour text stays in the first cell and no mark
// is set. In ansi_rows the byte C0 before a semicolon is not valid UTF-8 and must be read as the
// Cyrillic А of Windows-1251, although the block in front is plain ASCII.
INSTANTIATE_TEST_SUITE_P(
    Placements, OwnFileLoad,
    ::testing::Values(
        OwnFileLoadCase{"at_start",
                        "[GRIDORAFILEDATA][COLORARRAY].0,5,.[/COLORARRAY][/GRIDORAFILEDATA]a;b\r\n",
                        {"a", "b"},
                        5},
        OwnFileLoadCase{
            "after_bom",
            "\xEF\xBB\xBF[GRIDORAFILEDATA][COLORARRAY].0,5,.[/COLORARRAY][/GRIDORAFILEDATA]a;b\r\n",
            {"a", "b"},
            5},
        OwnFileLoadCase{"inside_text",
                        "x[GRIDORAFILEDATA][COLORARRAY].0,5,.[/COLORARRAY][/GRIDORAFILEDATA]y;b\r\n",
                        {"xy", "b"},
                        5},
        OwnFileLoadCase{"without_closing_marker",
                        "[GRIDORAFILEDATA][COLORARRAY].0,5,.a;b\r\n",
                        {"[GRIDORAFILEDATA][COLORARRAY].0,5,.a", "b"},
                        0},
        OwnFileLoadCase{"without_block", "a;b\r\n", {"a", "b"}, 0},
        OwnFileLoadCase{"longer_than_a_piece", bigBlock(), {"a", "b"}, 5},
        OwnFileLoadCase{"ansi_rows",
                        "[GRIDORAFILEDATA][COLORARRAY].0,5,.[/COLORARRAY][/GRIDORAFILEDATA]\xC0;b\r\n",
                        {"А", "b"},
                        5}),
    [](const ::testing::TestParamInfo<OwnFileLoadCase>& info) { return std::string(info.param.name); });

} // namespace
