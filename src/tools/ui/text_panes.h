#pragma once

#include "tools/text_search.h"

#include <QString>

class QMenu;
class QWidget;
class QsciScintilla;

namespace gridora::app {
class Notifier;
}

namespace gridora::tools::ui {

// The text editors of the rule editor: the readable text-pane font, line numbers, word wrap, CR LF line ends
// (pasted text converted), spaces for tabs, at most 1888 pixels wide. The test panes also colour HTML.
QsciScintilla* createRuleTextEditor(QWidget* parent);
QsciScintilla* createTestPane(QWidget* parent);

// Selects the next occurrence of `subStrToFind` in the editor (see findNextInText).
void MakeSynEditSearch_NEW(QsciScintilla* editor, const QString& subStrToFind, bool findNext, bool ignoreCase,
                           app::Notifier& notifier);

// "вырезать", "копировать", "вставить", "выделить все" acting on the editor.
void addEditCommands(QMenu* menu, QsciScintilla* editor);
// The context menu of a test pane: the edit commands and the disabled length line, refreshed when shown.
void installTestPaneMenu(QsciScintilla* pane);
QString textLengthCaption(const QString& text);

} // namespace gridora::tools::ui
