// The rule calls the web tools make: the attribute list taken from a shop's admin page (two passes, the
// second strips the tags) and the image address cut from a picker's link.
#include "rules/extended_replace.h"
#include "rules/main_content.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

TEST(WebToolRules, AttributeRowsOfAnAdminTable) {
    const QString page = QStringLiteral("<table><tr class=\"ant-table-row r1\"><td><a "
                                        "href=\"/attr/1\">x</a></td><td>Цвет</td><td>a</td><td>b</td>"
                                        "<td>красный</td></tr><tr class=\"ant-table-row r2\"><td><a "
                                        "href=\"/attr/2\">y</a></td><td>Размер</td>"
                                        "<td>a</td><td>b</td><td>XL</td></tr></table>");
    const QString rows = extendedreplace(
        page,
        QStringLiteral(
            "<tr class=\"ant-table-row{skip}href=\"{skip}\"{skip}</td>{get}</td>|{skip(2)}[SEP]{multiget}"),
        false, false, false);
    EXPECT_EQ(extendedreplace(rows, QStringLiteral("<{skip}>|"), false, false, false),
              QStringLiteral("/attr/1[SEP]Цвет\r\n/attr/2[SEP]Размер"));
}

TEST(WebToolRules, ImageAddressOfAPickerLink) {
    EXPECT_EQ(GETMainContentForExtendedReplaceFunction(
                  QStringLiteral("[GETHTML]:[0]&img_url=|||[0]&"),
                  QStringLiteral("/imgres?a=1&img_url=https://s.ru/a.jpg&w=2")),
              QStringLiteral("https://s.ru/a.jpg"));
}
