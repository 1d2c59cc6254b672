/*
 * Checks that rule engines keep their state apart: each engine has its own rule-file cache,
 * pattern cache and step log, and a rule set from prepare() goes on using the engine that made it.
 * Free functions such as extendedreplace() act on RuleEngine::current(), which is the default
 * engine unless a RuleEngineScope names another. The last test runs one rule text on four threads
 * at once and compares every result with a single-threaded run.
 */
#include "rules/extended_replace.h"
#include "rules/prepared_rules.h"
#include "rules/regex.h"
#include "rules/rule_engine.h"

#include "rule_case.h"
#include "rule_files_fixture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace gridora::rules;

namespace {

class RuleEngines : public RuleFilesFixture {};

TEST_F(RuleEngines, AFreshEngineReadsARuleFileThatChangedOnDisk) {
    // load() gives only the marker line with the path, so the rule text stays the same while the
    // file behind it changes; a differing answer can come only from an engine's cache.
    const QString rules = load(write("r.txt", "a|1"));
    const RuleEngine first;
    EXPECT_EQ(first.extendedreplace("a", rules, true, false, false), "1");
    const PreparedRules preparedBefore = first.prepare(rules);

    write("r.txt", "a|2");
    const RuleEngine second;
    EXPECT_EQ(first.extendedreplace("a", rules, true, false, false), "1");
    // Preparing again on the first engine takes the cached lines too, so the answer stays 1
    // although the disk now says 2.
    EXPECT_EQ(first.prepare(rules).run("a", true), "1");
    EXPECT_EQ(second.extendedreplace("a", rules, true, false, false), "2");
    EXPECT_EQ(second.prepare(rules).run("a", true), "2");
    EXPECT_EQ(preparedBefore.run("a", true), "1");
    EXPECT_EQ(first.ruleFileCount(), 1);
    EXPECT_EQ(second.ruleFileCount(), 1);

    // Emptying one engine's cache leaves the other's alone.
    {
        // The reset runs with the engine's section held; the block releases it before the counts
        // are read.
        std::lock_guard lock(second.section());
        second.resetRuleFiles();
    }
    EXPECT_EQ(second.ruleFileCount(), 0);
    EXPECT_EQ(first.ruleFileCount(), 1);
}

TEST_F(RuleEngines, StepLogsOfTwoEnginesAndTheDefaultOneDoNotMix) {
    extendedreplace("d", "d|e", true, true, false);
    const StepLog shared = ExtendedReplaceLoggingModeDATA();
    const RuleEngine first, second;
    EXPECT_EQ(first.extendedreplace("a", "a|b", true, true, false), "b");
    EXPECT_EQ(second.extendedreplace("q", "q|r", true, true, false), "r");
    // A log opens with the input text alone, followed by an entry for the rule line: the line, the
    // text before it and the text after it.
    EXPECT_EQ(first.stepLog(), (StepLog{{"a"}, {"a|b", "a", "b"}}));
    EXPECT_EQ(second.stepLog(), (StepLog{{"q"}, {"q|r", "q", "r"}}));
    EXPECT_EQ(ExtendedReplaceLoggingModeDATA(), shared);
    EXPECT_EQ(RuleEngine::defaultEngine().stepLog(), shared);

    first.reset();
    EXPECT_TRUE(first.stepLog().isEmpty());
    EXPECT_EQ(second.stepLog().size(), 2);
}

TEST_F(RuleEngines, CallsThatNameNoEngineUseTheDefaultOneOrTheOneInScope) {
    const RuleEngine own;
    EXPECT_TRUE(RuleEngine::current() == RuleEngine::defaultEngine());
    EXPECT_FALSE(own == RuleEngine::defaultEngine());
    {
        // Within the scope the free extendedreplace() logs to own, so the same entries are found
        // there after the scope has ended. Scopes nest: the end of the inner one brings back own,
        // not the default engine.
        const RuleEngineScope scope(own);
        EXPECT_TRUE(RuleEngine::current() == own);
        EXPECT_EQ(extendedreplace("x", "x|y", true, true, false), "y");
        EXPECT_EQ(ExtendedReplaceLoggingModeDATA(), (StepLog{{"x"}, {"x|y", "x", "y"}}));
        {
            const RuleEngineScope inner(RuleEngine::defaultEngine());
            EXPECT_TRUE(RuleEngine::current() == RuleEngine::defaultEngine());
        }
        EXPECT_TRUE(RuleEngine::current() == own);
    }
    EXPECT_TRUE(RuleEngine::current() == RuleEngine::defaultEngine());
    EXPECT_EQ(own.stepLog(), (StepLog{{"x"}, {"x|y", "x", "y"}}));
}

// A variable's value inside a pattern makes a pattern per text, compiled only when the line runs.
const QString kPerTextPattern = crlf("{SETVARIABLE(w)}:{ctext}\nre:^{VARIABLE(w)}$|<$0>");

TEST_F(RuleEngines, PatternsGoToTheCacheOfTheEngineThatPreparedTheRules) {
    const RuleEngine own;
    const size_t defaultBefore = Regex::cacheSize();
    // Only the fixed pattern can be compiled while preparing, hence a count of 1. Each probe text
    // later adds a pattern of its own, which makes 3.
    const PreparedRules rules = own.prepare(crlf("re:fixed-engine-pattern|x\n") + kPerTextPattern);
    EXPECT_EQ(own.patternCount(), 1u);

    QString onOtherThread;
    // This thread opens no RuleEngineScope, so the rule set itself has to lead the new pattern to
    // own. The join() completes the write to onOtherThread before it is read.
    std::thread([&] { onOtherThread = rules.run("engine-probe", true); }).join();
    EXPECT_EQ(onOtherThread, "<engine-probe>");
    EXPECT_EQ(rules.run("second-probe", true), "<second-probe>");
    EXPECT_EQ(own.patternCount(), 3u);
    EXPECT_EQ(Regex::cacheSize(), defaultBefore);

    own.clearPatterns();
    EXPECT_EQ(own.patternCount(), 0u);
}

TEST_F(RuleEngines, ARuleSetOutlivesTheEngineThatPreparedIt) {
    PreparedRules rules;
    {
        const RuleEngine gone;
        // The per-text line leaves a pattern to compile after the engine object is gone. For "a"
        // the first line gives "b", the variable becomes "b", and ^b$ turns it into "<b>".
        rules = gone.prepare(crlf("a|b\n") + kPerTextPattern);
    }
    EXPECT_EQ(rules.run("a", true), "<b>");
}

// Rules that touch every shared part of an engine: fixed and per-text patterns, a rule file, variables,
// "{ifhas}", "[CODER]" (run under the engine's lock) and plain replacements.
QString mixedRules(const QString& ruleFileLine) {
    // The order of lines matters: nothing may change the text between {SETVARIABLE(n)} and the
    // anchored pattern that reads it, or the pattern would no longer match. The encode and decode
    // pair gives the text back unchanged.
    return crlf("re:(\\d+) kg|$1 кг\n{ifhas}red{then}item|red item{else}item|other item\n") + ruleFileLine +
           crlf("\n{SETVARIABLE(n)}:{ctext}\n"
                "re:^{VARIABLE(n)}$|[$0]\n"
                "[CODER]|base64encode\n"
                "[CODER]|base64decode\n"
                "[ONCE]r|R");
}

std::vector<QString> inputs() {
    std::vector<QString> texts;
    // The leading number makes every text different, so each needs its own per-text pattern. Texts
    // whose number divides by 3 say "blue" and take the {else} branch.
    for (int i = 0; i < 600; ++i)
        texts.push_back(
            QStringLiteral("%1 item %2 kg, %3 shade").arg(i).arg(i % 17).arg(i % 3 ? "red" : "blue"));
    return texts;
}

TEST_F(RuleEngines, RunsOnSeveralThreadsAtOnceGiveWhatOneThreadGives) {
    const QString ruleText = mixedRules(load(write("r.txt", "shade|tone\nitem|thing")));
    const std::vector<QString> texts = inputs();
    const RuleEngine own;
    const PreparedRules rules = own.prepare(ruleText);
    std::vector<QString> expected;
    for (const QString& text : texts)
        expected.push_back(rules.run(text, true));
    // Text 5 is "5 item 5 kg, red shade". It has "red", so "item" becomes "red item", then the
    // file gives "thing" and "tone", the pattern adds the brackets, and [ONCE] raises only the
    // first "r".
    ASSERT_EQ(expected[5], "[5 Red thing 5 кг, red tone]") << expected[5].toStdString();
    ASSERT_EQ(expected[3], "[3 otheR thing 3 кг, blue tone]") << expected[3].toStdString();

    // Every thread runs the whole list, from a different start, through the shared rule set, through
    // its own preparation on the same engine, and through the entry point of the default engine.
    constexpr int kThreads = 4;
    std::vector<std::vector<QString>> shared(kThreads), ownPrepared(kThreads), throughEntry(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // Sized beforehand, so each thread only assigns to elements of its own vectors and none of
        // them reallocates during the run.
        shared[size_t(t)].resize(texts.size());
        ownPrepared[size_t(t)].resize(texts.size());
        throughEntry[size_t(t)].resize(texts.size());
    }
    // The single-threaded pass filled the pattern cache; emptying it makes the threads fill it
    // again at the same time.
    own.clearPatterns();
    {
        // The jthread destructors join at the end of this block, so the comparisons below see
        // finished results.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                const PreparedRules mine = own.prepare(ruleText);
                for (size_t k = 0; k < texts.size(); ++k) {
                    // The threads start at texts 0, 151, 302 and 453 and wrap round at 600, so
                    // each still visits every index once.
                    const size_t i = (k + size_t(t) * 151) % texts.size();
                    shared[size_t(t)][i] = rules.run(texts[i], true);
                    ownPrepared[size_t(t)][i] = mine.run(texts[i], true);
                    throughEntry[size_t(t)][i] = extendedreplace(texts[i], ruleText, true, false, false);
                }
            });
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(shared[size_t(t)], expected) << "thread " << t;
        EXPECT_EQ(ownPrepared[size_t(t)], expected) << "thread " << t;
        EXPECT_EQ(throughEntry[size_t(t)], expected) << "thread " << t;
    }
}

} // namespace
