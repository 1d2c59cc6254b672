// The file tools writing into a folder another local user may write: a name something already bears (a
// file, a folder, a link, a dangling one) is passed over or the write fails with a message, and nothing is
// ever written through a link, whether the link stood there before the run or is put there while it runs.
#include "../app/xlsx_workbooks.h"
#include "app/csv_writer.h"
#include "files/csv_action_script.h"
#include "files/csv_compare.h"
#include "files/csv_merge.h"
#include "files/csv_slicer.h"
#include "files/csv_table_writer.h"
#include "files/result_names.h"
#include "files/table_split.h"
#include "files/xlsx_csv_converter.h"
#include "files_test_support.h"
#include "link_attacker.h"
#include "scripted_notifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace gridora;
using namespace gridora::files;

namespace {

// The shared folder and, apart from it, the victim's own folder with a file the links point at.
struct SharedFolder {
    FilesFolder root;
    QString shared;
    QString victim;
    QByteArray victimBytes = "export PATH=/usr/bin\n";

    SharedFolder() {
        QDir(root.folder()).mkpath("shared");
        QDir(root.folder()).mkpath("victim");
        shared = root.path("shared");
        victim = root.path("victim");
        QFile profile(victim + "/.profile");
        EXPECT_TRUE(profile.open(QIODevice::WriteOnly));
        profile.write(victimBytes);
    }
    QString at(const QString& name) const { return shared + '/' + name; }
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(at(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return at(name);
    }
    // A link at `name` in the shared folder to `target` in the victim's folder (which need not exist).
    void plant(const QString& name, const QString& target) const {
        ASSERT_EQ(::symlink(QFile::encodeName(victim + '/' + target).constData(),
                            QFile::encodeName(at(name)).constData()),
                  0);
    }
    // The victim's folder holds only its own file, unchanged.
    void expectVictimUntouched() const {
        EXPECT_EQ(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({".profile"}));
        EXPECT_EQ(FilesFolder::read(victim + "/.profile"), victimBytes);
    }
    bool isLink(const QString& name) const { return QFileInfo(at(name)).isSymLink(); }
};

QStringList fileNames(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths)
        names.append(QFileInfo(path).fileName());
    return names;
}

CsvSliceOutcome sliceInto(const QString& source, ScriptedNotifier& notifier, int rowsPerPiece = 1) {
    CsvSliceSettings s;
    s.path = source;
    s.rowsPerPiece = rowsPerPiece;
    app::NullProgress progress;
    return sliceCsvFile(s, progress, notifier);
}

app::Grid categoryGrid(int rows) {
    app::Grid grid(4, rows + 2);
    grid.setRowTexts(1, {"Раздел", "Товар"});
    for (int r = 0; r < rows; ++r)
        grid.setRowTexts(r + 2, {r % 2 ? "Cat" : "Dog", "item " + QString::number(r)});
    return grid;
}

} // namespace

TEST(SharedFolderWriters, SlicingPassesOverNamesTakenByLinksFilesAndFolders) {
    SharedFolder f;
    const QString source = f.write("products.csv", "h\r\n1\r\n2\r\n3\r\n");
    f.plant("products_Crafted_1.csv", ".profile");    // to the victim's own file
    f.plant("products_Crafted_2.csv", "planted.txt"); // dangling
    f.write("products_Crafted_4.csv", "someone else's");
    QDir(f.shared).mkdir("products_Crafted_5.csv");
    ScriptedNotifier notifier;
    const CsvSliceOutcome out = sliceInto(source, notifier);
    EXPECT_FALSE(out.failed);
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join('\n').toStdString();
    EXPECT_EQ(fileNames(out.pieces),
              QStringList({"products_Crafted_3.csv", "products_Crafted_6.csv", "products_Crafted_7.csv"}));
    EXPECT_EQ(FilesFolder::read(f.at("products_Crafted_7.csv")), "\xEF\xBB\xBFh\r\n3\r\n");
    EXPECT_EQ(FilesFolder::read(f.at("products_Crafted_4.csv")), "someone else's");
    EXPECT_TRUE(f.isLink("products_Crafted_1.csv") && f.isLink("products_Crafted_2.csv"));
    f.expectVictimUntouched();
}

TEST(SharedFolderWriters, ConvertingPassesOverADanglingLinkAtTheCsvName) {
    SharedFolder f;
    const QString workbook = f.at("book.xlsx");
    ASSERT_TRUE(QFile::copy(xlsx_workbooks::made(QStringLiteral("rich")), workbook));
    f.plant("book.csv", "planted.txt");
    f.plant("book_1.csv", ".profile");
    XlsxCsvSettings settings;
    ScriptedNotifier notifier;
    app::NullProgress progress;
    QString csv;
    EXPECT_EQ(convertWorkbookToCsv(workbook, settings, notifier, progress, csv), XlsxCsvOutcome::Written);
    EXPECT_EQ(csv, f.at("book_2.csv"));
    EXPECT_TRUE(FilesFolder::read(csv).startsWith("\xEF\xBB\xBF\"Имя\""));
    EXPECT_EQ(GETUnocuppiedCSVFNFromXLSXFN(workbook), f.at("book_3.csv"));
    f.expectVictimUntouched();
}

