#include "rules/prepared_rules.h"

#include "rules/avoid_regex_mode.h"
#include "rules/call_state.h"
#include "rules/growth_limit.h"
#include "rules/line_form.h"
#include "rules/operator_hooks.h"
#include "rules/plain_replacer.h"
#include "rules/regex_start_scan.h"
#include "rules/replace_rule.h"
#include "rules/rule_engine_state.h"
#include "rules/rule_plan.h"
#include "rules/rules_log.h"
#include "rules/unit_signature.h"
#include "rules/word_mode.h"
#include "text/byte_scan.h"
#include "text/exception_text.h"
#include "text/required_text.h"
#include "text/string_core.h"

#include <memory>
#include <new>
#include <vector>

namespace gridora::rules {

namespace {

// A rule line analysed from its text: flow markers, modifiers, parts after the fixed escapes, and,
// when the parts need nothing of the run, the operator.
struct LineForm {
    QString line;
    FlowMarkers flow;
    LineModifiers mods;
    QString find;
    QString replace;
    bool findNeedsOriginal = false;
    bool replaceNeedsOriginal = false;
    bool findNeedsMemory = false;
    bool replaceNeedsMemory = false;
    bool replaceHasDoNothing = false;
    bool hasPlan = false;
    RulePlan plan;
};

LineForm analyse(const QString& line) {
    LineForm form;
    form.line = line;
    form.flow = findFlowMarkers(line);
    QString body = line;
    form.mods = cutModifiers(body);
    splitRuleLine(body, form.mods, form.find, form.replace);
    form.find = applyFixedEscapes(form.find);
    form.replace = applyFixedEscapes(form.replace);
    form.findNeedsOriginal = hasMarker(form.find, kOriginalTextMarker);
    form.replaceNeedsOriginal = hasMarker(form.replace, kOriginalTextMarker);
    form.findNeedsMemory = needsMemoryOrVariables(form.find);
    form.replaceNeedsMemory = needsMemoryOrVariables(form.replace);
    form.replaceHasDoNothing = hasMarker(form.replace, u"[DONOTHING]");
    const bool fixed = !form.findNeedsOriginal && !form.replaceNeedsOriginal && !form.findNeedsMemory &&
                       !form.replaceNeedsMemory;
    if (fixed && !form.find.isEmpty()) {
        form.plan = planRule(form.find, form.replace, form.mods);
        form.hasPlan = true;
    }
    return form;
}

enum class Block { None, WordMode, AvoidRe };

struct PreparedLine {
    QString raw;
    Block block = Block::None;
    int next = 0;
    QString blockLines;
    // The block's table, built once for every text the rules run over.
    std::shared_ptr<const WordModeTable> wordMode;
    std::shared_ptr<const AvoidReTable> avoidRe;
    bool dynamic = false; // "[RANDOMWORD]" or "{ifhas}": analysed per run
    LineForm form;
    // A replace rule and nothing else: no flow marker, no modifier that acts around the rule (save and
    // exit, one-rule bounds, post-transforms), no "[DONOTHING]". While no earlier line has asked to save
    // and exit or opened a one-rule block, running it is applying its rule.
    bool plainRule = false;
};

bool isBlank(QStringView text) {
    for (QChar c : text)
        if (!text::isBlankChar(c))
            return false;
    return true;
}

} // namespace

// What a cell must hold for a rule set to change it: the texts its lines need, per default case mode.
struct CellCheck {
    bool judges = false; // false: every cell may change
    // [ignorecase]: the texts the lines need, and "[COPY:", which rewrites the text before any line.
    text::RequiredTextSet needed[2];
    bool lineMode = false; // a line works line by line
    // The lines that need a run of whitespace or digits rather than a text: the run, whether it must
    // begin the text, and whether the line works line by line (then every line break may begin one).
    struct Run {
        ReplaceRule::RequiredRun required;
        bool lineMode = false;
    };
    std::vector<Run> runs;
};

// What a run needs to pass over the lines that cannot change its text (see UnitSignature): kept only
// when every line is a plain replace rule, whose effect on a text lacking its required text is none.
struct LineSkip {
    UnitSignature::Needs needs[2]; // [ignorecase]
    UnitSignature::Bits mayAdd{};  // the buckets of the units the line may bring into the text
    // A line in line mode rejoins the lines of a text with line breaks whatever they hold: it works as a
    // line of its own (and needs its text) only on a text without one.
    bool lineMode = false;
};

struct PreparedRules::Data {
    std::vector<PreparedLine> lines;
    bool clearSpaces = false;
    CellCheck cellCheck;
    std::vector<LineSkip> lineSkips; // one per line, or none
    // The engine that prepared the lines. Held weakly: the engine's own cache of prepared rule texts
    // holds rule sets, which must not keep their engine alive.
    std::weak_ptr<RuleEngine::State> engine;
    // Its address, to recognise it as the engine in use on a thread without taking a reference.
    const RuleEngine::State* engineAddress = nullptr;
};

namespace {

// How much text (in units, summed over the lines run) a run works on between two questions whether to
// stop: a cell of ordinary size never asks, a huge one asks often enough for the stop button to answer.
constexpr qsizetype kStopQuestionWork = qsizetype(1) << 20;

class Runner {
public:
    Runner(const PreparedRules::Data& data, bool ignorecase, RuleRunControl* control)
        : data_(data), ignorecase_(ignorecase), control_(control) {}

