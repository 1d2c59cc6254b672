#pragma once

#include "tools/text_search.h"

#include <QString>

namespace gridora::tools {

// The rule editor's text as the insertion commands see it: the whole text, the selection (empty when only
// the caret is there) and the caret, which stands at one end of the selection. Positions are UTF-16 units
// from 0.
struct RuleTextState {
    QString text;
    TextSelection selection;
    qsizetype caret = 0;
};

// What a command does to the rule text: `removed` characters at `start` are replaced by `inserted`, and
// `selection` (in the new text; the caret at its end) is set afterwards. A command that refuses to work
// carries its message and changes nothing.
struct RuleTextEdit {
    qsizetype start = 0;
    qsizetype removed = 0;
    QString inserted;
    TextSelection selection;
    QString refusal;

    bool refused() const { return !refusal.isEmpty(); }
    bool changesText() const { return !refused() && (removed > 0 || !inserted.isEmpty()); }
    // The text after the edit.
    QString appliedTo(const QString& text) const;
};

// How an operator goes into the rule text.
enum class InsertionKind {
    AtCaret,         // replaces the selection
    OwnLine,         // at the caret on an empty line, else as a new last line of the rule text
    GuardedMacro,    // refused on a regular-expression line, else at the caret
    GuardedLine,     // refused on a regular-expression line, else as a new last line; caret to the end
    LineEndModifier, // refused on a regular-expression line; selects it when the line has it, else appends it
};

// True when the line is a regular-expression rule: its first three characters are exactly "re:".
bool isRegexRuleLine(QStringView line);

// The bounds [start, end) of the line that holds `position`, its line break excluded. Lines end at CR LF,
// a lone CR or a lone LF.
TextSelection lineAround(const QString& text, qsizetype position);

// Inserting `operatorText` of the given kind. `refusal` is the message of the guarded kinds; `caretToEnd`
// puts the caret at the end of the rule text after an own-line insertion.
RuleTextEdit insertOperator(const RuleTextState& state, InsertionKind kind, const QString& operatorText,
                            const QString& refusal = {}, bool caretToEnd = false);

// The commands whose effect depends on the text around the caret.

inline const QString kTextStartNotAtLineStart =
    QStringLiteral("Оператор {textstart} должен быть в самом начале строки.");

// {textstart}: wraps a selection in "{textstart}"..."{textend}"; without one, inserts "{textstart}" when the
// caret is at the start of its line and refuses otherwise.
RuleTextEdit insertTextStart(const RuleTextState& state);
// {textend}: wraps a selection like insertTextStart; without one, inserts "{textend}" at the caret.
RuleTextEdit insertTextEnd(const RuleTextState& state);
// [ONERULE]: puts the selection (possibly empty) between a "[ONERULE]" line and a "[/ONERULE]" line.
RuleTextEdit wrapInOneRule(const RuleTextState& state);
// "закомментировать": selects the "|" that starts the caret's line, or puts one there.
RuleTextEdit commentLine(const RuleTextState& state);
// Tab: removes the "|" that starts the caret's line, or puts one there.
RuleTextEdit toggleLineComment(const RuleTextState& state);
// re:: selects the "re:" that starts the caret's line, or puts one there.
RuleTextEdit markRegexLine(const RuleTextState& state);
// [LINEMODE]: at the caret on an empty line; selects the first "[LINEMODE]" of the line; else puts it in
// front of the line.
RuleTextEdit insertLineMode(const RuleTextState& state);
// {ifhas}: wraps a selection as the then-branch; without one, inserts the empty construction on its own line.
RuleTextEdit insertIfHas(const RuleTextState& state);
// [WORDMODE] and [AVOID_RE]: the opening line, an empty line for the rules (the caret goes there) and the
// closing line, appended to the rule text.
RuleTextEdit appendBlock(const RuleTextState& state, const QString& openingLine, const QString& closingLine);
// [LOADFROMFILE]: the line "[LOADFROMFILE]:" + `filePath` appended to the rule text.
RuleTextEdit appendLoadFromFile(const RuleTextState& state, const QString& filePath);

// Every line that holds "|" becomes the part after its first "|", then "|", then the part before it; other
// lines and the line breaks stay as they are.
QString mirrorRuleLines(const QString& rules);
// "отразить все": mirrors the whole rule text.
RuleTextEdit mirrorAllRules(const RuleTextState& state);
// "отразить выделенное": mirrors the selected text; does nothing without a selection.
RuleTextEdit mirrorSelectedRules(const RuleTextState& state);

} // namespace gridora::tools
