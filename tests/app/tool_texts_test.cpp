#include "app/tool_texts.h"

#include <gtest/gtest.h>

using namespace gridora::app;

TEST(ToolTexts, AddressesAndLocalPaths) {
    EXPECT_TRUE(IsURL("  HTTPS://shop.ru/a"));
    EXPECT_TRUE(IsURL("http://x"));
    EXPECT_FALSE(IsURL("ftp://x"));
    EXPECT_FALSE(IsURL("www.http://x"));

    struct Case {
        const char* text;
        bool image;
    };
    const Case images[] = {
        {"https://x.ru/a.JPG", true},       {"https://x.ru/a.jpg?w=100", true},
        {"https://x.ru/a.jpeg", true},      {"https://x.ru/a.webp#f", true},
        {"https://x.ru/a.jpgx.png", false}, {"https://x.ru/a.pngs", false},
        {"https://x.ru/a.gif", false},      {"/local/a.jpg", false},
        {"https://x.ru/a.png1", true},
    };
    for (const Case& c : images)
        EXPECT_EQ(IsIMGURL(QString::fromUtf8(c.text)), c.image) << c.text;

    EXPECT_TRUE(IsAbsoluteLocalFile(" C:\\a.csv"));
    EXPECT_FALSE(IsAbsoluteLocalFile("C:\\a"));
    EXPECT_FALSE(IsAbsoluteLocalFile("a.csv"));
    EXPECT_FALSE(IsAbsoluteLocalFile("1:\\abc"));
#ifndef Q_OS_WIN
    EXPECT_TRUE(IsAbsoluteLocalFile("/home/a.csv"));
    EXPECT_EQ(MakeLocalFolderPrefix(" /data\\img "), "/data/img/");
    EXPECT_EQ(MakeLocalFolderPrefix("/data/"), "/data/");
#endif
    EXPECT_EQ(MakeLocalFolderPrefix("  "), "");
}

TEST(ToolTexts, ListSearchesAndSplits) {
    const QStringList items = {"Чайник Bosch", "Утюг Philips", "чайник белый"};
    EXPECT_EQ(SearchToLB(items, " ЧАЙ "), (QList<int>{0, 2}));
    EXPECT_TRUE(SearchToLB(items, " ").isEmpty());
    EXPECT_EQ(itemsSharingAWord("ЧАЙНИК-2000", items), (QList<int>{0, 2}));
    EXPECT_TRUE(itemsSharingAWord("123", items).isEmpty());

    QStringList lines;
    EXPECT_EQ(GetFirstAndSplitToLB(" a; b ,; ;c", ";", lines), "a");
    // Trimmed first, then the final "," cut.
    EXPECT_EQ(lines, (QStringList{"a", "b ", "c"}));
    EXPECT_EQ(GetFirstAndSplitToLB("x{y}z", " {br} ", lines), "x{y}z");
    EXPECT_EQ(GetFirstAndSplitToLB("one\r\ntwo", "{br}", lines), "one");
    EXPECT_EQ(lines, (QStringList{"one", "two"}));
    EXPECT_EQ(GetFirstAndSplitToLB("  text  ", "", lines), "text");
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(GetFirstAndSplitToLB("a b", " ", lines), "a");

    EXPECT_EQ(DeleteEntryByIndex(" a ; ;b;c", 1, ";"), "a,c");
    EXPECT_EQ(DeleteEntryByIndex("a;b", 2, ";"), "a;b");
    EXPECT_EQ(DeleteEntryByIndex("a;b", -1, ";"), "a;b");
}