    QString run(const QString& input, StepLog* log) {
        if (log) {
            log->clear();
            log->append(QStringList{input});
        }
        state_.text = input;
        // A step log shows every line at work, so lines are passed over only without one.
        const bool skipLines = !log && !data_.lineSkips.empty();
        if (skipLines)
            signature_.take(input);
        // The signature spares most texts the search for the copy marker.
        if ((!skipLines || signature_.mayHoldUnit(u'[')) && indexOfExact(input, u"[COPY:") >= 0) {
            try {
                state_.text = COPY_MACRO(input);
            } catch (const std::bad_alloc&) {
                throw;
            } catch (...) {
                qCWarning(rulesLog) << "[COPY: expansion failed, the text is run as given:"
                                    << text::currentExceptionText();
                state_.text = input;
            }
            if (skipLines)
                signature_.take(state_.text);
        }
        state_.OriginalStr2 = state_.text;
        if (control_) {
            control_->peakLength = state_.text.size();
            if (control_->lengthLimit >= 0 && state_.text.size() > control_->lengthLimit) {
                control_->overLength = true;
                return input;
            }
        }
        const int count = int(data_.lines.size());
        // The text before the current line, for an error inside it; taken again only when the text
        // changed, since most lines leave it alone.
        QString before = state_.text;
        qsizetype work = 0;
        // Without a line break in the text, a line in line mode works on the text as one line; asked
        // again only when a line changed the text.
        bool oneLine = skipLines && !signature_.mayHoldLineBreak();
        for (int i = 0; i < count && !state_.stopped;) {
            if (skipLines) {
                // The lines whose needs the text cannot meet, passed over in a row (their work counted).
                const int first = i;
                while (i < count) {
                    const LineSkip& skip = data_.lineSkips[size_t(i)];
                    if ((skip.lineMode && !oneLine) || signature_.mayHold(skip.needs[ignorecase_]))
                        break;
                    ++i;
                }
                work += qsizetype(i - first) * (state_.text.size() + 1);
                if (i == count)
                    break;
            }
            const PreparedLine& line = data_.lines[size_t(i)];
            work += state_.text.size() + 1;
            if (work >= kStopQuestionWork && control_ && control_->stopRequested) {
                work = 0;
                if (control_->stopRequested()) {
                    control_->stopped = true;
                    return input;
                }
            }
            if (log)
                log->append(QStringList{line.raw, state_.text, QString()});
            if (!before.isSharedWith(state_.text))
                before = state_.text;
            int next = i + 1;
            try {
                if (line.plainRule && !state_.iSaveAndExitMode && !state_.OneRuleMode) {
                    LineFlags flags = flagsOf(line.form.mods);
                    flags.lineMode = flags.lineMode && !oneLine;
                    applyRule(*line.form.plan.rule, flags);
                } else
                    next = runLine(i, line);
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const RuleGrowthLimitHit&) {
                state_.text = before;
                noteLimitHit();
            } catch (...) {
                qCWarning(rulesLog) << "rule line" << i + 1 << line.raw
                                    << "failed, the text keeps what it had before it:"
                                    << text::currentExceptionText();
                state_.text = before;
            }
            // Operators that do not watch their own growth are held to the same limit afterwards.
            if (state_.text.size() > ruleResultCap(before.size())) {
                state_.text = before;
                noteLimitHit();
            }
            if (control_ && state_.text.size() > control_->peakLength) {
                control_->peakLength = state_.text.size();
                if (control_->lengthLimit >= 0 && state_.text.size() > control_->lengthLimit) {
                    control_->overLength = true;
                    return input;
                }
            }
            if (log)
                log->last()[2] = state_.text;
            if (skipLines && !state_.text.isSharedWith(before)) {
                signature_.add(data_.lineSkips[size_t(i)].mayAdd);
                oneLine = !signature_.mayHoldLineBreak();
            }
            i = next;
        }
        if (data_.clearSpaces)
            state_.text = text::ALLSpacesClear(state_.text);
        return state_.text;
    }

private:
    int runLine(int index, const PreparedLine& line) {
        if (line.block != Block::None) {
            if (!line.blockLines.isEmpty())
                state_.text = line.block == Block::WordMode ? line.wordMode->apply(state_.text)
                                                            : line.avoidRe->apply(state_.text);
            return line.next;
        }
        if (line.dynamic)
            return runDynamicLine(index, line);
        return runForm(index, line.form);
    }

