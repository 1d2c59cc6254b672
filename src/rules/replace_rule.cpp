#include "rules/replace_rule.h"

#include "rules/operator_hooks.h"
#include "rules/rule_strings.h"
#include "rules/skip_values.h"
#include "text/string_core.h"

namespace gridora::rules {

namespace {

constexpr QStringView kInTag = u"{intag}";
constexpr QStringView kInTagPlus = u"{intag+}";
constexpr QStringView kAvoidTags = u"{avoidhtmltags}";
constexpr QStringView kSegment = u"[SEGMENT]";
constexpr QStringView kTextStart = u"{textstart}";
constexpr QStringView kTextEnd = u"{textend}";

bool isBlank(QStringView text) {
    for (QChar c : text)
        if (!text::IsBlankChar(c))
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
    if (f.contains(kAvoidTags)) {
        f = detail::replaceAllExact(f, kAvoidTags, u"");
        outsideTags = true;
    }
    if (f.contains(kSegment)) {
        f = detail::replaceAllExact(f, kSegment, u"");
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
    } else if (f.contains(u"{skip}") || f.contains(u"{get}")) {
        matcher_ = Matcher::Boundary;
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
    } else if (f == u"{niltext}") {
        matcher_ = Matcher::NilText;
    } else {
        matcher_ = Matcher::Plain;
        plain_ = PlainReplacer(f);
    }
}

bool ReplaceRule::apply(QString& text, const LineFlags& flags, SkipGetMemory& memory) const {
    if (!flags.lineMode || (!text.contains(u'\r') && !text.contains(u'\n')))
        return applyScoped(text, flags, memory);
    QStringList lines = detail::splitLines(text);
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!applyScoped(lines[i], flags, memory))
            return false;
        if (i > 0)
            out += u"\r\n";
        out += lines[i];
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

// The segments are found in the text as it was before the rule: the finders only look forward from
// the start position, and the text after each replaced segment is the same in both, so the result is
// that of searching the rewritten text from right after each inserted result.
bool ReplaceRule::applyScoped(QString& text, const LineFlags& flags, SkipGetMemory& memory) const {
    if (scope_ == Scope::None)
        return match(text, flags, memory);
    QString out;
    qsizetype from = 0, copied = 0;
    bool any = false;
    while (from <= text.size()) {
        qsizetype pos = -1, length = 0;
        if (!nextSegment(text, from, pos, length) || pos < from || length < 0 || pos + length > text.size())
            break;
        QString segment = text.mid(pos, length);
        if (!match(segment, flags, memory))
            return false;
        any = true;
        out += QStringView(text).mid(copied, pos - copied);
        out += segment;
        copied = pos + length;
        from = (length == 0 && segment.isEmpty()) ? pos + 1 : pos + length;
    }
    if (any) {
        out += QStringView(text).mid(copied);
        text = std::move(out);
    }
    return true;
}

bool ReplaceRule::match(QString& text, const LineFlags& flags, SkipGetMemory& memory) const {
    const bool icase = flags.ignoreCase;
    switch (matcher_) {
    case Matcher::Regex:
        return regex_.replaceIn(text, template_);
    case Matcher::Boundary: {
        memory.PrevSkipVALUE.clear();
        memory.PrevGETVALUE.clear();
        const bool once = !flags.replaceAll;
        text = flags.reverse
                   ? StringReplaceWithSkipGETRevMode(text, find_, replace_, icase, once, flags.greedy,
                                                     memory.PrevSkipVALUE, memory.PrevGETVALUE)
                   : StringReplaceWithSkipGET(text, find_, replace_, icase, once, flags.greedy,
                                              memory.PrevSkipVALUE, memory.PrevGETVALUE);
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
        if (!isBlank(text))
            text = detail::replaceAllExact(replace_, u"{text}", text);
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
