#include "rules/replace_rule.h"

#include "rules/boundaried_part.h"
#include "rules/boundary_matcher.h"
#include "rules/boundary_rule.h"
#include "rules/growth_limit.h"
#include "rules/operator_hooks.h"
#include "rules/rule_strings.h"
#include "rules/segment_loop.h"
#include "rules/skip_value_list.h"
#include "text/byte_scan.h"
#include "text/string_core.h"

#include <mutex>
#include <optional>

namespace gridora::rules {

namespace {

constexpr QStringView kInTag = u"{intag}";
constexpr QStringView kInTagPlus = u"{intag+}";
constexpr QStringView kAvoidTags = u"{avoidhtmltags}";
constexpr QStringView kSegment = u"[SEGMENT]";
constexpr QStringView kTextStart = u"{textstart}";
constexpr QStringView kTextEnd = u"{textend}";

// Whether the text holds a CR or an LF, looked for in one pass.
bool hasLineBreak(QStringView text) {
    static constexpr char16_t breaks[2] = {u'\r', u'\n'};
    const auto* const begin = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = begin + text.size();
    return text::findFirstOfUnits<2>(begin, end, breaks) != end;
}

bool isBlank(QStringView text) {
    for (QChar c : text)
        if (!text::isBlankChar(c))
            return false;
    return true;
}

} // namespace

ReplaceRule::ReplaceRule(const QString& find, const QString& replace) : replace_(replace) {
    QString f = find;
    bool inTag = false, outsideTags = false, segment = false;
    if (const qsizetype at = f.indexOf(kInTag); at >= 0) {
        tag_ = f.left(at);
        f = f.mid(at + kInTag.size());
        inTag = true;
    }
    if (const qsizetype at = f.indexOf(kInTagPlus); at >= 0) {
        tag_ = f.left(at);
        f = f.mid(at + kInTagPlus.size());
        inTag = true;
        plus_ = true;
    }
    if (hasMarker(f, kAvoidTags)) {
        f = text::FastReplace(f, kAvoidTags, u"", true, false);
        outsideTags = true;
    }
    if (hasMarker(f, kSegment)) {
        f = text::FastReplace(f, kSegment, u"", true, false);
        segmentStart_ =
            GETBoundariedPartOfTheString(f, QStringLiteral("{start}"), QStringLiteral("{/start}"));
        f = CutBoundariedPartOfTheString(f, QStringLiteral("{start}"), QStringLiteral("{/start}"));
        segmentEnd_ = GETBoundariedPartOfTheString(f, QStringLiteral("{end}"), QStringLiteral("{/end}"));
        f = CutBoundariedPartOfTheString(f, QStringLiteral("{end}"), QStringLiteral("{/end}"));
        segment = true;
    }
    scope_ = segment ? Scope::Segment : outsideTags ? Scope::OutsideTags : inTag ? Scope::InTag : Scope::None;
    find_ = f;

    if (f.startsWith(u"re:")) {
        matcher_ = Matcher::Regex;
        regex_ = Regex(f.mid(3));
        template_ = RegexTemplate(replace_);
    } else if (hasMarker(f, u"{skip}") || hasMarker(f, u"{get}")) {
        matcher_ = Matcher::Boundary;
        boundaryRules_ = std::make_shared<BoundaryRules>();
    } else if (f.startsWith(kTextStart) && f.endsWith(kTextEnd)) {
        matcher_ = Matcher::WholeText;
        operand_ = f.mid(kTextStart.size(), f.size() - kTextStart.size() - kTextEnd.size());
    } else if (f.startsWith(kTextStart)) {
        matcher_ = Matcher::TextStart;
        operand_ = f.mid(kTextStart.size());
    } else if (f.endsWith(kTextEnd)) {
        matcher_ = Matcher::TextEnd;
        operand_ = f.left(f.size() - kTextEnd.size());
    } else if (f == u"{text}") {
        matcher_ = Matcher::Text;
        textMarkers_ = replace_.count(u"{text}");
    } else if (f == u"{niltext}") {
        matcher_ = Matcher::NilText;
    } else {
        matcher_ = Matcher::Plain;
        plain_ = PlainReplacer(f);
    }
}

text::RequiredText ReplaceRule::requiredText(bool ignoreCase) const {
    const text::CaseMode mode = ignoreCase ? text::CaseMode::LowerUnits : text::CaseMode::Exact;
    switch (matcher_) {
    case Matcher::Regex:
        return regex_.requiredText();
    case Matcher::Boundary: {
        // The fixed text before the first gap, or else the one after the last: every form of the rule
        // finds it before it changes anything. An extraction ("{get}") writes its result, empty when
        // nothing was found, so it needs nothing.
        const QString find = DelSkipGETChain(find_);
        if (hasMarker(find, u"{get}"))
            return {};
        const QStringList pieces = find.split(QStringLiteral("{skip}"));
        const QString& needle = !pieces.first().isEmpty() ? pieces.first() : pieces.last();
        return text::RequiredText(needle, mode);
    }
    case Matcher::WholeText:
    case Matcher::TextStart:
    case Matcher::TextEnd:
        return text::RequiredText(operand_, mode);
    case Matcher::Plain:
        return text::RequiredText(find_, mode);
    case Matcher::Text:
    case Matcher::NilText:
        break;
    }
    return {};
}

std::optional<ReplaceRule::RequiredRun> ReplaceRule::requiredRun() const {
    if (matcher_ != Matcher::Regex || scope_ != Scope::None || !regex_.isValid())
        return std::nullopt;
    QStringView pattern = regex_.pattern();
    RequiredRun required;
    // Expressions are compiled without the multi-line option, and an option set inside one applies only
    // after its place: a leading "^" matches only where the subject begins.
    if (pattern.startsWith(u'^')) {
        required.atStart = true;
        pattern = pattern.mid(1);
    }
    required.run = startRunOf(pattern);
    if (!required.run.isSet())
        return std::nullopt;
    return required;
}

QString ReplaceRule::unitsItMayAdd() const {
    QString units = replace_;
    if (matcher_ == Matcher::Boundary)
        units += kSkipValueSeparator.toString() + QStringLiteral("\r\n");
    return units;
}

namespace {

// Whether splitting `text` into lines and joining them with CR LF gives `text` again: every break is a
// CR LF and the text does not end with one.
bool joinsBackUnchanged(QStringView text) {
    const qsizetype n = text.size();
    if (n > 0 && (text[n - 1] == u'\n' || text[n - 1] == u'\r'))
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == u'\n')
            return false; // a lone LF: a CR LF is stepped over whole below
        if (text[i] == u'\r') {
            if (i + 1 >= n || text[i + 1] != u'\n')
                return false;
            ++i;
        }
    }
    return true;
}