    // A line with "[RANDOMWORD]" or "{ifhas}" is rewritten for this run and then worked out.
    Q_NEVER_INLINE int runDynamicLine(int index, const PreparedLine& line) {
        QString text = line.raw;
        if (hasMarker(text, u"[RANDOMWORD]"))
            text = ElevateRandomWordsMACRO(text);
        if (hasMarker(text, u"{ifhas}")) {
            if (hasMarker(text, u"{VARIABLE("))
                text = substituteVariables(text, state_);
            text = IfHasProceed(text, state_.text);
        }
        const LineForm form = analyse(text);
        return runForm(index, form);
    }

    int runForm(int index, const LineForm& lineForm) {
        const LineForm* form = &lineForm;
        const int next = index + 1;
        if (form->flow.any()) {
            const bool blank = isBlank(state_.text);
            if (form->flow.resetIfNil) {
                if (blank)
                    state_.text = state_.OriginalStr2;
                return next;
            }
            if ((form->flow.breakIfNotNil && !blank) || (form->flow.breakIfNil && blank)) {
                state_.stopped = true;
                return next;
            }
        }
        if (state_.iSaveAndExitMode) {
            state_.stopped = true;
            return next;
        }
        if (form->flow.getHtml) {
            state_.text = GETMainContentForExtendedReplaceFunction(form->line, state_.text);
            return next;
        }
        runRule(*form);
        return next;
    }

    void runRule(const LineForm& form) {
        const LineModifiers& mods = form.mods;
        if (mods.saveAndExit)
            state_.iSaveAndExitMode = true;
        if (mods.oneRuleOpen && !state_.OneRuleMode) {
            state_.OneRuleMode = true;
            state_.OneRuleModeIsDone = false;
            state_.OriginalStr = state_.text;
        }
        if (mods.oneRuleClose && state_.OneRuleMode) {
            state_.OneRuleMode = false;
            state_.OneRuleModeIsDone = false;
        }
        const bool emptied = state_.OneRuleMode && state_.OneRuleModeIsDone;
        if (!emptied && !form.find.isEmpty()) {
            if (form.hasPlan)
                runFixedRule(form);
            else
                runVariableRule(form);
        }
        oneRuleCheck();
        if (mods.postTransforms)
            state_.text = applyPostTransforms(state_.text, mods.postTransforms);
    }

