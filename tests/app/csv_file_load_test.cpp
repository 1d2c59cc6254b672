/*
 * Checks loading a CSV file from disk, first into a plain grid and then into a workspace tab. The
 * grid tests cover decoding, line ends and the message for an unreadable path. The tab tests cover
 * what surrounds the cells: the bound path, the modified and busy flags, the change signals, and
 * what remains after a failed, refused or stopped load. The last tests cover the text reading
 * beneath, above all the UTF-8 check that decides whether bytes are read as UTF-8 or as ANSI. Each
 * test uses its own temporary folder, grid or workspace, so none depends on another.
 */
#include "app/csv_file_load.h"
#include "app/csv_writer.h"
#include "app/file_text_io.h"
#include "app/tabs.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "csv_test_support.h"
#include "text/cp1251_codec.h"
#include "workspace_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace gridora::app;

namespace {

using Rows = QList<QStringList>;

// Writes the byte order mark and then two bytes for each UTF-16 unit, high byte first when
// bigEndian is set. The letter U+0426 becomes 04 26 in big-endian order and 26 04 in
// little-endian. A character outside the basic plane would come out as its two surrogates, which
// is correct UTF-16.
QByteArray utf16(const QString& text, bool bigEndian) {
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
    return out;
}

// Every character here exists in CP1251 as well as in Unicode, so the same text can be encoded
// each way and must give the same rows.
const QString kRussian = QStringLiteral("Название;Цена\r\nЧайник «Ёж»;1 990\r\n");
const Rows kRussianRows = {{"Название", "Цена"}, {"Чайник «Ёж»", "1 990"}};

// In these cases code 1 asks for automatic detection, 2 for ANSI and 3 for UTF-8. It is what the
// caller asks for, and the bytes can overrule it.
struct EncodingCase {
    const char* name;
    QByteArray bytes;
    int code;
    Rows rows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EncodingCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(CsvEncoding, ReadsTheFileAsItsEncodingSays) {
    const EncodingCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    writeBytes(path, c.bytes);
    Grid grid;
    RecordingNotifier notifier;
    StoppingProgress progress;
    ASSERT_TRUE(LoadCSVFileToaStringGrid(path, c.code, ";", "\"", grid, progress, notifier)) << c.name;
    EXPECT_EQ(usedRows(grid), c.rows) << c.name;
    // Falling back to another encoding is silent: the cases whose bytes do not match the requested
    // code also expect no message.
    EXPECT_TRUE(notifier.messages.isEmpty()) << c.name;
}

QByteArray ansi(const QString& s) {
    return gridora::text::encodeAnsi(s);
}

// A byte order mark wins over the requested code, for UTF-8 and for both UTF-16 orders. Without a
// mark, code 2 decodes as ANSI even when the bytes are good UTF-8, and code 3 turns to ANSI when
// they are not. LF, CR and CR LF all end a row, and a bare LF inside quotes is stored as CR LF, so
// "x\ny" comes back as "x\r\ny". An empty file, or one with nothing but a mark, gives no rows and
// still succeeds.
INSTANTIATE_TEST_SUITE_P(
    Matrix, CsvEncoding,
    ::testing::Values(
        EncodingCase{"utf8_as_utf8", kRussian.toUtf8(), 3, kRussianRows},
        EncodingCase{"utf8_bom_as_utf8", "\xEF\xBB\xBF" + kRussian.toUtf8(), 3, kRussianRows},
        EncodingCase{"utf8_bom_as_ansi", "\xEF\xBB\xBF" + kRussian.toUtf8(), 2, kRussianRows},
        EncodingCase{"utf8_bom_as_auto", "\xEF\xBB\xBF" + kRussian.toUtf8(), 1, kRussianRows},
        EncodingCase{"cp1251_as_ansi", ansi(kRussian), 2, kRussianRows},
        EncodingCase{"cp1251_as_utf8_falls_back", ansi(kRussian), 3, kRussianRows},
        EncodingCase{"utf8_without_bom_as_ansi_is_mojibake",
                     QStringLiteral("Да;Нет\r\n").toUtf8(),
                     2,
                     {{gridora::text::decodeAnsi(QStringLiteral("Да").toUtf8()),
                       gridora::text::decodeAnsi(QStringLiteral("Нет").toUtf8())}}},
        EncodingCase{"utf16le_bom_as_utf8", utf16(kRussian, false), 3, kRussianRows},
        EncodingCase{"utf16be_bom_as_ansi", utf16(kRussian, true), 2, kRussianRows},
        EncodingCase{
            "lf_only", QStringLiteral("a;b\nЦ;\"x\ny\"\n").toUtf8(), 3, {{"a", "b"}, {"Ц", "x\r\ny"}}},
        EncodingCase{"cr_only", QByteArray("a;b\rc;d\r"), 3, {{"a", "b"}, {"c", "d"}}},
        EncodingCase{"no_final_line_break", QByteArray("a;b\r\nc"), 3, {{"a", "b"}, {"c"}}},
        // One bad byte at the very end turns the whole file to ANSI: no partial UTF-8.
        EncodingCase{"utf8_with_one_bad_byte",
                     QStringLiteral("Ц;x\r\n").toUtf8() + "\xFF",
                     3,
                     {{gridora::text::decodeAnsi(QStringLiteral("Ц").toUtf8()), "x"},
                      {gridora::text::decodeAnsi("\xFF")}}},
        EncodingCase{
            "ansi_unassigned_byte_kept", QByteArray("a\x98;b\r\n"), 2, {{QStringLiteral("a\u0098"), "b"}}},
        EncodingCase{"empty_file", QByteArray(), 3, {}},
        EncodingCase{"bom_only", QByteArray("\xEF\xBB\xBF"), 3, {}}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

TEST(CsvFileLoad, OwnFileBlockStaysInAPlainGridLoad) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.grdp"));
    writeBytes(path, "[GRIDORAFILEDATA][COLORARRAY].0,3,.[/COLORARRAY][/GRIDORAFILEDATA]a;b\r\n");
    Grid grid;
    RecordingNotifier notifier;
    NullProgress progress;
    // This function treats the block as cell text. It has no semicolon inside, so the whole block
    // and the a after it land in the first cell.
    ASSERT_TRUE(LoadCSVFileToaStringGrid(path, 3, ";", "\"", grid, progress, notifier));
    EXPECT_EQ(grid.cellAtColRow(1, 1),
              QStringLiteral("[GRIDORAFILEDATA][COLORARRAY].0,3,.[/COLORARRAY][/GRIDORAFILEDATA]a"));
}

TEST(CsvFileLoad, UnreadableFileFailsOnceAndLeavesTheTabAlone) {
    QTemporaryDir dir;
    Workspace ws;
    const int slot = ws.createBlankSheet();
    putCells(ws, slot, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("kept")); });
    // The path and the cell text are markers: the load must fail before it touches either of them.
    ws.setPath(slot, QStringLiteral("/old/path.csv"));
    RecordingNotifier notifier;
    NullProgress progress;
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    EXPECT_FALSE(LoadCSVFileToStringGrid(ws, slot, missing, 3, ";", "\"", progress, notifier));
    ASSERT_EQ(notifier.messages.size(), 1);
    // The text ends with a reason in brackets that comes from the system, so just the parts around
    // it are compared.
    EXPECT_TRUE(notifier.messages[0].startsWith(QStringLiteral("Ошибка открытия файла ") + missing + " ("));
    EXPECT_TRUE(notifier.messages[0].endsWith(QStringLiteral(")!")));
    EXPECT_EQ(ws.sheet(slot).path(), QStringLiteral("/old/path.csv"));
    EXPECT_EQ(ws.sheet(slot).grid().cellAtColRow(1, 1), QStringLiteral("kept"));
}

TEST(CsvFileLoad, ABusyTabIsNeitherLoadedNorSavedAndALoadIsOneWholeTableEdit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    writeBytes(path, "h\r\nv\r\n");
    Workspace ws;
    const int slot = ws.createBlankSheet();
    putCells(ws, slot, [](Grid& g) { g.setCellAtColRow(1, 1, QStringLiteral("kept")); });
    RecordingNotifier notifier;
    NullProgress progress;
    {
        // The guard holds the busy mark until the end of this block. The load further down
        // succeeds because the mark has been released by then.
        BusyGuard run = ws.tryMarkBusy(slot);
        EXPECT_FALSE(LoadCSVFileToStringGrid(ws, slot, path, 3, ";", "\"", progress, notifier));
        EXPECT_FALSE(SaveCSVFileFromStringGrid(ws, slot, dir.filePath(QStringLiteral("b.csv")),
                                               CsvSaveParams(), progress, notifier));
    }
    // One message comes from the refused load and one from the refused save. Neither call may
    // change the table, bind a path or create the output file.
    EXPECT_EQ(notifier.messages, QStringList(2, kTableBusyMessage));
    EXPECT_EQ(ws.sheet(slot).grid().cellAtColRow(1, 1), QStringLiteral("kept"));
    EXPECT_TRUE(ws.sheet(slot).path().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b.csv"))));

    // Connected after the refused calls, so the spy counts the edit made by the real load alone.
    QSignalSpy edits(&ws, &Workspace::tableChanged);
    QList<bool> busyWhileLoading;
    // The handler runs inside the load, at the moment the table is about to change. A single true
    // shows that the load marks the tab busy before it announces the edit, and that it announces
    // it once.
    QObject::connect(&ws, &Workspace::tableAboutToChange, &ws,
                     [&](int s) { busyWhileLoading.append(ws.isBusy(s)); });
    ASSERT_TRUE(LoadCSVFileToStringGrid(ws, slot, path, 3, ";", "\"", progress, notifier));
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(1).value<TableExtent>().kind, TableExtent::Kind::WholeTable);
    EXPECT_EQ(busyWhileLoading, QList<bool>{true});
    EXPECT_FALSE(ws.isBusy(slot));
    EXPECT_EQ(ws.sheet(slot).grid().cellAtColRow(1, 2), QStringLiteral("v"));
    EXPECT_EQ(ws.sheet(slot).path(), path);
}

TEST(CsvFileLoad, FolderIsUnreadable) {
    QTemporaryDir dir;
    Grid grid;
    RecordingNotifier notifier;
    NullProgress progress;
    // A folder exists but cannot be read as a file, so it has to take the same path as a missing
    // file: false and one message.
    EXPECT_FALSE(LoadCSVFileToaStringGrid(dir.path(), 3, ";", "\"", grid, progress, notifier));
    EXPECT_EQ(notifier.messages.size(), 1);
}

TEST(CsvFileLoad, LoadedFileBindsTheTab) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    writeBytes(path, "a;b\r\n");
    Workspace ws;
    const int slot = ws.createBlankSheet();
    // Gives the load a set flag to clear. The signal is connected after this call, so the list
    // below holds just the change to false made by the load.
    ws.markModified(slot);
    QList<bool> modifiedSignals;
    QObject::connect(&ws, &Workspace::modifiedChanged, [&](int, bool m) { modifiedSignals.append(m); });
    RecordingNotifier notifier;
    NullProgress progress;
    ASSERT_TRUE(LoadCSVFileToStringGrid(ws, slot, path, 3, ";", "\"", progress, notifier));
    const Sheet& s = ws.sheet(slot);
    EXPECT_EQ(s.path(), path);
    EXPECT_FALSE(s.modified());
    EXPECT_FALSE(s.blank());
    EXPECT_EQ(s.grid().rowTexts(1), (QStringList{"a", "b"}));
    // The grid is larger than the data: one row was read, yet there are 33 rows. Code that needs
    // the used rows must not rely on rowCount().
    EXPECT_EQ(s.grid().rowCount(), 33);
    EXPECT_EQ(modifiedSignals, QList<bool>{false});
}

