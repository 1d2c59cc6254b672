#pragma once

#include "rules/extended_replace.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A temporary folder for rule files and a default rule engine at its start-up state.
class RuleFilesFixture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        gridora::rules::initRuleEngine();
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QString load(const QString& path) { return QStringLiteral("[LOADFROMFILE]:") + path; }

    QTemporaryDir dir;
};
