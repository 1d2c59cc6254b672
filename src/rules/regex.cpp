#include "rules/regex.h"

#include "rules/growth_limit.h"
#include "rules/plain_replacer.h"
#include "rules/regex_start_scan.h"
#include "rules/rule_engine_state.h"
#include "text/required_text.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QHash>

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

namespace gridora::rules {

struct CompiledPattern {
    pcre2_code_16* code = nullptr;
    uint32_t pairs = 1;
    bool jit = false;
    // Text every match contains (empty when none is certain): a subject without it cannot match, and
    // is answered without running the pattern.
    text::RequiredText required;
    qsizetype requiredFrom = 0; // the shortest subject searched for it first
    // For a pattern that begins with a run of whitespace or digits: the run, and the pattern compiled to
    // match only at its start offset, tried where the run may begin.
    StartRun startRun;
    pcre2_code_16* anchored = nullptr;
    bool anchoredJit = false;
    // The text a case-sensitive pattern without special characters stands for ("<p class=\"note\">",
    // "USB"): its replacements search for it directly, which gives the same matches; empty otherwise.
    QString exactText;
    qsizetype exactAnchor = 0; // its unit searched for (rarestUnitIndex())
    ~CompiledPattern() {
        pcre2_code_free_16(code);
        pcre2_code_free_16(anchored);
    }
};

namespace {

constexpr char16_t kLowerA = u'а', kLowerYa = u'я', kLowerYo = u'ё';
constexpr char16_t kUpperA = u'А', kUpperYa = u'Я', kUpperYo = u'Ё';
constexpr size_t kCacheLimit = 4096;
// Subjects from this many units on are first searched for a pattern's required text when the pattern
// engine knows the first unit of a match itself (on a short text its own search for that unit is as
// quick); a pattern without one is tried at every position, so every subject is searched first.
constexpr qsizetype kRequiredTextFrom = 256;

bool isAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// The longest run of plain characters that every match of `pattern` contains, taken only where that is
// certain: a pattern with an alternative, a "(?" construct (other than a leading "(?i)", which `caseless`
// reports), a verb or a quoted part gives none; runs are read at the top level only (outside groups and
// classes), a character that a quantifier makes optional ("?", "*", "{") is dropped, and any other
// special character ends a run.
QString requiredLiteral(QStringView p, bool& caseless) {
    caseless = false;
    if (p.startsWith(u"(?i)")) {
        caseless = true;
        p = p.mid(4);
    }
    if (p.contains(u'|') || p.contains(u"(?") || p.contains(u"(*") || p.contains(u"\\Q"))
        return {};
    QString best, run;
    auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    int depth = 0;
    const qsizetype n = p.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = p[i];
        if (c == u'\\') {
            if (i + 1 >= n)
                return {}; // a pattern that does not compile
            const QChar e = p[i + 1];
            i += 2;
            if (isAsciiAlnum(e)) {
                // A one-letter class (\d, \s, \w), assertion or control character ends a run; an escape
                // that takes an argument (\x41, \012, \cA, \pL, \g1, \k<name>, ...) makes it unsure.
                if (!QStringView(u"dswbBDSWntrfeahHvVRXKAzZGE").contains(e))
                    return {};
                endRun();
                continue;
            }
            if (depth == 0)
                run += e;
            continue;
        }
        if (c == u'[') {
            endRun();
            // Skip the class: a "]" right after "[" or "[^" belongs to it; escapes and POSIX names inside.
            ++i;
            if (i < n && p[i] == u'^')
                ++i;
            if (i < n && p[i] == u']')
                ++i;
            while (i < n && p[i] != u']') {
                if (p[i] == u'\\')
                    i += 2;
                else if (p[i] == u'[' && i + 1 < n && p[i + 1] == u':') {
                    const qsizetype end = p.indexOf(u":]", i + 2);
                    if (end < 0)
                        return {};
                    i = end + 2;
                } else
                    ++i;
            }
            if (i >= n)
                return {};
            ++i;
            continue;
        }
        ++i;
        switch (c.unicode()) {
        case u'(':
            endRun();
            ++depth;
            break;
        case u')':
            endRun();
            if (--depth < 0)
                return {};
            break;
        case u'?':
        case u'*':
        case u'{':
            // The character before may be absent (both halves of a surrogate pair).
            if (run.size() >= 2 && run.back().isLowSurrogate() && run[run.size() - 2].isHighSurrogate())
                run.chop(2);
            else if (!run.isEmpty())
                run.chop(1);
            endRun();
            if (c == u'{') { // the counts are no text of the match
                const qsizetype close = p.indexOf(u'}', i);
                if (close < 0)
                    return {};
                i = close + 1;
            }
            break;
        case u'+':
        case u'.':
        case u'^':
        case u'$':
        case u'}':
            endRun();
            break;
        default:
            if (depth == 0)
                run += c;
            else
                endRun();
        }
    }
    endRun();
    return depth == 0 ? best : QString();
}

// The text `p` matches when it is nothing but plain characters and escaped punctuation ("\.", "\""); an
// empty string for anything else (classes, groups, quantifiers, anchors, letter escapes, an unpaired
// surrogate, where the engine's own matching is kept).
QString exactTextOf(QStringView p) {
    QString text;
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = p[i];
        if (c == u'\\') {
            if (i + 1 >= n)
                return {};
            c = p[++i];
            if (c.unicode() >= 128 || isAsciiAlnum(c))
                return {};
        } else if (QStringView(u"^$.|?*+()[]{}").contains(c)) {
            return {};
        } else if (c.isSurrogate()) {
            if (!c.isHighSurrogate() || i + 1 >= n || !p[i + 1].isLowSurrogate())
                return {};
            text += c;
            c = p[++i];
        }
        text += c;
    }
    return text;
}

