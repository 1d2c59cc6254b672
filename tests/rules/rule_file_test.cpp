/*
 * Covers rule lines that name a file: the lines of the file take the place of the marker line, and
 * the file's content stays in the default engine's cache. The fixture starts each test from a
 * fresh engine state, so the cache counts are exact. The last argument of extendedreplace()
 * empties that cache before the rules are read.
 */
#include "rules/extended_replace.h"
#include "rules/rule_file_cache.h"

#include "rule_case.h"
#include "rule_files_fixture.h"

#include <gtest/gtest.h>

using namespace gridora::rules;

namespace {

class RuleFiles : public RuleFilesFixture {};

TEST_F(RuleFiles, LinesOfTheFileRunInPlaceOfTheMarkerLine) {
    const QString path = write("a.txt", "a|b\nb|c\r\n");
    // The result depends on the place of the file's lines: "x" becomes "a", the file turns it into
    // "b" and then "c", and only then can the last line give "d".
    const QString rules = QStringLiteral("x|a\r\n") + load(path) + QStringLiteral("\r\nc|d");
    EXPECT_EQ(extendedreplace(QStringLiteral("x"), rules, true, false, false), QStringLiteral("d"));
    EXPECT_EQ(srFileCACHECount(), 1);
}

TEST_F(RuleFiles, NameIsTrimmedAndUtf8IsRead) {
    // The file starts with a UTF-8 byte order mark; were it kept, it would become part of the
    // first search text and "ёж" would not be found.
    const QString path = write("ru.txt", "\xEF\xBB\xBF"
                                         "ёж|ok");
    EXPECT_EQ(extendedreplace(QStringLiteral("ёж"), QStringLiteral("[LOADFROMFILE]:  ") + path + "  ", true,
                              false, false),
              QStringLiteral("ok"));
}

TEST_F(RuleFiles, MissingFileDropsItsLineOnly) {
    const QString rules = load(dir.filePath("missing.txt")) + QStringLiteral("\r\na|b\r\n") +
                          load(QStringLiteral("C:\\rules\\missing.txt"));
    EXPECT_EQ(extendedreplace(QStringLiteral("a"), rules, true, false, false), QStringLiteral("b"));
    // A file that could not be read leaves no entry in the cache.
    EXPECT_EQ(srFileCACHECount(), 0);
}

TEST_F(RuleFiles, EmptyNameDropsTheLine) {
    EXPECT_EQ(extendedreplace(QStringLiteral("a"), crlf("[LOADFROMFILE]:  \na|b"), true, false, false),
              QStringLiteral("b"));
}

TEST_F(RuleFiles, CacheKeepsTheFirstReadUntilReset) {
    const QString path = write("r.txt", "a|1");
    // Both markers name one path, so the count is 1; the first already replaces every "a" and the
    // second finds nothing.
    const QString rules = load(path) + QStringLiteral("\r\n") + load(path);
    EXPECT_EQ(extendedreplace(QStringLiteral("aa"), rules, true, false, false), QStringLiteral("11"));
    EXPECT_EQ(srFileCACHECount(), 1);

    write("r.txt", "a|2");
    EXPECT_EQ(extendedreplace(QStringLiteral("a"), rules, true, false, false), QStringLiteral("1"));
    EXPECT_EQ(extendedreplace(QStringLiteral("a"), rules, true, false, true), QStringLiteral("2"));
    {
        // The reset is called with SRSection() held, and the lock ends with the block, before the
        // count is read.
        std::lock_guard lock(SRSection());
        MakeResetSRFileCACHEPROc();
    }
    EXPECT_EQ(srFileCACHECount(), 0);
}

TEST_F(RuleFiles, PathsDifferingInCaseAreDifferentFiles) {
    const QString lower = write("case.txt", "a|lower");
    // Needs a file system that tells the two names apart; elsewhere this write would replace the
    // first file.
    const QString upper = write("CASE.txt", "a|upper");
    EXPECT_EQ(extendedreplace(QStringLiteral("a"), load(lower), true, false, false), QStringLiteral("lower"));
    EXPECT_EQ(extendedreplace(QStringLiteral("a"), load(upper), true, false, false), QStringLiteral("upper"));
    EXPECT_EQ(srFileCACHECount(), 2);
}

TEST_F(RuleFiles, LinesFromAFileAreNotExpandedAgain) {
    const QString inner = write("inner.txt", "a|inner");
    // The marker for the inner file stands inside the outer one and is not followed, so "a" stays.
    // If it were, "ab" would give "innerouter".
    const QString outer = write("outer.txt", (load(inner) + QStringLiteral("\nb|outer")).toUtf8());
    EXPECT_EQ(extendedreplace(QStringLiteral("ab"), load(outer), true, false, false),
              QStringLiteral("aouter"));
}

TEST_F(RuleFiles, ClearSpacesInAFileCounts) {
    const QString path = write("c.txt", "[CLEARSPACES]");
    EXPECT_EQ(extendedreplace(QStringLiteral("  a  "), load(path), true, false, false), QStringLiteral("a"));
}

} // namespace

namespace {

TEST_F(RuleFiles, ResetEmptiesTheCacheAlsoForRulesWithoutFiles) {
    const QString path = write("k.txt", "a|1");
    extendedreplace(QStringLiteral("a"), load(path), true, false, false);
    ASSERT_EQ(srFileCACHECount(), 1);
    // These rules name no file, yet the reset flag still empties the cache filled above.
    EXPECT_EQ(extendedreplace(QStringLiteral("a"), QStringLiteral("a|2"), true, false, true),
              QStringLiteral("2"));
    EXPECT_EQ(srFileCACHECount(), 0);
}

} // namespace