TEST(CsvFileLoad, StoppedLoadKeepsRowsButNeverBindsTheTabAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    QByteArray bytes;
    // The file has to be long enough for the load to be stopped partway, with some rows read and
    // some not.
    for (int k = 0; k < 50000; ++k)
        bytes += QByteArray::number(k) + ";some longer value for the row\r\n";
    writeBytes(path, bytes);
    Workspace ws;
    const int slot = ws.createBlankSheet();
    ws.setPath(slot, QStringLiteral("/earlier/file.csv"));
    RecordingNotifier notifier;
    StoppingProgress progress(2);
    EXPECT_FALSE(LoadCSVFileToStringGrid(ws, slot, path, 3, ";", "\"", progress, notifier));
    const Sheet& s = ws.sheet(slot);
    // Unlike a file that cannot be opened, a stopped load has already replaced the old rows, so
    // the earlier path is cleared too. Otherwise a save could write part of one table over another
    // file.
    EXPECT_TRUE(s.path().isEmpty());
    EXPECT_EQ(s.grid().cellAtColRow(1, 1), QStringLiteral("0"));
    // Where the load stops is not fixed, so the number in the expected message is taken from the
    // grid.
    const qsizetype rows = usedRows(s.grid()).size();
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 50000);
    // One message with the rows read; the caption tells the tab holds part of the file.
    EXPECT_EQ(notifier.messages,
              QStringList{QStringLiteral("Загрузка файла ") + path +
                          QStringLiteral(" остановлена.\r\nПрочитано строк: ") + QString::number(rows) +
                          QStringLiteral(". Во вкладке только часть таблицы, и вкладка не связана с файлом: "
                                         "сохранение не перезапишет его.")});
    // The source is remembered apart from path(): the caption can name the file while the tab
    // stays unbound.
    EXPECT_EQ(s.partOfFile(), path);
    EXPECT_EQ(tabCaption(s), QStringLiteral("Unnamed.csv (часть файла big.csv)"));
    EXPECT_FALSE(s.modified());
    notifier.messages.clear();

    // The next load runs to its end.
    StoppingProgress fresh;
    // A full load into the same tab binds the path and clears the partial mark left by the stopped
    // one.
    EXPECT_TRUE(LoadCSVFileToStringGrid(ws, slot, path, 3, ";", "\"", fresh, notifier));
    EXPECT_EQ(usedRows(ws.sheet(slot).grid()).size(), 50000);
    EXPECT_EQ(ws.sheet(slot).path(), path);
    EXPECT_TRUE(ws.sheet(slot).partOfFile().isEmpty());
    EXPECT_EQ(tabCaption(ws.sheet(slot)), path);
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST(CsvFileLoad, SeparatorWithALineBreakSeesCrLfLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    writeBytes(path, "a\nb\nc");
    Grid grid;
    RecordingNotifier notifier;
    NullProgress progress;
    // The file holds bare LF, so this separator can match only because line ends become CR LF
    // before the text is split.
    ASSERT_TRUE(LoadCSVFileToaStringGrid(path, 3, "\r\n", "\"", grid, progress, notifier));
    // Each CR LF is taken by the separator before it can end a line.
    EXPECT_EQ(usedRows(grid), (Rows{{"a", "b", "c"}}));
}