TEST(SharedFolderWriters, SplittingAndTidyingPassOverLinksAtCategoryNames) {
    for (const bool tidy : {false, true}) {
        SCOPED_TRACE(tidy ? "tidied" : "plain");
        SharedFolder f;
        f.plant("Cat_1.csv", ".profile");
        f.plant("Dog_1.csv", "planted.txt");
        TableSplitSettings settings;
        settings.maxRowsPerFile = 1;
        settings.deleteEmptyColumns = tidy;
        ScriptedNotifier notifier;
        app::NullProgress progress;
        const TableSplitOutcome out =
            splitTableIntoFiles(categoryGrid(4), f.shared, settings, {}, progress, notifier);
        EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join('\n').toStdString();
        EXPECT_EQ(fileNames(out.files), QStringList({"Dog_2.csv", "Cat_2.csv", "Dog_3.csv", "Cat_3.csv"}));
        EXPECT_EQ(FilesFolder::read(f.at("Cat_3.csv")),
                  "\xEF\xBB\xBF\"Раздел\";\"Товар\"\r\n\"Cat\";\"item 3\"\r\n");
        f.expectVictimUntouched();
    }
}

TEST(SharedFolderWriters, MergeAndComparisonResultsPassOverLinksAtTheirNames) {
    SharedFolder f;
    const QString main = f.write("main.csv", "sku;name\r\nA1;one\r\n");
    const QString more = f.write("more.csv", "sku;name\r\nB2;two\r\n");
    f.plant("main_Merged1.csv", ".profile");
    f.plant("main_Result1.csv", "planted.txt");
    app::NullProgress progress;
    ScriptedNotifier notifier;
    const app::CsvLoadParams load{3, ";", "\""};
    const CsvMergeOutcome merged =
        MergeCSVFiles2(main + "\r\n" + more, 1, load, f.root.folder(), progress, notifier);
    EXPECT_EQ(merged.resultPath, f.at("main_Merged2.csv"));
    const CsvCompareOutcome compared = CompareCSVFiles(main + "\r\n" + more, load, app::CsvSaveParams{},
                                                       "1-1", f.root.folder(), progress, notifier);
    EXPECT_EQ(compared.resultPath, f.at("main_Result2.csv"));
    EXPECT_TRUE(FilesFolder::read(compared.resultPath).contains("B2"))
        << notifier.texts().join('\n').toStdString();
    f.expectVictimUntouched();
}

TEST(SharedFolderWriters, MassProcessingRefusesALinkForItsResultOrItsResultFolder) {
    SharedFolder f;
    const QString source = f.write("goods.csv", "sku;name\r\nA1;one\r\n");
    MassProcessingSettings settings;
    settings.files = {source};
    settings.script.clear();
    QStringList log;
    app::NullProgress progress;
    // The Result folder is a link into the victim's folder.
    f.plant("Result", ".");
    MassProcessingOutcome out =
        runActionScript(settings, progress, [&](const QString& line) { log.append(line); });
    EXPECT_EQ(out.failedFiles, 1) << log.join('\n').toStdString();
    EXPECT_TRUE(out.results.isEmpty());
    f.expectVictimUntouched();
    // A real Result folder whose result name is a link to the victim's file.
    ASSERT_TRUE(QFile::remove(f.at("Result")));
    QDir(f.shared).mkdir("Result");
    f.plant("Result/goods.csv", ".profile");
    out = runActionScript(settings, progress, [&](const QString& line) { log.append(line); });
    EXPECT_EQ(out.failedFiles, 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log.last().contains("ссылка")) << log.last().toStdString();
    f.expectVictimUntouched();
    // The result of an earlier run, a file, is replaced.
    ASSERT_TRUE(QFile::remove(f.at("Result/goods.csv")));
    f.write("Result/goods.csv", "old");
    out = runActionScript(settings, progress, [&](const QString& line) { log.append(line); });
    EXPECT_EQ(out.results, QStringList({f.at("Result/goods.csv")}));
    EXPECT_TRUE(FilesFolder::read(f.at("Result/goods.csv")).contains("A1"));
}