std::shared_ptr<const CompiledPattern> compile(const QString& pattern, int options) {
    const QString translated = translateRussianRanges(pattern);
    uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_INVALID_UTF;
    if (options & Regex::CaseInsensitive)
        flags |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code_16* code =
        pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(translated.utf16()), PCRE2_SIZE(translated.size()),
                         flags, &error, &errorOffset, nullptr);
    if (!code)
        return nullptr;
    auto compiled = std::make_shared<CompiledPattern>();
    compiled->code = code;
    compiled->jit = pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE) == 0;
    uint32_t groups = 0;
    pcre2_pattern_info_16(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    compiled->pairs = groups + 1;
    uint32_t firstUnit = 0;
    pcre2_pattern_info_16(code, PCRE2_INFO_FIRSTCODETYPE, &firstUnit);
    compiled->requiredFrom = firstUnit == 1 ? kRequiredTextFrom : 0;
    bool caseless = false;
    const QString literal = requiredLiteral(pattern, caseless);
    compiled->required =
        text::RequiredText(literal, caseless || (options & Regex::CaseInsensitive) ? text::CaseMode::Caseless
                                                                                   : text::CaseMode::Exact);
    if (!(options & Regex::CaseInsensitive)) {
        compiled->exactText = exactTextOf(pattern);
        compiled->exactAnchor = rarestUnitIndex(compiled->exactText);
    }
    compiled->startRun = startRunOf(pattern);
    if (compiled->startRun.isSet()) {
        compiled->anchored = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(translated.utf16()),
                                              PCRE2_SIZE(translated.size()), flags | PCRE2_ANCHORED, &error,
                                              &errorOffset, nullptr);
        if (compiled->anchored)
            compiled->anchoredJit = pcre2_jit_compile_16(compiled->anchored, PCRE2_JIT_COMPLETE) == 0;
    }
    return compiled;
}

// One match-data block per thread, grown to the largest pattern seen.
class ThreadMatchData {
public:
    ~ThreadMatchData() { pcre2_match_data_free_16(data_); }
    pcre2_match_data_16* get(uint32_t pairs) {
        if (pairs > pairs_) {
            pcre2_match_data_free_16(data_);
            data_ = pcre2_match_data_create_16(pairs, nullptr);
            pairs_ = data_ ? pairs : 0;
        }
        return data_;
    }

private:
    pcre2_match_data_16* data_ = nullptr;
    uint32_t pairs_ = 0;
};

