#pragma once

#include <QString>

class QWidget;
class QsciScintilla;

namespace gridora::app::ui {

// Cell texts up to this many characters open whole in the cell editor; a longer one would keep the
// window busy for seconds while the editor lays it out, and again when it is replaced.
constexpr qsizetype kCellEditorTextLimit = 1'000'000;
// How much of a longer text the editor shows.
constexpr qsizetype kCellEditorPreviewLength = 200'000;

// The cell editor of a tab: CR LF line ends (pasted text is converted), word wrap, line numbers, a
// vertical scroll bar only, the readable text-pane font. Created disabled and empty.
QsciScintilla* createCellEditor(QWidget* parent);

// Puts a cell's text into the cell editor: whole and editable up to kCellEditorTextLimit characters;
// past that, its first kCellEditorPreviewLength characters, read-only, with a notice over the editor
// saying so. Returns true when only the preview shows.
bool setCellEditorText(QsciScintilla* editor, const QString& text);
// True while the editor shows such a preview: what it holds is not the cell's text.
bool cellEditorShowsPreview(const QsciScintilla* editor);
// True when the editor already shows `text` (whole, or as its preview).
bool cellEditorHolds(const QsciScintilla* editor, const QString& text);
// Whether the user may type in the editor (not while a long operation holds the tab). A preview stays
// read-only whatever this says; the setting applies again to the next whole text.
void setCellEditorReadOnly(QsciScintilla* editor, bool readOnly);
// The notice's text for a cell of `length` characters.
QString cellPreviewNotice(qsizetype length);

} // namespace gridora::app::ui
