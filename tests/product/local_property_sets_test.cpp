/*
 * Checks how named sets of text are packed into one string and back, kept in a .pdbf file, and
 * edited through a model that has a current set. In the string, {NAME} stands between a set's name
 * and its text, and [NEXT_ITEM] between sets. The file tests work in a temporary folder and
 * compare raw bytes as well as the sets read back. The model test is one long sequence, so later
 * expectations depend on the edits before them.
 */
#include "product/local_property_sets.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora::product;

namespace {
using Sets = QList<LocalPropertySet>;
// The fallback set: reading gives it when the text holds no {NAME}, and the model holds it at the
// start and after its only set is removed.
const LocalPropertySet kUnnamed{QStringLiteral("Unnamed"), {}};
} // namespace

TEST(LocalPropertySets, SetsStringIsReadByItsMarkers) {
    struct Case {
        const char* text;
        Sets expected;
    };
    // Names are trimmed and only the first {NAME} of a piece splits it. A blank name, a piece
    // without a marker and an empty piece yield no set, so of the "lost" row only C remains. Equal
    // names stay separate sets.
    const QList<Case> cases = {
        {"", {kUnnamed}},
        {"Красный|red\r\nСиний", {kUnnamed}}, // a plain dictionary has no "{NAME}"
        {"Цвета{NAME}Красный|red", {{"Цвета", "Красный|red"}}},
        {" A {NAME}\r\n\r\nx\r\n\r\n[NEXT_ITEM]B{NAME}y[NEXT_ITEM]", {{"A", "x"}, {"B", "y"}}},
        {"  {NAME}lost[NEXT_ITEM]no marker[NEXT_ITEM][NEXT_ITEM]C{NAME}z", {{"C", "z"}}},
        {"A{NAME}1[NEXT_ITEM]A{NAME}2", {{"A", "1"}, {"A", "2"}}},
        {"A{NAME}x{NAME}y", {{"A", "x{NAME}y"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadLocalSetsArrayFromStr(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(LocalPropertySets, WritingLeavesOutBlankNamesAndRoundTrips) {
    // The blank-named set is dropped together with its text, while B's outer line breaks are still
    // written out.
    const Sets sets = {{" A ", "x\r\ny"}, {"  ", "lost"}, {"B", "\r\nz\r\n"}};
    const QString s = SaveLocalSetArrayToStr(sets);
    EXPECT_EQ(s, QStringLiteral("A{NAME}x\r\ny[NEXT_ITEM]B{NAME}\r\nz\r\n"));
    // Blank lines at the ends of a text disappear on reading.
    EXPECT_EQ(LoadLocalSetsArrayFromStr(s), (Sets{{"A", "x\r\ny"}, {"B", "z"}}));
    EXPECT_EQ(SaveLocalSetArrayToStr({}), QString());
}

TEST(LocalPropertySets, PdbfFileHasBomAndCrLfAndRoundTrips) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("base.pdbf"));
    const Sets sets = {{"Цвета", "Красный|red\nСиний|blue"}, {"Размеры", "XL|extra large"}};
    QString error;
    ASSERT_TRUE(savePdbfFile(path, sets, error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The same QFile is opened again below for writing, and opening fails on a file that is still
    // open.
    f.close();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("extra large\r\n"));
    // Saving turned the lone LF into CR LF, so "red" is no longer followed directly by LF and the
    // Cyrillic letter.
    EXPECT_FALSE(bytes.contains("red\nС"));
    Sets read;
    ASSERT_TRUE(loadPdbfFile(path, read, error));
    EXPECT_EQ(read, (Sets{{"Цвета", "Красный|red\r\nСиний|blue"}, {"Размеры", "XL|extra large"}}));

    // Without the byte-order mark and with lone LFs the file reads the same.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The name starts at the very first byte here, so skipping three bytes unconditionally would
    // damage it.
    f.write(QStringLiteral("Цвета{NAME}Красный|red\nСиний|blue\n").toUtf8());
    f.close();
    ASSERT_TRUE(loadPdbfFile(path, read, error));
    EXPECT_EQ(read, (Sets{{"Цвета", "Красный|red\r\nСиний|blue"}}));
}

TEST(LocalPropertySets, FailedFileOperationsKeepTheSets) {
    QTemporaryDir dir;
    Sets sets = {{"A", "x"}};
    QString error;
    EXPECT_FALSE(loadPdbfFile(dir.filePath(QStringLiteral("missing.pdbf")), sets, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(sets, (Sets{{"A", "x"}}));
    // Without clearing, the message of the failed load would satisfy the next check on its own.
    error.clear();
    EXPECT_FALSE(savePdbfFile(dir.filePath(QStringLiteral("no/such/folder/base.pdbf")), sets, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(LocalPropertySets, ModelAlwaysHasACurrentSet) {
    LocalPropertySets model;
    EXPECT_EQ(model.sets(), Sets{kUnnamed}); // present from the start: storing text never fails
    EXPECT_TRUE(model.SetValueToLocalSetArray(model.currentIndex(), QStringLiteral("typed")));
    EXPECT_EQ(model.ADDNewLocalSetArray(), 1);
    // A name of spaces only is accepted but stored as "Unnamed".
    EXPECT_TRUE(model.SetNameToLocalSetArray(1, QStringLiteral("   ")));
    EXPECT_EQ(model.sets().at(1).name, QStringLiteral("Unnamed"));
    EXPECT_TRUE(model.SetNameToLocalSetArray(1, QStringLiteral(" Размеры ")));
    EXPECT_EQ(model.names(), (QStringList{"Unnamed", "Размеры"}));
    // Two sets exist, so only indexes 0 and 1 are valid.
    EXPECT_FALSE(model.SetNameToLocalSetArray(2, QStringLiteral("x")));
    EXPECT_FALSE(model.SetValueToLocalSetArray(-1, QStringLiteral("x")));
    EXPECT_EQ(model.ApplyLocalSetsArrayToGUI(7), 0);

    model.loadFromString(QStringLiteral("A{NAME}1[NEXT_ITEM]B{NAME}2[NEXT_ITEM]C{NAME}3"));
    model.DeleteCurrentLocalSetArray(); // set 0 of three: the former set 1 is now set 0
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_EQ(model.current().name, QStringLiteral("B"));
    // B and C remain. Deleting C at index 1 leaves no set there, so the current index falls back
    // to 0.
    model.ApplyLocalSetsArrayToGUI(1);
    model.DeleteCurrentLocalSetArray();
    EXPECT_EQ(model.currentIndex(), 0);
    model.DeleteCurrentLocalSetArray();
    EXPECT_EQ(model.sets(), Sets{kUnnamed}); // removing the only set leaves an empty one
}
