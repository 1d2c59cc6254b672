/*
 * Builds a window that is a single text editor, and keeps its content in CR LF form whichever way
 * text gets in. Text set from code is converted first, while typed and pasted line breaks are
 * handled by the editor's own settings, so reading the text back needs no conversion. Escape and
 * F1 are window shortcuts; F1 only emits a signal, leaving the owner to show the help.
 */
#include "project/ui/notes_window.h"

#include "app/ui/text_pane_zoom.h"
#include "text/string_core.h"

#include <QAction>
#include <QVBoxLayout>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

namespace gridora::project::ui {

namespace {

// The window owns the action and must also have it added, because a shortcut works only for an
// action attached to a widget.
void addWindowKey(QWidget& window, Qt::Key key, const std::function<void()>& run) {
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(key));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &window, run);
    window.addAction(action);
}

} // namespace

NotesWindow::NotesWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Заметки"));
    setObjectName(QStringLiteral("notesWindow"));
    editor_ = new QsciScintilla(this);
    editor_->setObjectName(QStringLiteral("notesEditor"));
    editor_->setUtf8(true);
    app::ui::applyReadableFont(editor_);
    editor_->setEolMode(QsciScintilla::EolWindows);
    // The line-end mode above covers typed breaks only; this converts pasted ones to the same
    // form.
    editor_->SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 1);
    editor_->setWrapMode(QsciScintilla::WrapWord);
    // Lines are wrapped, so a horizontal scroll bar would have nothing to do.
    editor_->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, 0);
    // Tabs become spaces, and Tab and Backspace work on indentation.
    editor_->setIndentationsUseTabs(false);
    editor_->setTabIndents(true);
    editor_->setBackspaceUnindents(true);
    editor_->setMarginType(0, QsciScintilla::NumberMargin);
    editor_->setMarginLineNumbers(0, true);
    editor_->setMarginWidth(0, QStringLiteral("000"));
    editor_->setMarginWidth(1, 0);
    editor_->setFolding(QsciScintilla::NoFoldStyle);
    editor_->setEdgeMode(QsciScintilla::EdgeNone);
    // The gutter grows with the number of digits of the last line number.
    connect(editor_, &QsciScintilla::linesChanged, this, [this] {
        // At least two digits are assumed and one more zero gives spare room: 40 lines measure
        // "000", the starting width, and 1000 lines measure "00000".
        const int digits = std::max(2, int(QString::number(editor_->lines()).size()));
        editor_->setMarginWidth(0, QString(digits + 1, u'0'));
    });
    // Esc belongs to the window: the editor's own Esc command would take the key first.
    if (QsciCommand* cancel = editor_->standardCommands()->boundTo(Qt::Key_Escape))
        cancel->setKey(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    addWindowKey(*this, Qt::Key_Escape, [this] { close(); });
    addWindowKey(*this, Qt::Key_F1, [this] { emit helpRequested(); });
    resize(718, 450);
}

QString NotesWindow::text() const {
    return editor_->text();
}

void NotesWindow::setText(const QString& text) {
    // The editor's line-end mode does not convert text set from code, so it is converted here.
    editor_->setText(text::lineBreaksToCrLf(text));
}

} // namespace gridora::project::ui