thread_local ThreadMatchData threadMatchData;

// Runs one match, by the compiled machine code when there is some; falls back to the interpreter
// when the JIT stack is too small.
int runPattern(const pcre2_code_16* code, bool jit, QStringView subject, size_t offset,
               pcre2_match_data_16* md) {
    const auto* s = reinterpret_cast<PCRE2_SPTR16>(subject.utf16());
    int rc = jit ? pcre2_jit_match_16(code, s, PCRE2_SIZE(subject.size()), offset, 0, md, nullptr)
                 : pcre2_match_16(code, s, PCRE2_SIZE(subject.size()), offset, 0, md, nullptr);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match_16(code, s, PCRE2_SIZE(subject.size()), offset, PCRE2_NO_JIT, md, nullptr);
    return rc;
}

// One search from `offset`, as runPattern() does it, first asking the cheaper questions a pattern
// allows (its required text, where its start run may begin).
int matchAt(const CompiledPattern& p, QStringView subject, size_t offset, pcre2_match_data_16* md) {
    // The required text is part of every match (never of a lookaround), and a search from `offset` only
    // tries matches that begin there or later: the rest of the subject must hold it. A replacement's later
    // searches ask too, so the tail after its last match costs one scan, not a try at every candidate.
    const QStringView rest = subject.mid(qsizetype(offset));
    if (rest.size() >= p.requiredFrom && !p.required.mayContain(rest))
        return PCRE2_ERROR_NOMATCH;
    if (p.anchored) {
        // The leftmost match begins at the first place where it matches among the places the start run
        // may begin; every other place cannot begin one.
        for (qsizetype at = qsizetype(offset);; ++at) {
            at = findStartRun(subject, at, p.startRun);
            if (at < 0)
                return PCRE2_ERROR_NOMATCH;
            const int rc = runPattern(p.anchored, p.anchoredJit, subject, size_t(at), md);
            if (rc != PCRE2_ERROR_NOMATCH)
                return rc;
        }
    }
    return runPattern(p.code, p.jit, subject, offset, md);
}

} // namespace

QString translateRussianRanges(QStringView p) {
    QString out;
    out.reserve(p.size() + 4);
    const qsizetype n = p.size();
    bool inClass = false, addLowerYo = false, addUpperYo = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = p[i];
        if (c == u'\\') {
            if (i + 1 < n && p[i + 1] == u'Q') {
                const qsizetype end = p.indexOf(u"\\E", i + 2);
                const qsizetype stop = end < 0 ? n : end + 2;
                out += p.mid(i, stop - i);
                i = stop;
                continue;
            }
            out += p.mid(i, std::min<qsizetype>(2, n - i));
            i += 2;
            continue;
        }
        if (!inClass) {
            out += c;
            ++i;
            if (c == u'[') {
                inClass = true;
                addLowerYo = addUpperYo = false;
                if (i < n && p[i] == u'^')
                    out += p[i++];
                if (i < n && p[i] == u']')
                    out += p[i++];
            }
            continue;
        }
        if (c == u'[' && i + 1 < n && p[i + 1] == u':') {
            const qsizetype end = p.indexOf(u":]", i + 2);
            if (end >= 0) {
                out += p.mid(i, end + 2 - i);
                i = end + 2;
                continue;
            }
        }
        if (c == u']') {
            if (addLowerYo)
                out += QChar(kLowerYo);
            if (addUpperYo)
                out += QChar(kUpperYo);
            inClass = false;
            out += c;
            ++i;
            continue;
        }
        if (i + 2 < n && p[i + 1] == u'-' && p[i + 2] != u']' && p[i + 2] != u'\\') {
            const char16_t lo = c.unicode(), hi = p[i + 2].unicode();
            if (lo <= kLowerA && hi >= kLowerYa)
                addLowerYo = true;
            if (lo <= kUpperA && hi >= kUpperYa)
                addUpperYo = true;
            out += p.mid(i, 3);
            i += 3;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

RegexTemplate::RegexTemplate(QStringView t) {
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            pieces_.push_back({std::move(literal), -1});
        literal.clear();
    };
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i] == u'$' && i + 1 < n) {
            if (t[i + 1].isDigit() && t[i + 1].unicode() < 128) {
                flush();
                pieces_.push_back({QString(), t[i + 1].unicode() - u'0'});
                ++i;
                continue;
            }
            if (t[i + 1] == u'{') {
                qsizetype j = i + 2;
                int number = 0;
                while (j < n && t[j].unicode() >= u'0' && t[j].unicode() <= u'9' && number < 100000)
                    number = number * 10 + (t[j++].unicode() - u'0');
                if (j > i + 2 && j < n && t[j] == u'}') {
                    flush();
                    pieces_.push_back({QString(), number});
                    i = j;
                    continue;
                }
            }
        }
        literal += t[i];
    }
    flush();
}