TEST(FileTextIo, LoadFileToStrSLGivesCrLfLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    RecordingNotifier notifier;
    QString text, error;
    writeBytes(path, "a\nb\rc\r\nd");
    ASSERT_TRUE(LoadFileToStrSL(path, 3, text, error, notifier));
    // Each kind of line end becomes CR LF, and the last line gets one even though the file has
    // none after d.
    EXPECT_EQ(text, QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
    EXPECT_TRUE(error.isEmpty());

    // These bytes are not valid UTF-8, so code 3 falls back to ANSI here as it does for CSV files.
    writeBytes(path, gridora::text::encodeAnsi(QStringLiteral("Ёж\n")));
    ASSERT_TRUE(LoadFileToStrSL(path, 3, text, error, notifier));
    EXPECT_EQ(text, QStringLiteral("Ёж\r\n"));

    writeBytes(path, QByteArray());
    ASSERT_TRUE(LoadFileToStrSL(path, 3, text, error, notifier));
    // An empty file has no lines, so no closing CR LF is added.
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(notifier.messages.isEmpty());

    // The reason is returned in error and also shown to the user, with the same wording in both
    // places.
    EXPECT_FALSE(LoadFileToStrSL(dir.filePath(QStringLiteral("none")), 3, text, error, notifier));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(notifier.messages, QStringList{QStringLiteral("Ошибка чтения файла: ") + error});
}

TEST(FileTextIo, StrictUtf8) {
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    // The valid cases take one to four bytes. C0 AF and E0 80 AF are overlong forms of a slash, ED
    // A0 80 is the surrogate U+D800, and F4 90 80 80 is U+110000, one past the last code point. D0
    // lacks its second byte, and F5 cannot start a sequence. The alphabet case puts a stray
    // continuation byte after a long ASCII run, where a check that skips ASCII in blocks could
    // miss it.
    for (const Case& c :
         {Case{"plain", true}, Case{"\xD0\x96", true}, Case{"\xE2\x82\xAC", true},
          Case{"\xF0\x9F\x98\x80", true}, Case{"\xC0\xAF", false}, Case{"\xE0\x80\xAF", false},
          Case{"\xED\xA0\x80", false}, Case{"\xF4\x90\x80\x80", false}, Case{"\xD0", false},
          Case{"abcdefghijklmnopqrstuvwxyz\x80", false}, Case{"\xF5\x80\x80\x80", false}})
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes.toHex().toStdString();
}

TEST(FileTextIo, CreatePathMakesNestedFolders) {
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("a/b/c"));
    // Both parents are missing as well, so one call has to create three levels.
    CreatePath(nested);
    EXPECT_TRUE(QDir(nested).exists());
}

} // namespace