    LineFlags flagsOf(const LineModifiers& mods) const {
        LineFlags flags;
        flags.replaceAll = !mods.once;
        flags.ignoreCase = ignorecase_ && !mods.caseSensitive;
        flags.lineMode = mods.lineMode;
        flags.reverse = mods.reverse;
        flags.greedy = !mods.greedyOff;
        return flags;
    }

    // Parts that need nothing of the run: the operator was chosen when the rules were prepared.
    void runFixedRule(const LineForm& form) {
        if (!form.replaceHasDoNothing) {
            guardedApply(form.plan, flagsOf(form.mods));
            return;
        }
        const QString remembered = state_.text;
        guardedApply(form.plan, flagsOf(form.mods));
        state_.text = remembered;
    }

    void runVariableRule(const LineForm& form) {
        QString find = form.findNeedsOriginal ? text::FastReplace(form.find, kOriginalTextMarker,
                                                                  state_.OriginalStr2, true, false)
                                              : form.find;
        if (find.isEmpty())
            return;
        QString replace = form.replaceNeedsOriginal ? text::FastReplace(form.replace, kOriginalTextMarker,
                                                                        state_.OriginalStr2, true, false)
                                                    : form.replace;
        const bool doNothing = hasMarker(replace, u"[DONOTHING]");
        const QString remembered = doNothing ? state_.text : QString();
        find = applyMemoryAndVariables(find, state_);
        replace = applyMemoryAndVariables(replace, state_);
        guardedApply(planRule(find, replace, form.mods), flagsOf(form.mods));
        if (doNothing)
            state_.text = remembered;
    }

    // An error inside an operator abandons it; the text keeps what it had when the error struck. Running
    // out of memory is no error of the rule: it ends the run. A result that grew past the limit abandons the
    // whole line (run() puts back the text from before it).
    template <typename Apply> void guarded(Apply&& apply) {
        try {
            apply();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const RuleGrowthLimitHit&) {
            throw;
        } catch (...) {
            qCWarning(rulesLog) << "an operator failed, the text keeps what it had when it failed:"
                                << text::currentExceptionText();
        }
    }

    void guardedApply(const RulePlan& plan, const LineFlags& flags) {
        guarded([&] { applyPlan(plan, flags, state_); });
    }

    // guardedApply() of a replace rule, without the operator's dispatch.
    void applyRule(const ReplaceRule& rule, const LineFlags& flags) {
        guarded([&] { rule.apply(state_.text, flags, state_.memory); });
    }

    void noteLimitHit() {
        if (control_)
            control_->limitHit = true;
    }

    void oneRuleCheck() {
        if (state_.OneRuleMode && state_.text != state_.OriginalStr)
            state_.OneRuleModeIsDone = true;
    }