// The user's own save over the user's own file replaces it in one step (a second name of the old file keeps
// the old bytes: the new ones went to a new file), and a link put at the name is refused, not followed.
TEST(SharedFolderWriters, ASaveOverTheUsersOwnFileReplacesItWholeAndRefusesALink) {
    SharedFolder f;
    const QString own = f.write("own.csv", "old");
    ASSERT_EQ(::link(QFile::encodeName(own).constData(), QFile::encodeName(f.at("old-name")).constData()), 0);
    ScriptedNotifier notifier;
    ASSERT_TRUE(saveCsvTable(tableOf({{"new"}}), own, ";", "\"", false, notifier));
    EXPECT_EQ(FilesFolder::read(own), "\"new\"");
    EXPECT_EQ(FilesFolder::read(f.at("old-name")), "old");
    f.plant("linked.csv", ".profile");
    EXPECT_FALSE(saveCsvTable(tableOf({{"new"}}), f.at("linked.csv"), ";", "\"", false, notifier));
    ASSERT_FALSE(notifier.texts().isEmpty());
    EXPECT_TRUE(notifier.texts().last().contains("ссылка")) << notifier.texts().last().toStdString();
    f.expectVictimUntouched();
}

// A folder the user reached through a link of their own is written as the folder it leads to.
TEST(SharedFolderWriters, AFolderReachedThroughALinkStillWorks) {
    SharedFolder f;
    f.write("products.csv", "h\r\n1\r\n2\r\n");
    const QString through = f.root.path("through");
    ASSERT_EQ(::symlink(QFile::encodeName(f.shared).constData(), QFile::encodeName(through).constData()), 0);
    ScriptedNotifier notifier;
    const CsvSliceOutcome out = sliceInto(through + "/products.csv", notifier);
    EXPECT_EQ(out.pieces,
              QStringList({through + "/products_Crafted_1.csv", through + "/products_Crafted_2.csv"}));
    EXPECT_EQ(FilesFolder::read(f.at("products_Crafted_2.csv")), "\xEF\xBB\xBFh\r\n2\r\n");
    app::NullProgress progress;
    const TableSplitOutcome split = splitTableIntoFiles(categoryGrid(2), through, {}, {}, progress, notifier);
    EXPECT_EQ(split.files, QStringList({through + "/Dog_1.csv", through + "/Cat_1.csv"}));
    EXPECT_TRUE(QFileInfo(f.at("Cat_1.csv")).isFile());
    EXPECT_TRUE(notifier.texts().isEmpty()) << notifier.texts().join('\n').toStdString();
}

// A second user keeps putting links (dangling ones and ones to the victim's file) at every name the run
// may take, while slicing, converting and splitting run: nothing is written into the victim's folder, and
// every file written is a regular file of the shared folder under a name of its own.
TEST(SharedFolderWriters, LinksPutAtTheNamesWhileTheToolsRunLeadNothingOutside) {
    if (!LinkAttacker::available())
        GTEST_SKIP() << "no atomic exchange of names here";
    SharedFolder f;
    QByteArray rows = "h\r\n";
    for (int r = 0; r < 60; ++r)
        rows += QByteArray::number(r) + "\r\n";
    const QString source = f.write("products.csv", rows);
    const QString workbook = f.at("book.xlsx");
    ASSERT_TRUE(QFile::copy(xlsx_workbooks::made(QStringLiteral("rich")), workbook));
    LinkAttacker::Targets targets;
    for (int n = 1; n <= 80; ++n) {
        targets.names << f.at("products_Crafted_" + QString::number(n) + ".csv")
                      << f.at("Cat_" + QString::number(n) + ".csv")
                      << f.at("Dog_" + QString::number(n) + ".csv");
        targets.names << f.at("book" + (n == 1 ? QString() : '_' + QString::number(n - 1)) + ".csv");
    }
    QStringList written;
    ScriptedNotifier notifier;
    {
        LinkAttacker attacker(targets, f.victim);
        for (int round = 0; round < 3; ++round) {
            written += sliceInto(source, notifier, 3).pieces;
            app::NullProgress progress;
            QString csv;
            if (convertWorkbookToCsv(workbook, {}, notifier, progress, csv) == XlsxCsvOutcome::Written)
                written << csv;
            TableSplitSettings settings;
            settings.maxRowsPerFile = 2;
            written += splitTableIntoFiles(categoryGrid(8), f.shared, settings, {}, progress, notifier).files;
        }
        attacker.stop();
        EXPECT_GT(attacker.links(), 0);
        EXPECT_EQ(attacker.seenOutside(), QStringList({".profile"}));
    }
    f.expectVictimUntouched();
    EXPECT_FALSE(written.isEmpty());
    EXPECT_EQ(written.size(), QSet<QString>(written.begin(), written.end()).size());
    for (const QString& path : written) {
        const QFileInfo info(path);
        EXPECT_TRUE(info.isFile() && !info.isSymLink()) << path.toStdString();
    }
    // A run may have met no free name only with a message of its own.
    for (const QString& text : notifier.texts())
        EXPECT_TRUE(text.contains("не записан")) << text.toStdString();
}
