/*
 * Builds the three windows for snippets, the copy template and the text for a selection. They hold
 * text and emit signals but change no table themselves; their owner reads the text through the
 * getters and acts on the signals. Multi-line text passes through the memo helpers in both
 * directions, so the line-break form is handled in one place. The first two are plain widgets that
 * close on Esc by their own key handlers, while the third is a dialog and has that from Qt.
 */
#include "app/ui/text_pastes_windows.h"

#include "app/ui/memo_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gridora::app::ui {

namespace {

// Wrapping is for display only and adds no line breaks to the text; a word longer than the line is
// broken anywhere. The editor has no parent until a layout takes it.
QPlainTextEdit* wrappingEditor() {
    auto* editor = new QPlainTextEdit;
    editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return editor;
}

// A caption that works like a link: a click runs `run`.
QLabel* linkLabel(const QString& caption, QWidget* owner, std::function<void()> run) {
    // The caption is escaped so that characters such as "<" appear as typed. The "#" target leads
    // nowhere and exists only to make Qt emit linkActivated.
    auto* label =
        new QLabel(QStringLiteral("<a href=\"#\">") + caption.toHtmlEscaped() + QStringLiteral("</a>"));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // With the owner as context, the connection ends when the owner is destroyed, so the callback
    // may capture it.
    QObject::connect(label, &QLabel::linkActivated, owner, [run = std::move(run)] { run(); });
    return label;
}

} // namespace

QuickPastesWindow::QuickPastesWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Настройка быстрой вставки"));
    setObjectName(QStringLiteral("quickPastesWindow"));
    resize(560, 320);
    editor_ = wrappingEditor();
    selectedButton_ = new QPushButton(QStringLiteral("[SELECTED]"));
    selectedButton_->setToolTip(
        QStringLiteral("Используйте оператор [SELECTED] для обозначения выделенного текста при вставке"));
    helpButton_ = new QPushButton(QStringLiteral("Справка"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(selectedButton_);
    buttons->addStretch();
    buttons->addWidget(helpButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editor_);
    layout->addLayout(buttons);

    connect(selectedButton_, &QPushButton::clicked, this, [this] {
        editor_->insertPlainText(QStringLiteral("[SELECTED]"));
        // The click moved the focus to the button; giving it back lets the user type on after the
        // inserted marker.
        editor_->setFocus();
    });
    connect(helpButton_, &QPushButton::clicked, this, &QuickPastesWindow::helpRequested);
    // Text loaded by setText is not announced; typing, pasting and the marker button are.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            emit textEdited();
    });
}

QString QuickPastesWindow::text() const {
    return memoText(editor_);
}

void QuickPastesWindow::setText(const QString& text) {
    // textChanged arrives during the call, so the flag needs to be up only around it.
    loading_ = true;
    setMemoText(editor_, text);
    loading_ = false;
}

void QuickPastesWindow::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget window, unlike a QDialog, does not close on Esc by itself. Other keys go on
    // to the base class.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

SmartCopyWindow::SmartCopyWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Smart Copy"));
    setObjectName(QStringLiteral("smartCopyWindow"));
    resize(520, 300);
    templateEdit_ = wrappingEditor();
    separatorEdit_ = new QLineEdit;
    separatorEdit_->setToolTip(QStringLiteral("Разделитель строк ({br} для обозначения переносов)"));
    helpLink_ = linkLabel(QStringLiteral("Справка по функции"), this, [this] { emit helpRequested(); });
    selectedLink_ = linkLabel(QStringLiteral("[CELL(selected)]"), this,
                              [this] { insertIntoTemplate(QStringLiteral("[CELL(selected)]")); });
    // clear() also empties the editor's undo history, so Ctrl+Z does not bring the template back.
    clearLink_ = linkLabel(QStringLiteral("Очистить шаблон"), this, [this] { templateEdit_->clear(); });
    auto* links = new QHBoxLayout;
    links->addWidget(selectedLink_);
    links->addWidget(clearLink_);
    links->addStretch();
    links->addWidget(helpLink_);
    auto* separatorRow = new QHBoxLayout;
    separatorRow->addWidget(new QLabel(QStringLiteral("Разделитель строк:")));
    separatorRow->addWidget(separatorEdit_);
    auto* hint = new QLabel(QStringLiteral("Для вставки [CELL(n)] делайте двойной клик по ячекам таблицы"));
    hint->setWordWrap(true);
    // Adding the rows to the window's layout also makes the window the parent of the widgets in
    // them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(links);
    layout->addWidget(templateEdit_);
    layout->addLayout(separatorRow);
    layout->addWidget(hint);
}

QString SmartCopyWindow::copyTemplate() const {
    return memoText(templateEdit_);
}

void SmartCopyWindow::setCopyTemplate(const QString& text) {
    setMemoText(templateEdit_, text);
}

QString SmartCopyWindow::rowSeparator() const {
    return separatorEdit_->text();
}

void SmartCopyWindow::setRowSeparator(const QString& text) {
    separatorEdit_->setText(text);
}

void SmartCopyWindow::insertColumnPlaceholder(int col) {
    // The grid column number goes in unchanged: column 3 gives "[CELL(3)]".
    insertIntoTemplate(QStringLiteral("[CELL(%1)]").arg(col));
}

void SmartCopyWindow::insertIntoTemplate(const QString& text) {
    templateEdit_->insertPlainText(text); // replaces the selected text
}

void SmartCopyWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

SetTextWindow::SetTextWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Установить текст для всех выделенных ячеек"));
    setObjectName(QStringLiteral("setTextWindow"));
    resize(520, 260);
    editor_ = wrappingEditor();
    setButton_ = new QPushButton(QStringLiteral("Установить текст для всех выделенных ячеек (Ctrl+Enter)"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and could then be pressed
    // by Enter. Both buttons opt out.
    setButton_->setAutoDefault(false);
    auto* help = new QPushButton(QStringLiteral("Справка"));
    help->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(setButton_);
    buttons->addStretch();
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editor_);
    layout->addLayout(buttons);
    // The button only accepts the dialog; the owner listens to accepted and writes the cells.
    connect(setButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, &SetTextWindow::helpRequested);
    editor_->installEventFilter(this); // Ctrl+Enter in the editor sets the text
}

// Return and the keypad's Enter both count, and further modifiers beside Ctrl do not matter.
// Returning true keeps the key from the editor, which would otherwise handle it as typing; Enter
// without Ctrl passes through and starts a new line.
bool SetTextWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            setButton_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString SetTextWindow::text() const {
    return memoText(editor_);
}

void SetTextWindow::presetText(const QString& text) {
    setMemoText(editor_, text);
    // With everything selected, the first typed character replaces the old text, while Ctrl+Enter
    // straight away applies it unchanged.
    editor_->selectAll();
    editor_->setFocus();
}

} // namespace gridora::app::ui