void RegexTemplate::expand(text::TextBuilder& out, QStringView subject, const size_t* ov, int pairs) const {
    for (const Piece& piece : pieces_) {
        if (piece.group < 0) {
            out.append(piece.literal);
        } else if (piece.group < pairs && ov[2 * piece.group] != PCRE2_UNSET) {
            const size_t s = ov[2 * piece.group], e = ov[2 * piece.group + 1];
            if (e > s)
                out.append(subject.mid(qsizetype(s), qsizetype(e - s)));
        }
    }
}

namespace {

std::shared_ptr<const CompiledPattern> lookupPattern(RuleEngine::State& engine, const QString& pattern,
                                                     int options) {
    PatternKey key{pattern, options};
    {
        std::shared_lock lock(engine.patternMutex);
        if (auto it = engine.patterns.find(key); it != engine.patterns.end())
            return it->second;
    }
    // Compiled outside the lock; when two threads compile the same pattern, the first stored wins.
    auto compiled = compile(pattern, options);
    std::unique_lock lock(engine.patternMutex);
    if (auto it = engine.patterns.find(key); it != engine.patterns.end())
        return it->second;
    if (engine.patterns.size() >= kCacheLimit)
        engine.patterns.clear();
    engine.patterns.emplace(std::move(key), compiled);
    return compiled;
}

} // namespace

Regex::Regex(const QString& pattern, int options)
    : pattern_(pattern), code_(lookupPattern(currentEngineState(), pattern, options)) {}

std::optional<bool> Regex::search(QStringView subject) const {
    if (!code_)
        return std::nullopt;
    pcre2_match_data_16* md = threadMatchData.get(code_->pairs);
    if (!md)
        return std::nullopt;
    const int rc = matchAt(*code_, subject, 0, md);
    if (rc == PCRE2_ERROR_NOMATCH)
        return false;
    if (rc < 0)
        return std::nullopt;
    return true;
}

const text::RequiredText& Regex::requiredText() const {
    static const text::RequiredText none;
    return code_ ? code_->required : none;
}

bool Regex::matches(QStringView subject) const {
    const auto found = search(subject);
    return found && *found;
}

std::optional<RegexMatch> Regex::match(QStringView subject, qsizetype offset) const {
    if (!code_ || offset < 0 || offset > subject.size())
        return std::nullopt;
    pcre2_match_data_16* md = threadMatchData.get(code_->pairs);
    if (!md)
        return std::nullopt;
    const int rc = matchAt(*code_, subject, size_t(offset), md);
    if (rc < 0)
        return std::nullopt;
    const size_t* ov = pcre2_get_ovector_pointer_16(md);
    RegexMatch found;
    found.groups.resize(code_->pairs);
    const int set = rc == 0 ? int(code_->pairs) : rc;
    for (int g = 0; g < set; ++g)
        if (ov[2 * g] != PCRE2_UNSET)
            found.groups[size_t(g)] = {qsizetype(ov[2 * g]), qsizetype(ov[2 * g + 1] - ov[2 * g])};
    return found;
}

