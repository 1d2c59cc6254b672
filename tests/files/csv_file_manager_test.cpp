/*
 * Checks the CSV file list, its sort orders, the marks on files and the naming of saves. Tests
 * that need a disk write real files through a FilesFolder, while the others call the functions on
 * plain values. Listings are cut down to their names, so an order can be compared as a list of
 * strings. No state passes between tests, but inside one the clicks and marks build on each other,
 * so moving a step changes what later lines expect.
 */
#include "files/csv_file_manager.h"
#include "files_test_support.h"

#include <QDateTime>
#include <QDir>

using namespace gridora::files;

namespace {

// A failed ASSERT returns from this helper only, which is why it must return void: the failure is
// recorded, but the calling test runs on.
void setTime(const QString& path, const QDateTime& when) {
    QFile f(path);
    // ReadWrite keeps the contents. WriteOnly alone would truncate the file and spoil the sizes
    // that the size orders compare.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

QStringList names(const QList<CsvFileEntry>& entries) {
    QStringList out;
    for (const CsvFileEntry& e : entries)
        out.append(e.name);
    return out;
}

} // namespace

TEST(CsvFileManager, SixOrders) {
    FilesFolder folder;
    const QDateTime t0 = QDateTime::currentDateTime().addDays(-1);
    // Written as b, A, c, so the order of creation matches none of the expected lists.
    setTime(folder.write("b.csv", QByteArray(1001, 'x')), t0.addSecs(60));
    setTime(folder.write("A.csv", QByteArray(1, 'x')), t0);
    setTime(folder.write("c.CSV", QByteArray(5000, 'x')), t0.addSecs(120));
    folder.write("note.txt", "not listed");
    // A folder is left out even when its name ends in .csv.
    QDir(folder.folder()).mkdir("dir.csv");
    struct Case {
        CsvListOrder order;
        QStringList names;
    };
    const QList<Case> cases = {
        {CsvListOrder::NameAscending, {"A.csv", "b.csv", "c.CSV"}},
        {CsvListOrder::NameDescending, {"c.CSV", "b.csv", "A.csv"}},
        {CsvListOrder::NewestFirst, {"c.CSV", "b.csv", "A.csv"}},
        {CsvListOrder::OldestFirst, {"A.csv", "b.csv", "c.CSV"}},
        {CsvListOrder::LargestFirst, {"c.CSV", "b.csv", "A.csv"}},
        {CsvListOrder::SmallestFirst, {"A.csv", "b.csv", "c.CSV"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(loadCSVSFromDirectory(folder.folder(), c.order)), c.names) << int(c.order);
    EXPECT_TRUE(loadCSVSFromDirectory(folder.path("missing"), CsvListOrder::NameAscending).isEmpty());
}

TEST(CsvFileManager, SizesInKilobytesRoundedUpIn64Bits) {
    // A kilobyte is 1000 bytes here, so 1001 bytes give 2. The last case is 5368709120 bytes, or
    // 5368709.12 rounded up; the cast comes before the shift because the value does not fit in 32
    // bits.
    const QList<QPair<qint64, qint64>> sizes = {
        {0, 0}, {1, 1}, {1000, 1}, {1001, 2}, {qint64(5) << 30, 5368710}};
    for (const auto& [bytes, kb] : sizes) {
        CsvFileEntry e;
        e.bytes = bytes;
        EXPECT_EQ(e.kilobytes(), kb) << bytes;
    }
}

TEST(CsvFileManager, HeaderClicksSwitchOrders) {
    CsvListOrder o = CsvListOrder::NameAscending;
    o = orderAfterHeaderClick(o, 2);
    EXPECT_EQ(o, CsvListOrder::NewestFirst);
    o = orderAfterHeaderClick(o, 2);
    EXPECT_EQ(o, CsvListOrder::OldestFirst);
    o = orderAfterHeaderClick(o, 1);
    EXPECT_EQ(o, CsvListOrder::NameAscending);
    // The result is not stored, so o stays at NameAscending.
    EXPECT_EQ(orderAfterHeaderClick(o, 1), CsvListOrder::NameDescending);
    EXPECT_EQ(orderAfterHeaderClick(CsvListOrder::LargestFirst, 3), CsvListOrder::SmallestFirst);
    EXPECT_EQ(orderAfterHeaderClick(CsvListOrder::SmallestFirst, 3), CsvListOrder::LargestFirst);
    // Column 0 has no order of its own and leaves the current one.
    EXPECT_EQ(orderAfterHeaderClick(CsvListOrder::SmallestFirst, 0), CsvListOrder::SmallestFirst);
    // A number outside the known orders falls back to NameAscending.
    EXPECT_EQ(csvListOrderFromInt(9), CsvListOrder::NameAscending);
}

TEST(CsvFileManager, MarksFollowPathsIgnoringCaseAndDoubledSeparators) {
    CheckedCsvFiles marks;
    // Trimmed, lowercased and with the doubled slash collapsed, this becomes the path added next,
    // so the two make one mark.
    marks.ADDItemToCheckedCSVFilesList(" /Data//Shop/Price.CSV ");
    marks.ADDItemToCheckedCSVFilesList("/data/shop/price.csv");
    EXPECT_EQ(marks.lines(), QStringList{"/data/shop/price.csv"});
    EXPECT_TRUE(marks.isMarked("/DATA/shop/PRICE.csv"));
    EXPECT_EQ(PrepareItemToCheckedCSVFilesList("C:\\\\A\\\\b.csv"), "c:\\a\\b.csv");
    marks.ADDItemToCheckedCSVFilesList("  ");
    EXPECT_EQ(marks.size(), 1);

    // The first selected file decides.
    marks.toggleMarks({"/data/shop/price.csv", "/data/other.csv"});
    // price.csv was marked, so the whole selection loses its marks, although other.csv had none.
    EXPECT_EQ(marks.size(), 0);
    marks.toggleMarks({"/data/other.csv", "/data/shop/price.csv"});
    EXPECT_EQ(marks.lines(), (QStringList{"/data/other.csv", "/data/shop/price.csv"}));
    marks.toggleMarks({"/data/other.csv"});
    EXPECT_EQ(marks.lines(), QStringList{"/data/shop/price.csv"});

    // The flags start out wrong both ways, since applyMarks must clear a stale mark as well as set
    // a missing one.
    QList<CsvFileEntry> entries = {{"price.csv", "/Data/Shop/price.csv", {}, 0, false},
                                   {"x.csv", "/data/x.csv", {}, 0, true}};
    marks.applyMarks(entries);
    EXPECT_TRUE(entries[0].marked);
    EXPECT_FALSE(entries[1].marked);

    // Lines from a project file are taken as stored, sorted and without duplicates.
    marks.LoadCSVFilesListFromStr("/z.csv\r\n  \r\n /a.csv \n/A.csv\n");
    // Loading replaces the earlier mark on price.csv. Blank lines are dropped, and /A.csv falls
    // together with /a.csv.
    EXPECT_EQ(marks.lines(), (QStringList{"/a.csv", "/z.csv"}));
}

TEST(CsvFileManager, SaveNames) {
    EXPECT_EQ(saveNameForTab(""), "Unnamed.csv");
    EXPECT_EQ(saveNameForTab("/a/b/Прайс.csv"), "Прайс.csv");
    EXPECT_EQ(typedSavePath("/shop", " price "), "/shop/price.csv");
    // A name with .csv anywhere in it, in any letter case, gets no extension added.
    EXPECT_EQ(typedSavePath("/shop", "price.CSV.old"), "/shop/price.CSV.old");
    // Only the typed name decides about the extension, not a folder that happens to contain ".csv".
    EXPECT_EQ(typedSavePath("/data.csv", "price"), "/data.csv/price.csv");
    EXPECT_EQ(typedSavePath("/shop", "  "), "");
    // The typed name is compared as it would be saved: trimmed, with .csv added and case ignored.
    EXPECT_TRUE(saveNameTaken(" PRICE ", {"a.csv", "price.csv"}));
    EXPECT_TRUE(saveNameTaken("Price.csv", {"price.CSV"}));
    EXPECT_FALSE(saveNameTaken("pri", {"price.csv"}));
}

TEST(CsvFileManager, SearchByName) {
    const QStringList list = {"Прайс.csv", "price.csv", "other.csv"};
    // The result holds positions in the list, not names.
    EXPECT_EQ(searchFileNames(list, " PRI "), (QList<int>{1}));
    EXPECT_EQ(searchFileNames(list, "прайс"), (QList<int>{0}));
    EXPECT_EQ(searchFileNames(list, ".csv"), (QList<int>{0, 1, 2}));
    EXPECT_TRUE(searchFileNames(list, "  ").isEmpty());
}

TEST(CsvFileManager, TiesKeepTheFolderOrderOneWayAndReverseItTheOther) {
    FilesFolder folder;
    const QDateTime when = QDateTime::currentDateTime().addDays(-2);
    // Equal contents and one shared time make every pair a tie in both size and date.
    for (const char* name : {"x.csv", "y.csv", "z.csv", "w.csv"})
        setTime(folder.write(name, "same"), when);
    QStringList found = names(loadCSVSFromDirectory(folder.folder(), CsvListOrder::LargestFirst));
    QStringList reversed = names(loadCSVSFromDirectory(folder.folder(), CsvListOrder::SmallestFirst));
    // A stable sort with only its comparison flipped would give the same list both ways and fail
    // here.
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(found, reversed);
    found = names(loadCSVSFromDirectory(folder.folder(), CsvListOrder::NewestFirst));
    reversed = names(loadCSVSFromDirectory(folder.folder(), CsvListOrder::OldestFirst));
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(found, reversed);
}

// "Сохранить" replaces a file of the typed name once confirmed, but never writes through a link (a dangling
// one too) or into a folder that bears the name.
TEST(CsvFileManager, ATypedSaveRefusesALinkOrAFolderAtTheName) {
    FilesFolder folder;
    folder.write("own.csv", "x");
    QDir(folder.folder()).mkdir("folder.csv");
    // The target does not exist, so an existence check that follows links would report the name as
    // free.
    ASSERT_TRUE(QFile::link(folder.path("gone/target.csv"), folder.path("dangling.csv")));
    ASSERT_TRUE(QFile::link(folder.path("own.csv"), folder.path("linked.csv")));
    // An empty text means the save may go ahead.
    EXPECT_TRUE(typedSaveRefusal(folder.path("free.csv")).isEmpty());
    EXPECT_TRUE(typedSaveRefusal(folder.path("own.csv")).isEmpty());
    for (const char* name : {"folder.csv", "dangling.csv", "linked.csv"})
        EXPECT_TRUE(typedSaveRefusal(folder.path(name)).contains("ссылка")) << name;
}
