#include "app/ui/cell_editor.h"

#include <Qsci/qsciscintilla.h>

namespace gridora::app::ui {

QsciScintilla* createCellEditor(QWidget* parent) {
    auto* editor = new QsciScintilla(parent);
    editor->setUtf8(true);
    editor->setEolMode(QsciScintilla::EolWindows);
    editor->SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 1);
    editor->setWrapMode(QsciScintilla::WrapWord);
    editor->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, 0);
    editor->setEdgeMode(QsciScintilla::EdgeNone);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, true);
    editor->setMarginWidth(0, QStringLiteral("000"));
    editor->setMarginsBackgroundColor(QColor(0xDE, 0xEA, 0xDB));
    editor->setMarginWidth(1, 0);
    editor->setMinimumHeight(37);
    editor->setMaximumWidth(1920);
    editor->setEnabled(false);
    return editor;
}

} // namespace gridora::app::ui