namespace {

// Well-formed UTF-8 by the letter of the table of well-formed byte sequences.
bool referenceValidUtf8(const QByteArray& bytes) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as negative numbers.
    const auto* s = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // The index is tested before the byte is read, so a sequence cut off by the end of the text
    // fails its range check instead of reading past the end.
    auto in = [&](qsizetype k, int lo, int hi) { return k < n && s[k] >= lo && s[k] <= hi; };
    while (i < n) {
        const uchar b = s[i];
        // Stays 0 when no row of the table matches, as for 80 to C1 and F5 to FF as first bytes.
        // The narrower second-byte ranges do the rest: E0 needs A0 or more, which rejects the
        // overlong E0 80 AF, and ED allows 9F at most, which rejects surrogates.
        int len = 0;
        if (b <= 0x7F)
            len = 1;
        else if (b >= 0xC2 && b <= 0xDF && in(i + 1, 0x80, 0xBF))
            len = 2;
        else if (b == 0xE0 && in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF))
            len = 3;
        else if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) && in(i + 1, 0x80, 0xBF) &&
                 in(i + 2, 0x80, 0xBF))
            len = 3;
        else if (b == 0xED && in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF))
            len = 3;
        else if (b == 0xF0 && in(i + 1, 0x90, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF))
            len = 4;
        else if (b >= 0xF1 && b <= 0xF3 && in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) &&
                 in(i + 3, 0x80, 0xBF))
            len = 4;
        else if (b == 0xF4 && in(i + 1, 0x80, 0x8F) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF))
            len = 4;
        if (len == 0)
            return false;
        // Steps over the whole sequence, so its continuation bytes are not tested as first bytes.
        i += len;
    }
    return true;
}