std::optional<QString> Regex::replace(const QString& subject, const RegexTemplate& templ) const {
    QString out;
    const int rc = replaceInto(subject, templ, out);
    if (rc < 0)
        return std::nullopt;
    return rc > 0 ? out : subject;
}

namespace {

// replaceInto() for a pattern that stands for an exact text: every occurrence from left to right, each
// search going on after the last match, as the engine does for a pattern that matches no empty text.
int replaceExactText(const QString& subject, const CompiledPattern& p, const RegexTemplate& templ,
                     QString& out) {
    const QString& exact = p.exactText;
    qsizetype at = indexOfExact(subject, exact, 0, p.exactAnchor);
    if (at < 0)
        return 0;
    text::TextBuilder built(subject.size() + 16);
    qsizetype copied = 0;
    while (at >= 0) {
        built.append(QStringView(subject).mid(copied, at - copied));
        const size_t ov[2] = {size_t(at), size_t(at + exact.size())};
        templ.expand(built, subject, ov, 1);
        checkRuleGrowth(built.size(), subject.size());
        copied = at + exact.size();
        at = indexOfExact(subject, exact, copied, p.exactAnchor);
    }
    built.append(QStringView(subject).mid(copied));
    out = built.take();
    return 1;
}

} // namespace

int Regex::replaceInto(const QString& subject, const RegexTemplate& templ, QString& out) const {
    if (!code_)
        return -1;
    if (!code_->exactText.isEmpty())
        return replaceExactText(subject, *code_, templ, out);
    pcre2_match_data_16* md = threadMatchData.get(code_->pairs);
    if (!md)
        return -1;
    const size_t length = size_t(subject.size());
    size_t offset = 0, copied = 0;
    std::optional<text::TextBuilder> built; // from the first match on
    while (offset <= length) {
        const int rc = matchAt(*code_, subject, offset, md);
        if (rc == PCRE2_ERROR_NOMATCH)
            break;
        if (rc < 0)
            return -1;
        const size_t* ov = pcre2_get_ovector_pointer_16(md);
        const size_t start = ov[0], end = ov[1];
        if (!built)
            built.emplace(subject.size() + 16);
        built->append(QStringView(subject).mid(qsizetype(copied), qsizetype(start - copied)));
        templ.expand(*built, subject, ov, rc == 0 ? int(code_->pairs) : rc);
        checkRuleGrowth(built->size(), subject.size());
        copied = end;
        if (end > start) {
            offset = end;
            continue;
        }
        if (end >= length)
            break;
        offset = end + 1;
        if (QChar::isHighSurrogate(subject[qsizetype(end)].unicode()) && offset < length &&
            QChar::isLowSurrogate(subject[qsizetype(offset)].unicode()))
            ++offset;
    }
    if (!built)
        return 0;
    built->append(QStringView(subject).mid(qsizetype(copied)));
    out = built->take();
    return 1;
}

bool Regex::replaceIn(QString& text, const RegexTemplate& templ) const {
    QString out;
    const int rc = replaceInto(text, templ, out);
    if (rc > 0)
        text = std::move(out);
    return rc >= 0;
}

std::optional<QString> Regex::replace(const QString& subject, QStringView templ) const {
    return replace(subject, RegexTemplate(templ));
}

void Regex::clearCache() {
    RuleEngine::State& engine = currentEngineState();
    std::unique_lock lock(engine.patternMutex);
    engine.patterns.clear();
}

size_t Regex::cacheSize() {
    RuleEngine::State& engine = currentEngineState();
    std::shared_lock lock(engine.patternMutex);
    return engine.patterns.size();
}

std::shared_ptr<const CompiledPattern> RuleEngine::compiledPattern(const QString& pattern,
                                                                   int options) const {
    return lookupPattern(*state_, pattern, options);
}

void RuleEngine::clearPatterns() const {
    std::unique_lock lock(state_->patternMutex);
    state_->patterns.clear();
}

size_t RuleEngine::patternCount() const {
    std::shared_lock lock(state_->patternMutex);
    return state_->patterns.size();
}

} // namespace gridora::rules
