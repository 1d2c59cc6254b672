/*
 * Turns rule editor commands into edits computed from a snapshot of text, selection and caret; the
 * snapshot itself is not modified. The commands find the caret's line, look at how it begins or
 * what it holds, then build the result through a few small helpers that replace the selection,
 * insert at a position, append a line, select existing text or refuse. An edit's start and removed
 * count refer to the old text, while its selection refers to the text after the edit, so caret
 * arithmetic must include what was inserted. Mirroring works on plain strings and is wrapped into
 * edits at the end.
 */
#include "tools/rule_text_commands.h"

namespace gridora::tools {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

// A zero-length edit that keeps the selection, so changesText() is false; refusals and pure
// selection moves start from it.
RuleTextEdit unchanged(const RuleTextState& state) {
    return {state.selection.start, 0, {}, state.selection, {}};
}

// refused() looks only at the message, so an empty one would turn the refusal into a plain edit
// without effect.
RuleTextEdit refusedWith(const RuleTextState& state, const QString& message) {
    RuleTextEdit edit = unchanged(state);
    edit.refusal = message;
    return edit;
}

RuleTextEdit selecting(const RuleTextState& state, TextSelection selection) {
    RuleTextEdit edit = unchanged(state);
    edit.selection = selection;
    return edit;
}

// The caret ends up behind the new text: five characters put over a selection at 4 to 7 leave it
// at 9. With an empty selection this is a plain insertion.
RuleTextEdit replaceSelection(const RuleTextState& state, const QString& text) {
    return {
        state.selection.start, state.selection.length, text, {state.selection.start + text.size(), 0}, {}};
}

RuleTextEdit insertAt(qsizetype position, const QString& text, qsizetype caret) {
    return {position, 0, text, {caret, 0}, {}};
}

// `line` added as the last line of the rule text. An empty text takes it as it is; a text that ends with
// a line break already has an empty last line, which receives it, so no blank line is left between.
// `lineStart` receives where the line begins in the new text.
RuleTextEdit appendLine(const RuleTextState& state, const QString& line, qsizetype* lineStart = nullptr) {
    const QString& text = state.text;
    // A text ending in a lone CR or LF counts as ending in a break too, although the break added
    // here is CR LF. For "a|b" the break is needed, so the new line begins at 3 + 2 = 5.
    const bool needsBreak = !text.isEmpty() && !isLineBreak(text.back());
    // Text is added only behind the old end, so the old selection stays valid in the new text.
    RuleTextEdit edit{text.size(), 0, needsBreak ? kLineBreak + line : line, state.selection, {}};
    if (lineStart)
        *lineStart = text.size() + (needsBreak ? kLineBreak.size() : 0);
    return edit;
}

RuleTextEdit appendLineCaretToEnd(const RuleTextState& state, const QString& line) {
    RuleTextEdit edit = appendLine(state, line);
    // The old size plus everything inserted, a leading break included, is the length of the new
    // text.
    edit.selection = {state.text.size() + edit.inserted.size(), 0};
    return edit;
}

// Goes by the caret alone: when a selection spans several lines, only the line at its caret end
// decides what a command does.
TextSelection caretLine(const RuleTextState& state) {
    return lineAround(state.text, state.caret);
}

// The view points into state.text, so it must not outlive the state.
QStringView lineText(const RuleTextState& state, TextSelection line) {
    return QStringView(state.text).mid(line.start, line.length);
}

bool caretOnRegexLine(const RuleTextState& state) {
    return isRegexRuleLine(lineText(state, caretLine(state)));
}

QString wrapped(const RuleTextState& state, const QString& before, const QString& after) {
    return before + state.text.mid(state.selection.start, state.selection.length) + after;
}

// Splits at the first bar only, so "a|b|c" becomes "b|c|a". With one bar, mirroring twice restores
// the line; with more it does not.
QString mirroredLine(QStringView line) {
    const qsizetype bar = line.indexOf(u'|');
    if (bar < 0)
        return line.toString();
    QString out = line.mid(bar + 1).toString();
    out += u'|';
    out += line.left(bar);
    return out;
}

} // namespace

QString RuleTextEdit::appliedTo(const QString& text) const {
    // A refused edit must leave the text alone whatever its other fields hold.
    if (refused())
        return text;
    QString out = text;
    out.replace(start, removed, inserted);
    return out;
}

// Nothing is trimmed and case matters, so a line starting with a space or with "|re:" is not a
// regular-expression line.
bool isRegexRuleLine(QStringView line) {
    return line.startsWith(u"re:");
}

