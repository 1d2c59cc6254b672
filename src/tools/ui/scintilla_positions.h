#pragma once

#include "tools/text_search.h"

class QsciScintilla;

namespace gridora::tools::ui {

// QScintilla counts positions in UTF-8 bytes; the program counts UTF-16 units from 0. Every conversion
// between the two goes through these functions.
long sciPositionFromUtf16(QsciScintilla* editor, qsizetype utf16);
qsizetype utf16FromSciPosition(QsciScintilla* editor, long position);

// The editor's selection in UTF-16 units (an empty selection is the caret).
TextSelection editorSelection(QsciScintilla* editor);
// Selects the range and scrolls the caret (its end) into view.
void setEditorSelection(QsciScintilla* editor, TextSelection selection);

} // namespace gridora::tools::ui
