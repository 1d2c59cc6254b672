/*
 * Translates between UTF-16 offsets and Scintilla's byte positions by having the document count
 * code units from its start. The selection functions pass both ends through these converters.
 * Nothing is cached, so each call reflects the current text.
 */
#include "tools/ui/scintilla_positions.h"

#include <Qsci/qsciscintilla.h>

namespace gridora::tools::ui {

long sciPositionFromUtf16(QsciScintilla* editor, qsizetype utf16) {
    if (utf16 <= 0)
        return 0;
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long units = editor->SendScintilla(QsciScintillaBase::SCI_COUNTCODEUNITS, 0UL, length);
    // Past the last unit there is no position to look up, so the end is used: for "Яb" (3 bytes, 2
    // units) offset 5 gives 3.
    if (utf16 >= units)
        return length;
    return editor->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVECODEUNITS, 0UL, long(utf16));
}

qsizetype utf16FromSciPosition(QsciScintilla* editor, long position) {
    if (position <= 0)
        return 0;
    return editor->SendScintilla(QsciScintillaBase::SCI_COUNTCODEUNITS, 0UL, position);
}

TextSelection editorSelection(QsciScintilla* editor) {
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const qsizetype from = utf16FromSciPosition(editor, start);
    // The length is a difference of unit counts, since end minus start would be bytes.
    return {from, utf16FromSciPosition(editor, end) - from};
}

void setEditorSelection(QsciScintilla* editor, TextSelection selection) {
    const long anchor = sciPositionFromUtf16(editor, selection.start);
    const long caret = sciPositionFromUtf16(editor, selection.start + selection.length);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, caret);
}

} // namespace gridora::tools::ui
