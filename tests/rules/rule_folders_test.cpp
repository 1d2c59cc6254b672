#include "rules/extended_replace.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using gridora::rules::extendedreplace;

namespace {

// Reads a case file as UTF-8 with every line break as CR LF and without its final line break.
QString readCaseFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(path);
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

// Every folder of tests/data/rules holds input.txt, rules.txt and expected.txt.
TEST(RuleFolders, EveryCaseGivesItsExpectedText) {
    const QDir root(QStringLiteral(GRIDORA_RULES_DATA_DIR));
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_FALSE(cases.isEmpty());
    for (const QString& name : cases) {
        const QDir dir(root.filePath(name));
        const QString input = readCaseFile(dir.filePath(QStringLiteral("input.txt")));
        const QString rules = readCaseFile(dir.filePath(QStringLiteral("rules.txt")));
        const QString expected = readCaseFile(dir.filePath(QStringLiteral("expected.txt")));
        EXPECT_EQ(extendedreplace(input, rules, true, false, true), expected)
            << "case " << name.toStdString();
    }
}

} // namespace