TEST(FileTextIo, Utf8CheckAgreesWithTheTableOnRandomText) {
    const QList<QByteArray> pieces = {
        "a", "b c ", "<p>", "Ж", "ё", "—", "€", "\xF0\x9F\x98\x80", "\xC2\xA0", "0123456789abcdef"};
    const QList<QByteArray> damage = {"\x80",         "\xC0\xAF",     "\xC2",
                                      "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                      "\xFF",         "\xDF",         "\xBF"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator rng(99);
    for (int round = 0; round < 3000; ++round) {
        QByteArray text;
        const int count = int(rng.bounded(60));
        for (int k = 0; k < count; ++k)
            text += pieces[int(rng.bounded(pieces.size()))];
        // Even rounds stay well-formed and odd ones get one damaged piece, so both verdicts are
        // exercised.
        if (round % 2) {
            const QByteArray bad = damage[int(rng.bounded(damage.size()))];
            // The bound of size + 1 allows the very end and also works for an empty text. The
            // offset counts bytes, so the piece can land inside a character and split it.
            text.insert(int(rng.bounded(text.size() + 1)), bad);
        }
        // The two checks are compared with each other and not with a fixed answer, so the test
        // need not know what the damage did.
        ASSERT_EQ(isValidUtf8(text), referenceValidUtf8(text)) << text.toHex().toStdString();
    }
}

} // namespace
