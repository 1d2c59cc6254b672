// The rule engine: a prepared run equals a one-call run and a second run of the same preparation.
#include "fuzz_support.h"

#include "rules/extended_replace.h"
#include "rules/growth_limit.h"
#include "rules/prepared_rules.h"

using namespace gridora::rules;

namespace {

int fuzzRules(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const bool ignorecase = in.choice(2) == 1;
    const QString rules = QString::fromUtf8(in.until('\0'));
    const QString text = QString::fromUtf8(in.rest());
    // Rule files come from the disk and random words from the random source: neither repeats itself.
    if (rules.contains(QStringLiteral("LOADFROMFILE"), Qt::CaseInsensitive) ||
        rules.contains(QStringLiteral("RANDOM"), Qt::CaseInsensitive))
        return 0;
    const PreparedRules prepared = PreparedRules::prepare(rules);
    // A run is stopped at the first question (after about a million units of work), so that a rule set
    // that multiplies its text costs the fuzzer a moment rather than seconds; the growth limit itself has
    // its own tests.
    RuleRunControl control;
    control.stopRequested = [] { return true; };
    const QString first = prepared.run(text, ignorecase, nullptr, &control);
    if (control.stopped) {
        FUZZ_CHECK(first == text);
        return 0;
    }
    FUZZ_CHECK(prepared.run(text, ignorecase) == first);
    FUZZ_CHECK(extendedreplace(text, rules, ignorecase, false, false) == first);
    return 0;
}

} // namespace

GRIDORA_FUZZ_TARGET(rules, fuzzRules)
