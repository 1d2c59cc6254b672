/*
 * Creates the Scintilla editors for rule texts and test texts, with their search and context menu.
 * A test pane is a rule editor with an HTML lexer and a menu added, so a change to the rule
 * editor's setup reaches both.
 */
#include "tools/ui/text_panes.h"

#include "app/ui/text_pane_zoom.h"
#include "tools/ui/scintilla_positions.h"

#include <QMenu>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

namespace gridora::tools::ui {

QsciScintilla* createRuleTextEditor(QWidget* parent) {
    auto* editor = new QsciScintilla(parent);
    editor->setUtf8(true);
    app::ui::applyReadableFont(editor);
    editor->setEolMode(QsciScintilla::EolWindows);
    // The line end mode covers only newly typed lines; this converts pasted ones too.
    editor->SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 1);
    editor->setWrapMode(QsciScintilla::WrapWord);
    editor->SendScintilla(QsciScintillaBase::SCI_SETHSCROLLBAR, 0);
    editor->setIndentationsUseTabs(false);
    editor->setTabIndents(true);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginLineNumbers(0, true);
    // The width is measured from the sample text, which gives room for four digits.
    editor->setMarginWidth(0, QStringLiteral("0000"));
    editor->setMarginWidth(1, 0);
    editor->setMaximumWidth(1888);
    return editor;
}

QsciScintilla* createTestPane(QWidget* parent) {
    QsciScintilla* pane = createRuleTextEditor(parent);
    // The editor does not own its lexer, so the pane is made its parent. The lexer brings fonts
    // for its own styles, which is why the readable font is applied again afterwards.
    pane->setLexer(new QsciLexerHTML(pane));
    app::ui::applyReadableFont(pane);
    pane->setMarginType(0, QsciScintilla::NumberMargin);
    pane->setMarginLineNumbers(0, true);
    installTestPaneMenu(pane);
    return pane;
}

void MakeSynEditSearch_NEW(QsciScintilla* editor, const QString& subStrToFind, bool findNext, bool ignoreCase,
                           app::Notifier& notifier) {
    // The search starts from the current selection, and its result is always applied, so
    // findNextInText alone decides what stays selected when nothing matches.
    const TextSelection found =
        findNextInText(editor->text(), editorSelection(editor), subStrToFind, findNext, ignoreCase, notifier);
    setEditorSelection(editor, found);
}

void addEditCommands(QMenu* menu, QsciScintilla* editor) {
    menu->addAction(QStringLiteral("вырезать"), editor, &QsciScintilla::cut);
    menu->addAction(QStringLiteral("копировать"), editor, &QsciScintilla::copy);
    menu->addAction(QStringLiteral("вставить"), editor, &QsciScintilla::paste);
    // A lambda is needed because the action's signal carries a checked flag; connected directly,
    // selectAll would receive false and deselect.
    menu->addAction(QStringLiteral("выделить все"), editor, [editor] { editor->selectAll(true); });
}

QString textLengthCaption(const QString& text) {
    // Counts UTF-16 units, line ends included: "ab" followed by CR LF gives 4.
    return QStringLiteral("длина текста: ") + QString::number(text.size());
}

void installTestPaneMenu(QsciScintilla* pane) {
    auto* menu = new QMenu(pane);
    addEditCommands(menu, pane);
    menu->addSeparator();
    QAction* length = menu->addAction(textLengthCaption(QString()));
    length->setEnabled(false);
    length->setObjectName(QStringLiteral("textLength"));
    // The text is counted only when the menu opens, so typing costs nothing.
    QObject::connect(menu, &QMenu::aboutToShow, pane,
                     [pane, length] { length->setText(textLengthCaption(pane->text())); });
    // Without this policy the pane would not emit the signal connected below.
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(pane, &QWidget::customContextMenuRequested, pane,
                     [pane, menu](const QPoint& at) { menu->popup(pane->mapToGlobal(at)); });
}

} // namespace gridora::tools::ui