// The lines of `text` as text::splitLines() cuts them, each over the text's own units (no copy is made
// until a rule changes the line): `text` must outlive them unchanged.
QStringList linesOver(const QString& text) {
    QStringList lines;
    const QChar* units = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(QString::fromRawData(units + start, i - start));
        if (c == u'\r' && i + 1 < n && units[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(QString::fromRawData(units + start, n - start));
    return lines;
}

} // namespace

bool ReplaceRule::apply(QString& text, const LineFlags& flags, SkipGetMemory& memory) const {
    if (!flags.lineMode || !hasLineBreak(text))
        return applyScoped(text, flags, memory);
    QStringList lines = linesOver(text);
    bool linesChanged = false;
    for (QString& line : lines) {
        const QString before = line;
        if (!applyScoped(line, flags, memory))
            return false;
        linesChanged = linesChanged || !(line.isSharedWith(before) || line == before);
    }
    // The lines go back together with CR LF between them; a text that already has only those breaks and
    // none at its end would come back as it is, so it is left alone.
    if (!linesChanged && joinsBackUnchanged(text))
        return true;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += u"\r\n";
        out += lines[i];
        checkRuleGrowth(out.size(), text.size());
    }
    text = std::move(out);
    return true;
}

bool ReplaceRule::nextSegment(const QString& text, qsizetype from, qsizetype& pos, qsizetype& length) const {
    switch (scope_) {
    case Scope::Segment:
        return GETSegmentReplaceCoords(text, segmentStart_, segmentEnd_, from, pos, length);
    case Scope::OutsideTags:
        return GETAvoidHTMLSegmentCoords(text, from, pos, length);
    case Scope::InTag:
        return GETReplaceInTagCoords(text, tag_, from, pos, length, plus_);
    case Scope::None:
        break;
    }
    return false;
}

