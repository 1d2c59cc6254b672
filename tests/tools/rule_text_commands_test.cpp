/*
 * Exercises the text editing commands of a rule editor through before and after strings in which
 * marks stand for the caret and the selection. In the two table tests a row's string is parsed
 * into a state, a command turns that state into an edit, and the edit is applied to the same state
 * and rendered back for comparison. A refusal is rendered as text too, so it can stand in the
 * expected column like an ordinary result. The last two tests cover what single rows cannot: a
 * command run twice in succession, and exact line offsets under mixed line breaks.
 */
#include "tools/rule_text_commands.h"

#include "rule_text_marks.h"

#include <functional>
#include <gtest/gtest.h>

using namespace gridora::tools;
using rule_text_marks::applied;
using rule_text_marks::parse;

namespace {

// Passed in as the refusal for every insertion kind, including rows that insert {text}| or [CASE],
// so those rows also show that the caller's wording comes back unchanged.
const QString kRefusal = QStringLiteral("Макрос {skip} не работает с регулярным выражением (re:)!");

struct KindCase {
    const char* name;
    InsertionKind kind;
    QString text;
    // Matters when the text lands away from the caret: with "a‸|b\r\nc|d\r\ne|f", true puts the
    // caret behind the appended X, while false leaves it after the a.
    bool caretToEnd;
    QString before;
    // Either a marked text or "refused: " plus the message. Marks around a selection show its
    // extent, not the end at which the caret stands.
    QString after;
};

TEST(RuleTextCommands, InsertionKindsPlaceTheTextAndTheCaret) {
    const QString refused = QStringLiteral("refused: ") + kRefusal;
    // The re: rows pin down a narrow match: lower case, at the very start of the caret's own line.
    // "RE:a", " re:a" and a re: on a neighbouring line all let the insertion through.
    const KindCase cases[] = {
        {"at caret", InsertionKind::AtCaret, "X", false, "ab‸cd", "abX‸cd"},
        {"at caret over a selection", InsertionKind::AtCaret, "X", false, "a«bc»d", "aX‸d"},
        {"own line on an empty line", InsertionKind::OwnLine, "X", false, "a|b\r\n‸", "a|b\r\nX‸"},
        {"own line in an empty text", InsertionKind::OwnLine, "X", true, "‸", "X‸"},
        {"own line appended, caret to end", InsertionKind::OwnLine, "X", true, "a‸|b\r\nc|d\r\ne|f",
         "a|b\r\nc|d\r\ne|f\r\nX‸"},
        {"own line appended, caret stays", InsertionKind::OwnLine, "X", false, "a‸|b\r\nc|d\r\ne|f",
         "a‸|b\r\nc|d\r\ne|f\r\nX"},
        {"own line fills an empty last line", InsertionKind::OwnLine, "X", true, "a‸|b\r\n", "a|b\r\nX‸"},
        {"guarded macro", InsertionKind::GuardedMacro, "{skip}", false, "a‸|b", "a{skip}‸|b"},
        {"guarded macro on re:", InsertionKind::GuardedMacro, "{skip}", false, "re:a‸|b", refused},
        {"guarded macro on RE:", InsertionKind::GuardedMacro, "{skip}", false, "RE:a‸|b", "RE:a{skip}‸|b"},
        {"guarded macro after a blank", InsertionKind::GuardedMacro, "{skip}", false, " re:a‸|b",
         " re:a{skip}‸|b"},
        {"guarded macro looks at the caret's line", InsertionKind::GuardedMacro, "{skip}", false,
         "a|b\r\nre:x‸|y", refused},
        {"guarded macro on another line than re:", InsertionKind::GuardedMacro, "{skip}", false,
         "re:x|y\r\na‸|b", "re:x|y\r\na{skip}‸|b"},
        {"guarded line in an empty text", InsertionKind::GuardedLine, "{text}|", true, "‸", "{text}|‸"},
        {"guarded line appended", InsertionKind::GuardedLine, "{text}|", true, "a‸|b", "a|b\r\n{text}|‸"},
        {"guarded line on re:", InsertionKind::GuardedLine, "{text}|", true, "re:‸a|b", refused},
        {"modifier appended to the caret's line", InsertionKind::LineEndModifier, "[CASE]", false,
         "a‸|b\r\nc|d", "a|b[CASE]‸\r\nc|d"},
        {"modifier already there is selected", InsertionKind::LineEndModifier, "[CASE]", false, "a|b[CASE]‸",
         "a|b«[CASE]»"},
        {"modifier of another line does not count", InsertionKind::LineEndModifier, "[CASE]", false,
         "a|b[CASE]\r\nc|d‸", "a|b[CASE]\r\nc|d[CASE]‸"},
        {"modifier on re:", InsertionKind::LineEndModifier, "[CASE]", false, "re:a|b‸", refused},
    };
    for (const KindCase& c : cases) {
        const RuleTextState state = parse(c.before);
        const RuleTextEdit edit = insertOperator(state, c.kind, c.text, kRefusal, c.caretToEnd);
        EXPECT_EQ(applied(edit, state), c.after) << c.name;
        // A refused edit is rendered from its message alone, so the comparison above would miss a
        // text change carried along with it.
        if (edit.refused()) {
            EXPECT_FALSE(edit.changesText()) << c.name;
        }
    }
}

struct SpecialCase {
    const char* name;
    // A std::function lets free commands and the lambdas that bind extra arguments share one
    // table.
    std::function<RuleTextEdit(const RuleTextState&)> command;
    QString before;
    QString after;
};

TEST(RuleTextCommands, SpecialCommandsFollowTheTextAroundTheCaret) {
    // The block's opening and closing parts are fixed here so that the row only varies the state;
    // the caret is expected on the empty line between them.
    const auto wordMode = [](const RuleTextState& s) {
        return appendBlock(s, QStringLiteral("[WORDMODE]{LETTERS}{NUMBERS}"), QStringLiteral("[/WORDMODE]"));
    };
    const auto loadFile = [](const RuleTextState& s) {
        return appendLoadFromFile(s, QStringLiteral("/home/u/правила.txt"));
    };
    // Some rows differ by one detail. On "|a‸|b" the comment command selects the existing bar,
    // whereas the tab command removes it. Mirroring splits at the first bar only, so "a|b|c"
    // becomes "b|c|a", and line breaks stay in place while the sides swap.
    const SpecialCase cases[] = {
        {"textstart mid-line", insertTextStart, "a‸b",
         QStringLiteral("refused: ") + kTextStartNotAtLineStart},
        {"textstart at a line start", insertTextStart, "x|y\r\n‸ab", "x|y\r\n{textstart}‸ab"},
        {"textstart wraps a selection", insertTextStart, "x«555»y", "x{textstart}555{textend}‸y"},
        {"textend at the caret", insertTextEnd, "ab‸", "ab{textend}‸"},
        {"textend wraps a selection", insertTextEnd, "«555»", "{textstart}555{textend}‸"},
        {"onerule mid-line", wrapInOneRule, "ab «x|y»", "ab \r\n[ONERULE]\r\nx|y‸\r\n[/ONERULE]"},
        {"onerule at the start", wrapInOneRule, "«a|b»", "[ONERULE]\r\na|b‸\r\n[/ONERULE]"},
        {"onerule keeps the break that ended the selection", wrapInOneRule, "«a|b\r\nc|d\r\n»e|f",
         "[ONERULE]\r\na|b\r\nc|d‸\r\n[/ONERULE]\r\ne|f"},
        {"onerule without a selection", wrapInOneRule, "a|b\r\n‸", "a|b\r\n[ONERULE]\r\n‸\r\n[/ONERULE]"},
        {"comment puts a bar", commentLine, "x\r\na‸|b", "x\r\n|‸a|b"},
        {"comment selects the bar", commentLine, "|a‸|b", "«|»a|b"},
        {"tab comments", toggleLineComment, "a‸|b", "|a‸|b"},
        {"tab uncomments", toggleLineComment, "x\r\n|a‸|b", "x\r\na‸|b"},
        {"tab uncomments with the caret at the start", toggleLineComment, "‸|a", "‸a"},
        {"re: put in front", markRegexLine, "x\r\na‸b", "x\r\nre:‸ab"},
        {"re: selected", markRegexLine, "re:a‸b", "«re:»ab"},
        {"re: only in lower case", markRegexLine, "RE:a‸b", "re:‸RE:ab"},
        {"linemode on an empty line", insertLineMode, "a|b\r\n‸", "a|b\r\n[LINEMODE]‸"},
        {"linemode in front of the line", insertLineMode, "x|y‸", "[LINEMODE]‸x|y"},
        {"linemode selected", insertLineMode, "x|y[LINEMODE]‸", "x|y«[LINEMODE]»"},
        {"ifhas wraps a selection", insertIfHas, "«abc»|x", "{ifhas}{anytext}{then}abc{else}‸|x"},
        {"ifhas on its own line", insertIfHas, "x|y‸", "x|y‸\r\n{ifhas}{anytext}{then}{else}"},
        {"wordmode block", wordMode, "a|b‸", "a|b\r\n[WORDMODE]{LETTERS}{NUMBERS}\r\n‸\r\n[/WORDMODE]"},
        {"wordmode block in an empty text", wordMode, "‸",
         "[WORDMODE]{LETTERS}{NUMBERS}\r\n‸\r\n[/WORDMODE]"},
        {"rule file line", loadFile, "a‸|b", "a|b\r\n[LOADFROMFILE]:/home/u/правила.txt‸"},
        {"mirror all", mirrorAllRules, "a|b|c‸", "b|c|a‸"},
        {"mirror all leaves lines without a bar", mirrorAllRules, "abc‸", "abc‸"},
        {"mirror all keeps the line breaks", mirrorAllRules, "‸a|b\r\nabc\r\nc|d\r\n",
         "‸b|a\r\nabc\r\nd|c\r\n"},
        {"mirror selected keeps the ending break", mirrorSelectedRules, "x\r\n«a|b\r\n»c|d",
         "x\r\n«b|a\r\n»c|d"},
        {"mirror selected without a selection", mirrorSelectedRules, "a|b‸", "a|b‸"},
    };
    for (const SpecialCase& c : cases) {
        const RuleTextState state = parse(c.before);
        // The edit is relative to the text it was computed from, so the command and the rendering
        // must get the same state.
        EXPECT_EQ(applied(c.command(state), state), c.after) << c.name;
    }
}

TEST(RuleTextCommands, TabTwiceLeavesTheLineAsItWas) {
    RuleTextState state = parse(QStringLiteral("a|b\r\nc‸|d"));
    const QString original = state.text;
    for (int i = 0; i < 2; ++i) {
        const RuleTextEdit edit = toggleLineComment(state);
        // The next state is built from the edit alone. The selection is empty here, so its start
        // serves as the caret: it goes from 6 to 7 when the bar is inserted, then back to 6.
        state = {edit.appliedTo(state.text), edit.selection, edit.selection.start};
    }
    EXPECT_EQ(rule_text_marks::render(state.text, state.selection), QStringLiteral("a|b\r\nc‸|d"));
    EXPECT_EQ(state.text, original);
}

TEST(RuleTextCommands, LinesEndAtEveryKindOfBreak) {
    // Offsets: ab at 0, \r at 2, cd at 3, \n at 5, ef at 6, \r\n at 8 and 9, gh at 10, for a
    // length of 12. Results are start and length without the break.
    const QString text = QStringLiteral("ab\rcd\nef\r\ngh");
    EXPECT_EQ(lineAround(text, 1), (TextSelection{0, 2}));
    EXPECT_EQ(lineAround(text, 4), (TextSelection{3, 2}));
    // An offset right after a break belongs to the line that starts there.
    EXPECT_EQ(lineAround(text, 6), (TextSelection{6, 2}));
    // Offset 13 lies beyond the end of the text and must still give the last line.
    EXPECT_EQ(lineAround(text, 13), (TextSelection{10, 2}));
    // Each line keeps its own kind of break; none is converted to \r\n.
    EXPECT_EQ(mirrorRuleLines(QStringLiteral("a|b\rc|d\ne|f\r\n")), QStringLiteral("b|a\rd|c\nf|e\r\n"));
}

} // namespace
