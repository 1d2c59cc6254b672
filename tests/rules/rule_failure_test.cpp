/*
 * Makes the random source throw in the middle of a rule run and checks how far the failure
 * reaches. An ordinary exception costs only the rule line that raised it, while std::bad_alloc
 * leaves PreparedRules::run() and is turned into the unchanged input by extendedreplace().
 */
#include "rules/extended_replace.h"
#include "rules/prepared_rules.h"
#include "text/random_source.h"

#include "log_capture.h"
#include "scripted_random.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using gridora::rules::extendedreplace;
using gridora::rules::PreparedRules;
using gridora::text::ScopedSystemRandom;

namespace {

// Only the second line draws a random choice; the plain lines around it show whether the run went
// on.
const QString kRules = QStringLiteral("синий|blue\r\n"
                                      "красный|[RANDOMWORD]red|rot[/RANDOMWORD]\r\n"
                                      "платье|dress");

TEST(RuleFailure, AFailingLineIsLoggedAndAbandonedAndTheRunGoesOn) {
    FailingRandom failing([] { throw std::runtime_error("no random choice"); });
    // Declared after the source it installs, so it is destroyed first and the failing source is
    // never left installed once it is gone.
    ScopedSystemRandom scope(failing);
    LogCapture log;
    const QString result = PreparedRules::prepare(kRules).run(QStringLiteral("синий красный платье"), true);
    EXPECT_EQ(result, QStringLiteral("blue красный dress"));
    const QStringList warnings = log.warnings("gridora.rules");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("no random choice"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("rule line 2"))) << warnings[0].toStdString();
}

TEST(RuleFailure, RunningOutOfMemoryEndsThePreparedRunAndExtendedreplaceGivesTheTextBack) {
    FailingRandom failing([] { throw std::bad_alloc(); });
    ScopedSystemRandom scope(failing);
    const PreparedRules rules = PreparedRules::prepare(kRules);
    EXPECT_THROW(rules.run(QStringLiteral("красный"), true), std::bad_alloc);

    LogCapture log;
    // The first line would have made "blue" of "синий", yet the original word comes back: work
    // done before the failure is dropped.
    EXPECT_EQ(extendedreplace(QStringLiteral("синий красный"), kRules, true, false, false),
              QStringLiteral("синий красный"));
    ASSERT_EQ(log.warnings("gridora.rules").size(), 1);
    EXPECT_TRUE(log.warnings("gridora.rules")[0].contains(QStringLiteral("bad_alloc")));
}

TEST(RuleFailure, TheScopedSourceIsTheSystemSourceOnlyWhileItLives) {
    FailingRandom failing([] { throw std::runtime_error("no random choice"); });
    {
        ScopedSystemRandom scope(failing);
        EXPECT_EQ(&gridora::text::systemRandom(), &failing);
    }
    EXPECT_NE(&gridora::text::systemRandom(), &failing);
    // With a bound of 1 the only possible answer is 0, so the check holds for any draw.
    EXPECT_EQ(gridora::text::systemRandom().below(1), 0);
}

} // namespace
