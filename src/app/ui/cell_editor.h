#pragma once

class QWidget;
class QsciScintilla;

namespace gridora::app::ui {

// The cell editor of a tab: CR LF line ends (pasted text is converted), word wrap, line numbers, a
// vertical scroll bar only. Created disabled and empty.
QsciScintilla* createCellEditor(QWidget* parent);

} // namespace gridora::app::ui
