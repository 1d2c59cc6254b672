#pragma once

#include "web/characteristics_autofill.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// A saved product page of tests/data/characteristics.
inline QString characteristicsFixture(const QString& name) {
    QFile file(QStringLiteral(GRIDORA_TEST_DATA_DIR "/characteristics/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// Sites bound to the six site rules as a user binds them in the autofill settings.
inline gridora::web::SiteRuleHosts boundSiteRuleHosts() {
    gridora::web::SiteRuleHosts hosts;
    const char* bound[] = {"market-one.test",   "market-two.test",
                           "market-three.test", "shop-four.test, m.shop-four.test",
                           "shop-five.test",    "shop-six.test"};
    for (int rule = 1; rule <= gridora::web::kSiteRuleCount; ++rule)
        hosts.setText(rule, QString::fromLatin1(bound[rule - 1]));
    return hosts;
}
