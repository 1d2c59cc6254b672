#include "files/csv_table_reader.h"
#include "files_test_support.h"

#include "text/cp1251_codec.h"

using namespace gridora::files;
using Rows = QList<QStringList>;

namespace {

Rows readRows(const QByteArray& bytes, int encoding = 3, const QString& sep = ";",
              const QString& quote = "\"") {
    FilesFolder folder;
    const QString path = folder.write("t.csv", bytes);
    CsvTable table;
    loadCsvTable(path, encoding, sep, quote, table);
    return tableTexts(table);
}

struct DialectCase {
    const char* name;
    QByteArray file;
    QString sep;
    QString quote;
    Rows rows;
};

} // namespace

TEST(CsvTableReader, DialectOfTheFileTools) {
    const QList<DialectCase> cases = {
        {"plain", "a;b\r\nc;d", ";", "\"", {{"a", "b"}, {"c", "d"}}},
        {"ragged rows keep their field count",
         "a;b;\r\n;;\r\nc",
         ";",
         "\"",
         {{"a", "b", ""}, {"", "", ""}, {"c"}}},
        {"leading empty lines dropped", "\r\n\n\rh1;h2\r\nx;y", ";", "\"", {{"h1", "h2"}, {"x", "y"}}},
        {"a line of blanks is not empty", " \r\na", ";", "\"", {{" "}, {"a"}}},
        {"lone LF and lone CR end rows", "a\nb\rc\r\nd", ";", "\"", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"inner empty line is a row", "a\r\n\r\nb", ";", "\"", {{"a"}, {""}, {"b"}}},
        {"trailing blank rows cut", "a;b\r\n\r\n;;\r\n\r\n", ";", "\"", {{"a", "b"}}},
        {"only blank rows are kept", ";;\r\n;", ";", "\"", {{"", "", ""}, {"", ""}}},
        {"doubled quote in quoted field", "\"a\"\"b\";c", ";", "\"", {{"a\"b", "c"}}},
        {"quote after text keeps the quoted part", "x\"y\"z;w", ";", "\"", {{"y", "w"}}},
        {"empty quoted part keeps what follows", "\"\"z;w", ";", "\"", {{"z", "w"}}},
        {"unclosed quote is text", "\"abc;d", ";", "\"", {{"\"abc", "d"}}},
        {"quoted separator and line break", "\"a;b\r\nc\";d\r\ne", ";", "\"", {{"a;b\r\nc", "d"}, {"e"}}},
        {"lone LF in a quoted cell becomes CR LF", "\"a\nb\";c", ";", "\"", {{"a\r\nb", "c"}}},
        {"two-character separator only as a whole", "a|b||c", "||", "\"", {{"a|b", "c"}}},
        {"empty quote string: quotes are text", "\"a\";b", ";", "", {{"\"a\"", "b"}}},
        {"two quotes inside a field are an empty quoted part", "a\"\"b;c", ";", "\"", {{"b", "c"}}},
        {"unquoted cells keep their blanks", " a ; b ", ";", "\"", {{" a ", " b "}}},
        {"empty separator is a semicolon", "a;b", "", "\"", {{"a", "b"}}},
        {"final separator gives an empty cell", "a;b;", ";", "\"", {{"a", "b", ""}}},
        {"empty file", "", ";", "\"", {}},
        {"file of line breaks", "\r\n\r\n\n", ";", "\"", {}},
    };
    for (const DialectCase& c : cases)
        EXPECT_EQ(readRows(c.file, 3, c.sep, c.quote), c.rows) << c.name;
}

TEST(CsvTableReader, RowsCrossingPieceBoundaries) {
    // A quoted cell longer than one read piece, and many rows, come through whole.
    QByteArray big(3 << 20, 'x');
    QByteArray file = "h1;h2\r\n\"" + big + "\r\n\"\"q\";tail\r\n";
    for (int i = 0; i < 50000; ++i)
        file += "k" + QByteArray::number(i) + ";v\r\n";
    const Rows rows = readRows(file);
    ASSERT_EQ(rows.size(), 50002);
    EXPECT_EQ(rows[1][0], QString::fromLatin1(big + "\r\n\"q"));
    EXPECT_EQ(rows[1][1], "tail");
    EXPECT_EQ(rows.last(), (QStringList{"k49999", "v"}));
}