TextSelection lineAround(const QString& text, qsizetype position) {
    // Clamping keeps both scans within the text. A position right at a line's break belongs to the
    // line before it: in "a" CR LF "b", position 1 gives start 0 and length 1.
    position = qBound<qsizetype>(0, position, text.size());
    qsizetype start = position;
    while (start > 0 && !isLineBreak(text[start - 1]))
        --start;
    qsizetype end = position;
    while (end < text.size() && !isLineBreak(text[end]))
        ++end;
    return {start, end - start};
}

RuleTextEdit insertOperator(const RuleTextState& state, InsertionKind kind, const QString& operatorText,
                            const QString& refusal, bool caretToEnd) {
    switch (kind) {
    case InsertionKind::AtCaret:
        return replaceSelection(state, operatorText);
    case InsertionKind::OwnLine: {
        // An empty caret line is filled in place; otherwise the operator goes to the end of the
        // text, and without caretToEnd the selection stays where the user had it.
        if (caretLine(state).length == 0)
            return replaceSelection(state, operatorText);
        return caretToEnd ? appendLineCaretToEnd(state, operatorText) : appendLine(state, operatorText);
    }
    case InsertionKind::GuardedMacro:
        if (caretOnRegexLine(state))
            return refusedWith(state, refusal);
        return replaceSelection(state, operatorText);
    case InsertionKind::GuardedLine:
        if (caretOnRegexLine(state))
            return refusedWith(state, refusal);
        return appendLineCaretToEnd(state, operatorText);
    case InsertionKind::LineEndModifier: {
        const TextSelection line = caretLine(state);
        const QStringView text = lineText(state, line);
        if (isRegexRuleLine(text))
            return refusedWith(state, refusal);
        // An operator already on the line is selected instead of being added twice; found counts
        // from the line start, hence the offset.
        const qsizetype found = text.indexOf(operatorText);
        if (found >= 0)
            return selecting(state, {line.start + found, operatorText.size()});
        // Inserted before the line's break: a line at 10 of length 5 takes a three-character
        // operator at 15, with the caret at 18.
        const qsizetype end = line.start + line.length;
        return insertAt(end, operatorText, end + operatorText.size());
    }
    }
    return unchanged(state);
}

RuleTextEdit insertTextStart(const RuleTextState& state) {
    // A selection is wrapped wherever it begins; the line-start condition below applies only to a
    // bare caret.
    if (state.selection.length > 0)
        return replaceSelection(state,
                                wrapped(state, QStringLiteral("{textstart}"), QStringLiteral("{textend}")));
    if (state.caret != caretLine(state).start)
        return refusedWith(state, kTextStartNotAtLineStart);
    return replaceSelection(state, QStringLiteral("{textstart}"));
}

RuleTextEdit insertTextEnd(const RuleTextState& state) {
    if (state.selection.length > 0)
        return replaceSelection(state,
                                wrapped(state, QStringLiteral("{textstart}"), QStringLiteral("{textend}")));
    return replaceSelection(state, QStringLiteral("{textend}"));
}

RuleTextEdit wrapInOneRule(const RuleTextState& state) {
    const qsizetype start = state.selection.start;
    QString rules = state.text.mid(start, state.selection.length);
    // A selection of whole lines ends with the break of its last line; that break stays after the block so
    // the line that followed the selection is not glued to "[/ONERULE]".
    QString trailingBreak;
    // CR LF is tested first so that the pair moves behind the block as a whole; testing single
    // characters first would leave its CR among the rules.
    if (rules.endsWith(kLineBreak))
        trailingBreak = kLineBreak;
    else if (!rules.isEmpty() && isLineBreak(rules.back()))
        trailingBreak = rules.back();
    rules.chop(trailingBreak.size());
    // A selection that begins inside a line needs a break first, so that "[ONERULE]" gets a line
    // of its own.
    const bool atLineStart = start == 0 || isLineBreak(state.text[start - 1]);
    const QString head = (atLineStart ? QString() : kLineBreak) + QStringLiteral("[ONERULE]") + kLineBreak;
    const QString block = head + rules + kLineBreak + QStringLiteral("[/ONERULE]") + trailingBreak;
    // The caret lands behind the last rule, before the closing line. For "a|b" selected at 0, the
    // head takes 11 characters and the caret goes to 14.
    return {start, state.selection.length, block, {start + head.size() + rules.size(), 0}, {}};
}