struct ReplaceRule::BoundaryRules {
    std::once_flag built[16];
    std::optional<BoundaryRule> rule[16];
};

const BoundaryRule& ReplaceRule::boundaryRule(const LineFlags& flags) const {
    const bool once = !flags.replaceAll;
    const int key = int(flags.ignoreCase) | int(once) << 1 | int(flags.greedy) << 2 | int(flags.reverse) << 3;
    BoundaryRules& rules = *boundaryRules_;
    std::call_once(rules.built[key], [&] {
        rules.rule[key].emplace(find_, replace_, flags.ignoreCase, once, flags.greedy, flags.reverse);
    });
    return *rules.rule[key];
}

bool ReplaceRule::applyScoped(QString& text, const LineFlags& flags, SkipGetMemory& memory) const {
    if (scope_ == Scope::None)
        return match(text, flags, memory);
    return replaceSegments(
        text,
        [this](const QString& whole, qsizetype from, qsizetype& pos, qsizetype& length) {
            return nextSegment(whole, from, pos, length);
        },
        [&](QString& segment) { return match(segment, flags, memory); });
}

bool ReplaceRule::match(QString& text, const LineFlags& flags, SkipGetMemory& memory) const {
    const bool icase = flags.ignoreCase;
    switch (matcher_) {
    case Matcher::Regex:
        return regex_.replaceIn(text, template_);
    case Matcher::Boundary: {
        memory.PrevSkipVALUE.clear();
        memory.PrevGETVALUE.clear();
        text = boundaryRule(flags).apply(text, memory.PrevSkipVALUE, memory.PrevGETVALUE);
        if (!memory.PrevSkipVALUE.isEmpty())
            memory.PrevSkipVALUECACHE = GETPrevSkipVALUEFromDATAStr(memory.PrevSkipVALUE, 0);
        if (!memory.PrevGETVALUE.isEmpty())
            memory.PrevGETVALUECACHE = memory.PrevGETVALUE;
        return true;
    }
    case Matcher::WholeText:
        if (detail::equalUnits(text, operand_, icase))
            text = replace_;
        return true;
    case Matcher::TextStart:
        if (operand_.isEmpty())
            text.prepend(replace_);
        else if (text.size() >= operand_.size() &&
                 detail::equalUnits(QStringView(text).left(operand_.size()), operand_, icase))
            text = replace_ + text.mid(operand_.size());
        return true;
    case Matcher::TextEnd:
        if (operand_.isEmpty())
            text.append(replace_);
        else if (text.size() >= operand_.size() &&
                 detail::equalUnits(QStringView(text).right(operand_.size()), operand_, icase))
            text = text.left(text.size() - operand_.size()) + replace_;
        return true;
    case Matcher::Text:
        if (!isBlank(text)) {
            // The template is filled in one piece: a template holding the text many times is refused
            // before it is built.
            constexpr qsizetype kMarker = 6; // "{text}"
            checkRuleGrowth(replace_.size() + textMarkers_ * (text.size() - kMarker), text.size());
            text = text::FastReplace(replace_, u"{text}", text, true, false);
        }
        return true;
    case Matcher::NilText:
        if (isBlank(text))
            text = replace_;
        return true;
    case Matcher::Plain:
        plain_.replaceIn(text, replace_, flags.replaceAll, icase);
        return true;
    }
    return true;
}

} // namespace gridora::rules