TEST(CsvTableReader, Encodings) {
    const QByteArray utf8 = u8("арт;имя\r\n1;чай");
    const QByteArray ansi = gridora::text::encodeAnsi(QStringLiteral("арт;имя\r\n1;чай"));
    const Rows expected = {{"арт", "имя"}, {"1", "чай"}};
    // UTF-8 and its byte-order mark for the automatic and the UTF-8 codes.
    for (int code : {1, 3}) {
        EXPECT_EQ(readRows(utf8, code), expected) << code;
        EXPECT_EQ(readRows("\xEF\xBB\xBF" + utf8, code), expected) << code;
        // A file that is not UTF-8 somewhere is ANSI as a whole, never cut at the bad byte.
        EXPECT_EQ(readRows(ansi, code), expected) << code;
        EXPECT_EQ(readRows(utf8 + "\r\n" + gridora::text::encodeAnsi(QStringLiteral("2;ё")), code),
                  (Rows{{"Р°СЂС‚", "РёРјСЏ"}, {"1", "С‡Р°Р№"}, {"2", "ё"}}))
            << code;
    }
    // Code 2 reads ANSI: a UTF-8 byte-order mark becomes characters of the first cell.
    EXPECT_EQ(readRows(ansi, 2), expected);
    EXPECT_EQ(readRows("\xEF\xBB\xBF"
                       "a;b",
                       2),
              (Rows{{"п»їa", "b"}}));
    // The automatic code reads UTF-16 with its byte-order mark.
    QByteArray utf16 = "\xFF\xFE";
    const QString t = QStringLiteral("арт;имя\r\n1;чай");
    utf16.append(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
    EXPECT_EQ(readRows(utf16, 1), expected);
}

TEST(CsvTableReader, MissingFilesAndShortPathsAreEmpty) {
    CsvTable table;
    table.appendRow(CsvRow::fromTexts({"old"}));
    loadCsvTable("/no/such/folder/x.csv", 3, ";", "\"", table);
    EXPECT_EQ(table.rowCount(), 0);
    loadCsvTable("a:b", 3, ";", "\"", table);
    EXPECT_EQ(table.rowCount(), 0);
    QString text = "x", error;
    LoadFileToStr("/no/such/file.csv", 3, text, error);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(CsvTableReader, LoadFileToStrNormalisesLineBreaks) {
    FilesFolder folder;
    QString text, error;
    LoadFileToStr(folder.write("a.txt", "\n\nab\rcd\n\nef\r\n"), 3, text, error);
    EXPECT_EQ(text, "ab\r\ncd\r\n\r\nef");
    EXPECT_TRUE(error.isEmpty());
}

TEST(CsvTableReader, Utf8Probe) {
    FilesFolder folder;
    EXPECT_TRUE(TryReadUTF8(folder.write("e.csv", "")));
    EXPECT_TRUE(TryReadUTF8(folder.write("u.csv", u8("\xEF\xBB\xBFпривет"))));
    EXPECT_FALSE(TryReadUTF8(folder.write("a.csv", gridora::text::encodeAnsi(QStringLiteral("привет")))));
    // Only the first block counts, and a sequence cut by its end is not held against the file.
    QByteArray cut(4095, 'a');
    cut += u8("ж");
    EXPECT_TRUE(TryReadUTF8(folder.write("c.csv", cut)));
    QByteArray late(5000, 'a');
    late += "\xFF";
    EXPECT_TRUE(TryReadUTF8(folder.write("l.csv", late)));
    EXPECT_FALSE(TryReadUTF8(folder.path("missing.csv")));
}

TEST(CsvTableReader, LargeUtf8FileWithCharactersAcrossEveryPieceBoundary) {
    // Two-byte letters after one ASCII byte: every even offset, and so every piece boundary, cuts a letter.
    QByteArray file = "a";
    const QByteArray letter = u8("ж");
    file.reserve(9 << 20);
    while (file.size() < (9 << 20))
        file += letter;
    file += ";end";
    const Rows rows = readRows(file, 3);
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].size(), 2);
    EXPECT_TRUE(rows[0][0].startsWith(QStringLiteral("aжж")));
    EXPECT_EQ(rows[0][1], "end");
    // One bad byte at the very end makes the whole file ANSI.
    EXPECT_TRUE(readRows(file + "\xFF", 3)[0][0].startsWith(QStringLiteral("aР¶")));
}
