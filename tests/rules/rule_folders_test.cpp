#include "rules/extended_replace.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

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

QDir casesRoot() {
    return QDir(QStringLiteral(GRIDORA_RULES_DATA_DIR));
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const QString& name : casesRoot().entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

// A test name from a folder name: letters, digits and "_" only.
std::string testName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Every folder of tests/data/rules holds input.txt, rules.txt and expected.txt; each is a test of its own.
class RuleFolder : public testing::TestWithParam<std::string> {};

TEST_P(RuleFolder, GivesItsExpectedText) {
    const QDir dir(casesRoot().filePath(QString::fromStdString(GetParam())));
    const QString input = readCaseFile(dir.filePath(QStringLiteral("input.txt")));
    const QString rules = readCaseFile(dir.filePath(QStringLiteral("rules.txt")));
    const QString expected = readCaseFile(dir.filePath(QStringLiteral("expected.txt")));
    EXPECT_EQ(extendedreplace(input, rules, true, false, true), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RuleFolder, testing::ValuesIn(caseNames()), testName);

TEST(RuleFolders, TheFolderOfCasesIsFound) {
    EXPECT_FALSE(caseNames().empty()) << GRIDORA_RULES_DATA_DIR;
}

} // namespace
