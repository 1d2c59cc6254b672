/*
 * Checks the text format below the settings registry, from line breaks up to the file on disk.
 * Items are written one after another as tag, value and closing tag, and are found again by plain
 * search, with no parsing of structure. Encoding puts a byte order mark in front, decoding accepts
 * the bytes with or without it, and the file functions add replacement of an existing file and an
 * error text.
 */
#include "app/file_text_io.h"
#include "project/tagged_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora::project;

// CR LF, a lone LF and a lone CR each count as one break. A break is added at the end only if the
// last line lacks one, so "a" grows and "a\r\n" does not, and an empty text has no line to end.
TEST(TaggedSettings, NormalizeLineBreaksEndsEveryLineWithCrLf) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\r\n", "a\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"a\r\n\r\nb\n\n", "a\r\n\r\nb\r\n\r\n"},
        {"\n", "\r\n"},
        {"a\n\rb", "a\r\n\r\nb\r\n"}, // LF then CR is two breaks
    };
    for (const auto& c : cases)
        EXPECT_EQ(gridora::app::normalizeLineBreaks(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.in;
}

// Opening and closing tags are each searched from the start of the text, independently. In
// "</A><A>1</A>" the closing tag is found at 0, before the opening tag at 4, so there is no value
// although a full item follows. In "<A>x<A>y</A>" the first opening tag wins and the second
// becomes part of the value.
TEST(TaggedSettings, FindTaggedValueTakesTheFirstOccurrences) {
    const struct {
        const char* text;
        const char* tag;
        bool found;
        const char* value;
    } cases[] = {
        {"<A>1</A>\r\n", "A", true, "1"},
        {"<A></A>\r\n", "A", true, ""},
        {"junk<A>x y</A>junk", "A", true, "x y"}, // a tag need not begin a line
        {"<A>one\r\ntwo</A>\r\n", "A", true, "one\r\ntwo"},
        {"<A>1</A>\r\n<A>2</A>\r\n", "A", true, "1"},    // the first item counts
        {"<B></A></B>\r\n<A>1</A>\r\n", "A", false, ""}, // closing tag before the opening tag
        {"<A>1\r\n", "A", false, ""},                    // no closing tag
        {"</A><A>1</A>", "A", false, ""},                // the first closing tag is searched from the start
        {"<AB>1</AB><A>2</A>", "A", true, "2"},
        {"<A>x<A>y</A>", "A", true, "x<A>y"},
        {"", "A", false, ""},
        {"<a>1</a>", "A", false, ""}, // tags are case-sensitive
    };
    for (const auto& c : cases) {
        const std::optional<QString> v = findTaggedValue(QString::fromUtf8(c.text), QString::fromUtf8(c.tag));
        // Presence is checked apart from the value because an empty item and a missing one both
        // give an empty string below.
        EXPECT_EQ(v.has_value(), c.found) << c.text;
        EXPECT_EQ(v.value_or(QString()), QString::fromUtf8(c.value)) << c.text;
    }
}

// Values go in exactly as given, inner breaks included, and an empty value still writes its pair
// of tags.
TEST(TaggedSettings, WriterPutsItemsInOrderEachEndedByCrLf) {
    TaggedTextWriter w;
    w.add(QStringLiteral("F1"), QStringLiteral("a\r\nb"));
    w.add(QStringLiteral("F2"), QString());
    EXPECT_EQ(w.text(), QStringLiteral("<F1>a\r\nb</F1>\r\n<F2></F2>\r\n"));
}

TEST(TaggedSettings, FileHasAByteOrderMarkAndReadsWithOrWithoutOne) {
    const QString text = QStringLiteral("<T>Привет ё</T>\r\n");
    const QByteArray bytes = encodeSettingsFile(text);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(decodeSettingsFile(bytes), text);
    // Cuts off the three bytes of the mark.
    EXPECT_EQ(decodeSettingsFile(bytes.mid(3)), text);
}

TEST(TaggedSettings, WriteAndReadBackAFileKeepingEveryCharacter) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.gproj"));
    QString text = QStringLiteral("<T>a\r\nб</T>\r\n");
    // Index 4 is just after "a". Standard UTF-8 has no form for half a surrogate pair, so a plain
    // conversion would lose it.
    text.insert(4, QChar(0xD800)); // a lone surrogate survives the round trip
    ASSERT_TRUE(writeSettingsFile(path, text));
    const std::optional<QString> back = readSettingsFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, text);
    // Replacing an existing file.
    ASSERT_TRUE(writeSettingsFile(path, QStringLiteral("<T>2</T>\r\n")));
    // The new text is shorter than the old one, so any remains of the first write would show.
    EXPECT_EQ(readSettingsFile(path).value_or(QString()), QStringLiteral("<T>2</T>\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("p.gproj")}); // no temporary left
}

TEST(TaggedSettings, FailuresGiveTheSystemsDescription) {
    QTemporaryDir dir;
    QString error;
    // The folder "missing" does not exist, and the writer does not create it.
    EXPECT_FALSE(
        writeSettingsFile(dir.filePath(QStringLiteral("missing/p.gproj")), QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    // Emptied so that the next check cannot pass on the message of the failed write.
    error.clear();
    EXPECT_FALSE(readSettingsFile(dir.filePath(QStringLiteral("none.gproj")), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}