    const PreparedRules::Data& data_;
    const bool ignorecase_;
    RuleRunControl* const control_;
    CallState state_;
    UnitSignature signature_;
};

void collectBlock(std::vector<PreparedLine>& lines, size_t header, QStringView closing) {
    PreparedLine& line = lines[header];
    size_t i = header + 1;
    for (; i < lines.size() && !lines[i].raw.startsWith(closing); ++i) {
        line.blockLines += u"\r\n";
        line.blockLines += lines[i].raw;
    }
    line.next = int(i < lines.size() ? i + 1 : i);
}

void addNeeded(std::vector<text::RequiredText>& needed, text::RequiredText required) {
    for (const text::RequiredText& have : needed)
        if (have.mode() == required.mode() && have.searched() == required.searched())
            return;
    needed.push_back(std::move(required));
}

// The texts the lines need, when every line is one whose effect on a text that lacks them is certain.
CellCheck judgeLines(const PreparedRules::Data& data) {
    CellCheck check;
    if (data.clearSpaces)
        return check;
    std::vector<text::RequiredText> needed[2];
    for (size_t i = 0; i < data.lines.size();) {
        const PreparedLine& line = data.lines[i];
        if (line.block != Block::None || line.dynamic)
            return {};
        const LineForm& form = line.form;
        ++i;
        if (form.flow.getHtml || form.mods.postTransforms)
            return {};
        // A reset to the text the run began with changes nothing while nothing has changed; this line
        // runs no rule.
        if (form.flow.resetIfNil)
            continue;
        if (!form.hasPlan || form.plan.op != RulePlan::Op::Replace)
            return {};
        check.lineMode = check.lineMode || form.mods.lineMode;
        const ReplaceRule& rule = *form.plan.rule;
        text::RequiredText required[2];
        for (const bool ignorecase : {false, true})
            required[ignorecase] = rule.requiredText(ignorecase && !form.mods.caseSensitive);
        if (required[false].isEmpty() || required[true].isEmpty()) {
            const std::optional<ReplaceRule::RequiredRun> run = rule.requiredRun();
            if (!run)
                return {};
            check.runs.push_back({*run, form.mods.lineMode});
            continue;
        }
        for (const bool ignorecase : {false, true})
            addNeeded(needed[ignorecase], std::move(required[ignorecase]));
    }
    for (const bool ignorecase : {false, true}) {
        needed[ignorecase].emplace_back(u"[COPY:", text::CaseMode::Exact);
        check.needed[ignorecase] = text::RequiredTextSet(std::move(needed[ignorecase]));
    }
    check.judges = true;
    return check;
}

// The lines' needs and additions when every line is a plain replace rule; none otherwise (a line with a
// flow marker, a block, a dynamic part or an operator other than replacing may act whatever the text holds,
// or read what a passed-over line would have left in the run's memory).
std::vector<LineSkip> lineSkipsOf(const PreparedRules::Data& data) {
    std::vector<LineSkip> skips;
    for (const PreparedLine& line : data.lines) {
        if (!line.plainRule || line.block != Block::None || line.dynamic)
            return {};
        const ReplaceRule& rule = *line.form.plan.rule;
        LineSkip skip;
        skip.lineMode = line.form.mods.lineMode;
        for (const bool ignorecase : {false, true})
            skip.needs[ignorecase] =
                UnitSignature::needsOf(rule.requiredText(ignorecase && !line.form.mods.caseSensitive));
        QString mayAdd = rule.unitsItMayAdd();
        if (line.form.mods.lineMode)
            mayAdd += u"\r\n";
        skip.mayAdd = UnitSignature::bucketsOf(mayAdd);
        skips.push_back(std::move(skip));
    }
    return skips;
}

// Whether a rule working line by line gives the text back as it was when it changes no line: the lines
// are joined again with CR LF, so every line break must be one and the text must not end with one.
bool lineBreaksStay(QByteArrayView utf8) {
    const auto* const begin = reinterpret_cast<const uchar*>(utf8.data());
    const auto* const end = begin + utf8.size();
    const text::ByteSet4 breaks{'\r', '\n', '\r', '\n'};
    for (const uchar* p = text::findFirstOf(begin, end, breaks); p < end;
         p = text::findFirstOf(p, end, breaks)) {
        if (*p == '\n' || p + 2 >= end || p[1] != '\n')
            return false;
        p += 2;
    }
    return true;
}

} // namespace

PreparedRules::PreparedRules() : data_(std::make_shared<Data>()) {}

PreparedRules::PreparedRules(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

PreparedRules PreparedRules::prepare(const QString& ruleText, bool resetFileCache) {
    return prepare(RuleEngine::current(), ruleText, resetFileCache);
}

PreparedRules PreparedRules::prepare(const RuleEngine& engine, const QString& ruleText, bool resetFileCache) {
    const RuleEngineScope scope(engine);
    if (resetFileCache) {
        std::lock_guard lock(engine.section());
        engine.resetRuleFiles();
    }
    auto data = std::make_shared<Data>();
    data->engine = engine.state_;
    data->engineAddress = engine.state_.get();
    QString text = ruleText;
    if (hasMarker(text, u"[LOADFROMFILE]:"))
        text = engine.expandRuleFiles(text);
    if (hasMarker(text, u"[CLEARSPACES]")) {
        text = text::FastReplace(text, u"[CLEARSPACES]", u"", true, false);
        data->clearSpaces = true;
    }
    static const PlainReplacer breakMarker(QStringLiteral("{break}"));
    static const PlainReplacer parenthesisMarker(QStringLiteral("{parenthesis}"));
    text = breakMarker.replace(text, u"\r\n", true, true);
    text = parenthesisMarker.replace(text, u")", true, true);

    for (const QString& raw : text::splitLines(text)) {
        if (raw.startsWith(u'|'))
            continue;
        PreparedLine line;
        line.raw = raw;
        data->lines.push_back(std::move(line));
    }
    // Lines are worked out in the order a run reaches them; the lines inside a block are never reached
    // on their own, so they stay as text for the block's operator.
    for (size_t i = 0; i < data->lines.size();) {
        PreparedLine& line = data->lines[i];
        if (line.raw.startsWith(u"[WORDMODE]")) {
            line.block = Block::WordMode;
            collectBlock(data->lines, i, u"[/WORDMODE]");
            line.wordMode = std::make_shared<const WordModeTable>(line.raw, line.blockLines);
            i = size_t(line.next);
            continue;
        }
        if (line.raw.startsWith(u"[AVOID_RE]")) {
            line.block = Block::AvoidRe;
            collectBlock(data->lines, i, u"[/AVOID_RE]");
            line.avoidRe = std::make_shared<const AvoidReTable>(line.blockLines);
            i = size_t(line.next);
            continue;
        }
        line.dynamic = hasMarker(line.raw, u"[RANDOMWORD]") || hasMarker(line.raw, u"{ifhas}");
        if (!line.dynamic) {
            line.form = analyse(line.raw);
            const LineForm& form = line.form;
            const LineModifiers& mods = form.mods;
            line.plainRule = form.hasPlan && form.plan.op == RulePlan::Op::Replace && !form.flow.any() &&
                             !form.flow.getHtml && !mods.saveAndExit && !mods.oneRuleOpen &&
                             !mods.oneRuleClose && !mods.postTransforms && !form.replaceHasDoNothing;
        }
        ++i;
    }
    data->cellCheck = judgeLines(*data);
    data->lineSkips = lineSkipsOf(*data);
    return PreparedRules(std::move(data));
}

QString PreparedRules::run(const QString& text, bool ignorecase, StepLog* log,
                           RuleRunControl* control) const {
    // The engine in use on the thread is alive while the call lasts. When it is the one that prepared the
    // rules (or that one is gone and another lives at its address, which is then the engine to use
    // anyway), no reference is taken: the engine's reference count is one memory location that every
    // thread of a parallel run would otherwise write for every cell.
    RuleEngine::State& current = currentEngineState();
    if (&current == data_->engineAddress) {
        Runner runner(*data_, ignorecase, control);
        return runner.run(text, log);
    }
    const std::shared_ptr<RuleEngine::State> engine = data_->engine.lock();
    const RuleEngineScope scope(engine ? *engine : current);
    Runner runner(*data_, ignorecase, control);
    return runner.run(text, log);
}

bool PreparedRules::mayChange(QByteArrayView utf8, bool ignorecase) const {
    const CellCheck& check = data_->cellCheck;
    if (!check.judges)
        return true;
    if (check.lineMode && !lineBreaksStay(utf8))
        return true;
    for (const CellCheck::Run& run : check.runs) {
        // Working line by line, a run that must begin the text may begin any line.
        if (run.required.atStart && run.lineMode && utf8.contains('\n'))
            return true;
        if (mayHoldStartRun(utf8, run.required.run, run.required.atStart))
            return true;
    }
    return check.needed[ignorecase].mayContainAny(utf8);
}

bool PreparedRules::judgesCells() const {
    return data_->cellCheck.judges;
}

int PreparedRules::lineCount() const {
    return int(data_->lines.size());
}

bool PreparedRules::clearsSpaces() const {
    return data_->clearSpaces;
}

} // namespace gridora::rules
