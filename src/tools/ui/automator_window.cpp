/*
 * Provides the script editor window and the builder window that composes single script lines. The
 * editor works with LF inside, while script() and setScript() exchange CR LF with their callers;
 * Tab switches the comment mark of the caret's line. The builder turns its current page into one
 * line, previews it when a page, path or set changes, and emits it when the add button is clicked.
 * Neither window runs a script or links itself to the other: both emit signals and leave the work
 * to their listener.
 */
#include "tools/ui/automator_window.h"

#include "app/file_commands.h"
#include "tools/automator.h"

#include <QAction>
#include <QButtonGroup>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

namespace gridora::tools::ui {

namespace {

// The window owns the action, and the window-wide context makes Escape work whichever child has
// the focus, the text editor included.
void closeOnEscape(QWidget& window) {
    auto* esc = new QAction(&window);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(esc, &QAction::triggered, &window, &QWidget::close);
    window.addAction(esc);
}

const QString kCsvFilter = QStringLiteral("CSV Files (*.csv)");

} // namespace

AutomatorWindow::AutomatorWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral(" Автоматор"));
    setObjectName(QStringLiteral("automatorWindow"));
    auto* toolbar = new QToolBar(this);
    QAction* add = toolbar->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QString());
    add->setToolTip(QStringLiteral("Добавить действие"));
    QAction* info = toolbar->addAction(style()->standardIcon(QStyle::SP_MessageBoxInformation), QString());
    info->setToolTip(QStringLiteral("дополнительная информация"));
    editor_ = new QPlainTextEdit(this);
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    editor_->setTabChangesFocus(false);
    // The filter sees key presses before the editor does, so Tab can be taken over without
    // subclassing the editor.
    editor_->installEventFilter(this);
    runButton_ = new QPushButton(QStringLiteral("Выполнить"), this);
    auto* help = new QPushButton(QStringLiteral("Справка"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(runButton_);
    bottom->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(editor_, 1);
    layout->addLayout(bottom);

    connect(add, &QAction::triggered, this, &AutomatorWindow::builderRequested);
    connect(info, &QAction::triggered, this, &AutomatorWindow::infoRequested);
    connect(runButton_, &QPushButton::clicked, this, &AutomatorWindow::runRequested);
    connect(help, &QPushButton::clicked, this, &AutomatorWindow::helpRequested);
    closeOnEscape(*this);
    resize(560, 420);
}

// toPlainText() separates lines with a bare LF, so this replacement cannot double a CR: "a", LF,
// "b" comes out as "a", CR LF, "b".
QString AutomatorWindow::script() const {
    return editor_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void AutomatorWindow::setScript(const QString& script) {
    QString text = script;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    editor_->setPlainText(text);
}

// Adds a separator only where one is needed: an empty text becomes just the line, and a text
// already ending in a line break gets no blank line in between. The whole text is set anew, which
// also resets the editor's undo history.
void AutomatorWindow::appendLine(const QString& line) {
    const QString text = editor_->toPlainText();
    editor_->setPlainText(text.isEmpty() || text.endsWith(u'\n') ? text + line : text + u'\n' + line);
}

// Edits through a second cursor placed at the start of the line, so the mark goes to the first
// column wherever the caret stands. The edit block makes the change one undo step. The mark is
// treated as one character: one is deleted, and the caret moves by one.
void AutomatorWindow::toggleCommentAtCaret() {
    QTextCursor cursor = editor_->textCursor();
    const int column = cursor.positionInBlock();
    const QTextBlock block = cursor.block();
    const bool commented = block.text().startsWith(kAutomatorCommentMark);
    QTextCursor edit(block);
    edit.beginEditBlock();
    if (commented) {
        edit.deleteChar();
    } else {
        edit.insertText(kAutomatorCommentMark);
    }
    edit.endEditBlock();
    // Keeps the caret beside the same character: column 4 becomes 5 when the mark is added and 3
    // when it is removed. At column 0 a removal would give -1, in the line above, so the column is
    // held at 0.
    cursor.setPosition(block.position() + std::max(0, column + (commented ? -1 : 1)));
    editor_->setTextCursor(cursor);
}

// Returning true consumes the key, so no tab character is inserted. Shift+Tab arrives as
// Key_Backtab and passes through to the normal handling.
bool AutomatorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        toggleCommentAtCaret();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

AutomatorBuilderWindow::AutomatorBuilderWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral(" Добавить действие в Автоматор"));
    setObjectName(QStringLiteral("automatorBuilderWindow"));
    tabs_ = new QTabWidget(this);

    // Builds one path page and stores its line edit in the member passed as `edit`; `save` chooses
    // between the save and the open dialog.
    auto pathPage = [this](const QString& label, QLineEdit*& edit, bool save) {
        auto* page = new QWidget(tabs_);
        edit = new QLineEdit(page);
        auto* browse = new QPushButton(QStringLiteral("..."), page);
        browse->setToolTip(QStringLiteral("Выбрать файл"));
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(browse);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(new QLabel(label, page));
        layout->addLayout(row);
        layout->addStretch();
        // `edit` is a reference parameter of this helper, while the click handler runs long after
        // it has returned, so the handler captures a copy of the pointer.
        QLineEdit* target = edit;
        connect(browse, &QPushButton::clicked, this, [this, target, save] {
            const app::KeepCurrentFolder keep;
            const QString path =
                save ? QFileDialog::getSaveFileName(this, QString(), target->text(), kCsvFilter)
                     : QFileDialog::getOpenFileName(this, QString(), target->text(), kCsvFilter);
            // A cancelled dialog returns an empty string, which must not wipe the path already
            // entered.
            if (!path.isEmpty())
                target->setText(path);
        });
        connect(edit, &QLineEdit::textChanged, this, &AutomatorBuilderWindow::refresh);
        return page;
    };
    // The order of the tabs matters: BuildAction() takes index 0 as open, 1 as save and any other
    // as the rule set.
    tabs_->addTab(pathPage(QStringLiteral("Укажите файл для открытия"), openPath_, false),
                  QStringLiteral("Открыть CSV"));
    tabs_->addTab(pathPage(QStringLiteral("Укажите, куда сохранить открытую таблицу"), savePath_, true),
                  QStringLiteral("Сохранить CSV"));

    auto* setPage = new QWidget(tabs_);
    auto* setLayout = new QVBoxLayout(setPage);
    setLayout->addWidget(new QLabel(QStringLiteral("Выберите нужный Set"), setPage));
    sets_ = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* button = new QRadioButton(QStringLiteral("Set %1").arg(i + 1), setPage);
        // Ids count from 0 while the labels count from 1, so "Set 3" has id 2, and that id is what
        // BuildAction() passes on.
        sets_->addButton(button, i);
        setLayout->addWidget(button);
    }
    sets_->button(0)->setChecked(true);
    auto* editSets = new QPushButton(QStringLiteral("Редактировать сеты"), setPage);
    setLayout->addWidget(editSets);
    setLayout->addStretch();
    tabs_->addTab(setPage, QStringLiteral("Выполнить поиск-замену"));

    preview_ = new QPlainTextEdit(this);
    preview_->setReadOnly(true);
    preview_->setMaximumHeight(60);
    addButton_ = new QPushButton(QStringLiteral("Добавить действие в Автоматор"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(preview_);
    layout->addWidget(addButton_);

    connect(tabs_, &QTabWidget::currentChanged, this, &AutomatorBuilderWindow::refresh);
    connect(sets_, &QButtonGroup::idClicked, this, &AutomatorBuilderWindow::refresh);
    connect(editSets, &QPushButton::clicked, this, &AutomatorBuilderWindow::editSetsRequested);
    // The line is built afresh at the click, so it does not depend on the preview's text.
    connect(addButton_, &QPushButton::clicked, this, [this] { emit actionAdded(BuildAction()); });
    closeOnEscape(*this);
    resize(460, 320);
}

QString AutomatorBuilderWindow::BuildAction() const {
    switch (tabs_->currentIndex()) {
    case 0:
        return kAutomatorOpenTag + u' ' + openPath_->text().trimmed();
    case 1:
        return kAutomatorSaveTag + u' ' + savePath_->text().trimmed();
    default:
        // checkedId() is -1 when no button is checked; the lower bound then falls back to the
        // first set.
        return automatorRuleSetTag(std::max(0, sets_->checkedId()));
    }
}

// Changes made while the window is hidden are skipped here; showEvent() catches up on them.
void AutomatorBuilderWindow::refresh() {
    if (isVisible())
        preview_->setPlainText(BuildAction());
}

// isVisible() is already true when the show event arrives, so this refresh() does fill the
// preview.
void AutomatorBuilderWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refresh();
}

} // namespace gridora::tools::ui
