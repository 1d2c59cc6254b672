#pragma once

// Rule editor states written as one string: "‸" is the caret, "«" and "»" bound a selection whose caret
// stands at "»" (or at "«" when written "»...«"). Line breaks are written as they are.
#include "tools/rule_text_commands.h"

#include <QString>

namespace rule_text_marks {

inline gridora::tools::RuleTextState parse(const QString& marked) {
    gridora::tools::RuleTextState state;
    qsizetype open = -1, close = -1, caret = -1;
    bool caretAtStart = false;
    for (QChar c : marked) {
        if (c == u'‸')
            caret = state.text.size();
        else if (c == u'«')
            (close < 0 ? open : close) = state.text.size();
        else if (c == u'»') {
            if (open < 0) {
                caretAtStart = true;
                open = state.text.size();
            } else
                close = state.text.size();
        } else
            state.text += c;
    }
    if (open >= 0 && close >= 0) {
        state.selection = {open, close - open};
        state.caret = caretAtStart ? open : close;
    } else {
        state.caret = caret < 0 ? state.text.size() : caret;
        state.selection = {state.caret, 0};
    }
    return state;
}

// The text after an edit with its selection marked ("‸" for a caret without a selection).
inline QString render(const QString& text, gridora::tools::TextSelection selection) {
    QString out = text;
    if (selection.length == 0)
        return out.insert(selection.start, u'‸');
    out.insert(selection.start + selection.length, u'»');
    return out.insert(selection.start, u'«');
}

inline QString applied(const gridora::tools::RuleTextEdit& edit, const gridora::tools::RuleTextState& state) {
    if (edit.refused())
        return QStringLiteral("refused: ") + edit.refusal;
    return render(edit.appliedTo(state.text), edit.selection);
}

} // namespace rule_text_marks
