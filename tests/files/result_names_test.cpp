#include "files/result_names.h"
#include "files_test_support.h"

#include <QDir>

using namespace gridora::files;

TEST(ResultNames, FirstFreeNameBesideTheMainFile) {
    FilesFolder folder;
    const QString main = folder.path("price.v2.csv");
    EXPECT_EQ(GETUnoccupiedFNForCSVResult(main, "/unused"), folder.path("price.v2_Result1.csv"));
    folder.write("price.v2_Result1.csv", "");
    EXPECT_EQ(GETUnoccupiedFNForCSVResult(main, "/unused"), folder.path("price.v2_Result2.csv"));
    EXPECT_EQ(GETUnoccupiedFNForCSVMerging(main, "/unused"), folder.path("price.v2_Merged1.csv"));
    // A missing folder is created; an empty base name becomes CSVFile.
    EXPECT_EQ(GETUnoccupiedFNForCSVResult(folder.path("new/.csv"), "/unused"),
              folder.path("new/CSVFile_Result1.csv"));
    EXPECT_TRUE(QFileInfo(folder.path("new")).isDir());
    // Without a folder: the folder Content of the program's folder.
    EXPECT_EQ(GETUnoccupiedFNForCSVResult("bare.csv", folder.folder()),
              folder.folder() + "/Content/bare_Result1.csv");
}

TEST(ResultNames, CsvNameBesideAWorkbook) {
    FilesFolder folder;
    EXPECT_EQ(GETUnocuppiedCSVFNFromXLSXFN(folder.path("book.xlsx")), folder.path("book.csv"));
    folder.write("book.csv", "");
    folder.write("book_1.csv", "");
    EXPECT_EQ(GETUnocuppiedCSVFNFromXLSXFN(" " + folder.path("book.xlsx") + " "), folder.path("book_2.csv"));
    // a bare file name loses its extension as a path does; a dot in a folder's name is no extension
    EXPECT_EQ(GETUnocuppiedCSVFNFromXLSXFN("gridora_bare_name_test.xlsx"), "gridora_bare_name_test.csv");
    EXPECT_EQ(GETUnocuppiedCSVFNFromXLSXFN(folder.path("a.d/book")), folder.path("a.d/book.csv"));
}
