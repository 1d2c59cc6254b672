#pragma once

#include "tools/rule_text_commands.h"

#include <QList>
#include <QString>

namespace gridora::tools {

// The operators and constructions of the rule language that the rule editor's buttons and menus put into
// the rule text: what each inserts and how, the captions and the hints. The window only turns these lists
// into buttons and menu items.

enum class OperatorAction {
    Insert,         // `text` inserted the way `kind` says
    TextStart,      // insertTextStart
    TextEnd,        // insertTextEnd
    OneRule,        // wrapInOneRule
    Comment,        // commentLine
    RegexPrefix,    // markRegexLine
    LineMode,       // insertLineMode
    IfHas,          // insertIfHas
    WordModeBlock,  // appendBlock with [WORDMODE]
    AvoidReBlock,   // appendBlock with [AVOID_RE]
    LoadFromFile,   // appendLoadFromFile with a file the user picks
    MirrorAll,      // mirrorAllRules
    MirrorSelected, // mirrorSelectedRules
};

struct OperatorCommand {
    OperatorAction action = OperatorAction::Insert;
    InsertionKind kind = InsertionKind::AtCaret;
    QString text;
    QString refusal;
    bool caretToEnd = false;
};

// The edit a command makes on the rule text; `filePath` is the file picked for [LOADFROMFILE].
RuleTextEdit runOperatorCommand(const OperatorCommand& command, const RuleTextState& state,
                                const QString& filePath = {});

// An item of one of the editor's operator menus.
struct OperatorMenuEntry {
    enum class Type { Command, Help, Note, Separator, Submenu };
    Type type = Type::Command;
    QString caption;
    OperatorCommand command;          // Command
    QString helpTopic;                // Help: the topic of the rule language's help
    QList<OperatorMenuEntry> entries; // Submenu
};

// A worked example of a hint: `rules` run on `input` give `result`.
struct HintExample {
    QString input;
    QString rules;
    QString result;
};

// A button of the left column or of the top bar.
struct OperatorButton {
    QString caption;             // the left column's caption; a short label on the top bar
    QString hint;                // the first paragraph of the hint
    QString description;         // the paragraph that says what the operator does (may be empty)
    QList<HintExample> examples; // worked examples shown after the description
    QString closingNote;         // a last paragraph, after the examples
    bool hasCommand = true;      // false: the button only opens its menu
    OperatorCommand command;
    QList<OperatorMenuEntry> menu; // a drop-down of the button (help items, or the whole menu)
    QString menuName;              // how the window names the menu in its object names
};

// The hint shown while hints are on: the first paragraph, the description and the examples, and the
// closing note, separated by empty lines.
QString fullHint(const OperatorButton& button);

// The operator buttons of the left column, top to bottom.
const QList<OperatorButton>& leftColumnOperatorButtons();
// The operator buttons of the top bar, left to right.
const QList<OperatorButton>& topBarOperatorButtons();
// The operator items of the rule editor's context menu (the edit commands before them and the window's
// cancel and done after them are the window's own).
const QList<OperatorMenuEntry>& ruleEditorMenuEntries();
// "дополнительные операторы": as a submenu of the context menu, or as the top bar's own menu, which words
// {ifhas} more fully, notes that entries may be regular expressions, and ends with [PURGE].
QList<OperatorMenuEntry> furtherOperatorEntries(bool topBarMenu);
const QList<OperatorMenuEntry>& secondFurtherOperatorEntries();
const QList<OperatorMenuEntry>& characterOperatorEntries();
const QList<OperatorMenuEntry>& jsonOperatorEntries();

// The file filter of the [LOADFROMFILE] picker.
inline const QString kRuleFileFilter = QStringLiteral("TXT в кодировке UTF8 (*.txt)");

} // namespace gridora::tools
