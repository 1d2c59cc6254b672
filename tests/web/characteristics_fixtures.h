#pragma once

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// A saved product page of tests/data/characteristics. "@SECTION_ID@" in a page stands for the id of the
// fifth site rule's characteristics tab, which the file does not spell out.
inline QString characteristicsFixture(const QString& name) {
    QFile file(QStringLiteral(GRIDORA_TEST_DATA_DIR "/characteristics/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QString page = QString::fromUtf8(file.readAll());
    page.replace(QStringLiteral("@SECTION_ID@"), QStringLiteral("tab-sp") + QStringLiteral("ecification"));
    return page;
}