RuleTextEdit commentLine(const RuleTextState& state) {
    const TextSelection line = caretLine(state);
    if (lineText(state, line).startsWith(u'|'))
        return selecting(state, {line.start, 1});
    return insertAt(line.start, QStringLiteral("|"), line.start + 1);
}

RuleTextEdit toggleLineComment(const RuleTextState& state) {
    const TextSelection line = caretLine(state);
    // The caret moves back with its text when the bar goes, but not past the line start into the
    // previous line.
    if (lineText(state, line).startsWith(u'|'))
        return {line.start, 1, {}, {qMax(line.start, state.caret - 1), 0}, {}};
    // Shifting by one keeps the caret before the same character as before.
    return insertAt(line.start, QStringLiteral("|"), state.caret + 1);
}

RuleTextEdit markRegexLine(const RuleTextState& state) {
    const TextSelection line = caretLine(state);
    if (isRegexRuleLine(lineText(state, line)))
        return selecting(state, {line.start, 3});
    return insertAt(line.start, QStringLiteral("re:"), line.start + 3);
}

RuleTextEdit insertLineMode(const RuleTextState& state) {
    static const QString lineMode = QStringLiteral("[LINEMODE]");
    const TextSelection line = caretLine(state);
    if (line.length == 0)
        return replaceSelection(state, lineMode);
    // The marker counts wherever it stands in the line, not only at the front.
    const qsizetype found = lineText(state, line).indexOf(lineMode);
    if (found >= 0)
        return selecting(state, {line.start + found, lineMode.size()});
    return insertAt(line.start, lineMode, line.start + lineMode.size());
}

RuleTextEdit insertIfHas(const RuleTextState& state) {
    if (state.selection.length > 0)
        return replaceSelection(
            state, wrapped(state, QStringLiteral("{ifhas}{anytext}{then}"), QStringLiteral("{else}")));
    return insertOperator(state, InsertionKind::OwnLine, QStringLiteral("{ifhas}{anytext}{then}{else}"));
}

RuleTextEdit appendBlock(const RuleTextState& state, const QString& openingLine, const QString& closingLine) {
    qsizetype blockStart = 0;
    RuleTextEdit edit = appendLine(state, openingLine + kLineBreak + kLineBreak + closingLine, &blockStart);
    // Skips the opening line and its break to reach the empty line: a ten-character opening
    // appended to "a|b" starts at 5 and puts the caret at 17.
    edit.selection = {blockStart + openingLine.size() + kLineBreak.size(), 0};
    return edit;
}

RuleTextEdit appendLoadFromFile(const RuleTextState& state, const QString& filePath) {
    return appendLineCaretToEnd(state, QStringLiteral("[LOADFROMFILE]:") + filePath);
}

QString mirrorRuleLines(const QString& rules) {
    QString out;
    out.reserve(rules.size());
    qsizetype pos = 0;
    // Equality is allowed so that an empty text or an empty last line still gets its pass, which
    // then leaves through the break below.
    while (pos <= rules.size()) {
        qsizetype end = pos;
        while (end < rules.size() && !isLineBreak(rules[end]))
            ++end;
        out += mirroredLine(QStringView(rules).mid(pos, end - pos));
        if (end == rules.size())
            break;
        // CR LF is consumed as one break; taken as two, it would yield an extra empty line between
        // them.
        const qsizetype breakLength =
            rules[end] == u'\r' && end + 1 < rules.size() && rules[end + 1] == u'\n' ? 2 : 1;
        out += QStringView(rules).mid(end, breakLength);
        pos = end + breakLength;
    }
    return out;
}

RuleTextEdit mirrorAllRules(const RuleTextState& state) {
    const QString mirrored = mirrorRuleLines(state.text);
    // Comparing first keeps a text without effective swaps from being reported as changed.
    if (mirrored == state.text)
        return unchanged(state);
    // Mirroring keeps every line's length, so the selection still covers the same lines.
    return {0, state.text.size(), mirrored, state.selection, {}};
}

RuleTextEdit mirrorSelectedRules(const RuleTextState& state) {
    // Each selected piece is mirrored as if it were a whole line, so a selection starting or
    // ending inside a line swaps only the selected part.
    const QString selected = state.text.mid(state.selection.start, state.selection.length);
    const QString mirrored = mirrorRuleLines(selected);
    if (mirrored == selected)
        return unchanged(state);
    // The mirrored text is as long as the original, so the same selection covers it and the
    // command can be repeated.
    return {state.selection.start, state.selection.length, mirrored, state.selection, {}};
}

} // namespace gridora::tools
