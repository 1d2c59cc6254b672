/*
 * Joins three text commands to the main window: pasting stored snippets into the cell editor,
 * copying selected rows through a template, and writing one text into a selection. Each settings
 * window is built on first use. Until then this object's strings hold the settings; afterwards the
 * getters read the window, so its edits count at once. The parsed snippet list is cached behind a
 * reload flag, which is raised both by setting the text and by editing it in the window.
 */
#include "app/ui/text_pastes_tool.h"
#include "app/ui/command_icons.h"

#include "app/app_log.h"
#include "app/notifier.h"
#include "app/text_pastes.h"
#include "app/ui/grid_view.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/table_commands_ui.h"
#include "app/ui/text_pastes_windows.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "project/program_session.h"
#include "text/exception_text.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>

namespace gridora::app::ui {

using project::SettingItem;

namespace {
// The menu shows one item more than there are Ctrl+digit keys.
constexpr int kQuickPasteMenuItems = 10;
constexpr int kQuickPasteCaptionLength = 100;
} // namespace

// The tool is a child of the main window, and the table toolbar must already exist when it is
// built, because the smart-copy button is added to it here.
TextPastesTool::TextPastesTool(MainWindow& window)
    : QObject(&window), window_(window), quickPastesText_(kDefaultQuickPastes),
      smartCopyTemplate_(kDefaultSmartCopyTemplate), smartCopyRowSeparator_(kDefaultSmartCopyRowSeparator) {
    setObjectName(QStringLiteral("textPastesTool"));
    smartCopyAction_ = new QAction(QStringLiteral("Умное копирование (правый клик для настройки)"), this);
    smartCopyAction_->setObjectName(QStringLiteral("ToolButton58"));
    smartCopyAction_->setIcon(themedIcon(QStringLiteral("insert-text")));
    connect(smartCopyAction_, &QAction::triggered, this, &TextPastesTool::ToolButton58Click);
    QToolBar* toolBar = window.tableCommands().toolBar();
    toolBar->addAction(smartCopyAction_);
    // The right press is watched on the button widget, as a QAction reports only its triggering.
    // widgetForAction returns null when the toolbar has no widget for the action.
    if (QWidget* button = toolBar->widgetForAction(smartCopyAction_))
        onRightPress(*button, [this] { toggleSmartCopyWindow(); });

    connect(&window, &MainWindow::quickPasteRequested, this, &TextPastesTool::PasteQuickPastes);
    connect(&window, &MainWindow::cellEditorMenuRequested, this,
            [this](QMenu* menu) { addEditorMenuItems(*menu); });
    connect(&window, &MainWindow::setTextRequested, this, [this] { showSetTextWindow(); });
    // A double click on a cell while the smart-copy window is shown puts that column's placeholder into
    // the template.
    window.addColumnTaker([this](int col) {
        // With the window absent or hidden the column is not taken, and the template stays as it
        // is.
        if (!smartCopyWindow_ || !smartCopyWindow_->isVisible())
            return false;
        smartCopyWindow_->insertColumnPlaceholder(col);
        return true;
    });
    registerItems();
}

void TextPastesTool::registerItems() {
    // Snippets belong to the program's options, while the template and separator travel with the
    // project. Registration passes through the public getters and setters, so saving picks up text
    // typed in an open window and loading updates that window too.
    window_.session().optionItems().add(SettingItem::text(
        QStringLiteral("F34_SE1"), [this] { return quickPastesText(); },
        [this](const QString& v) { setQuickPastesText(v); }));
    auto& project = window_.session().projectItems();
    project.add(SettingItem::text(
        QStringLiteral("F45_SE1"), [this] { return smartCopyTemplate(); },
        [this](const QString& v) { setSmartCopyTemplate(v); }));
    project.add(SettingItem::text(
        QStringLiteral("F45_EDIT1"), [this] { return smartCopyRowSeparator(); },
        [this](const QString& v) { setSmartCopyRowSeparator(v); }));
}

QString TextPastesTool::quickPastesText() const {
    return quickPastesWindow_ ? quickPastesWindow_->text() : quickPastesText_;
}

// The window's setText suppresses textEdited, so the reload flag has to be raised here. The stored
// string is kept as well, because a window created later starts from it.
void TextPastesTool::setQuickPastesText(const QString& text) {
    quickPastesText_ = text;
    if (quickPastesWindow_)
        quickPastesWindow_->setText(text);
    reloadQuickPastes_ = true;
}

const QStringList& TextPastesTool::quickPastes() {
    if (reloadQuickPastes_) {
        // The list is parsed only when asked for after a change. The returned reference points to
        // the cached member, whose contents are replaced at the next reload.
        reloadQuickPastes_ = false;
        quickPastes_ = LoadQuickPastes(quickPastesText());
    }
    return quickPastes_;
}

void TextPastesTool::PasteQuickPastes(int index) {
    const QStringList& snippets = quickPastes();
    SheetPage* page = window_.activePage();
    // Shortcuts can ask for a number beyond the list: with three snippets, indexes 0 to 2 paste
    // and the rest do nothing.
    if (!page || index < 0 || index >= snippets.size())
        return;
    // The selection is read before it is replaced, so the snippet can be built around it.
    QsciScintilla* editor = page->editor();
    if (editor->isReadOnly())
        return;
    // Replacing the selection is an edit of the editor like typing: the page writes the cell.
    editor->replaceSelectedText(quickPasteText(snippets[index], editor->selectedText()));
}

void TextPastesTool::addEditorMenuItems(QMenu& menu) {
    const QStringList& snippets = quickPastes();
    menu.addSeparator();
    // An empty list gives one disabled line telling the user what to do; the loop below then adds
    // nothing.
    if (snippets.isEmpty()) {
        QAction* none = menu.addAction(kNoQuickPastesCaption);
        none->setEnabled(false);
    }
    for (int i = 0; i < std::min<int>(kQuickPasteMenuItems, snippets.size()); ++i) {
        // Only the caption is cut to 100 characters. The click passes the index, and the whole
        // snippet is looked up at that moment.
        const QString shown = snippets[i].left(kQuickPasteCaptionLength);
        // Ten items; the first nine have keys.
        const QString caption = i < 9 ? QStringLiteral("(Ctrl+%1) ").arg(i + 1) + shown : shown;
        QAction* item = menu.addAction(caption);
        // Names run from N68 for the first snippet to N77 for the tenth.
        item->setObjectName(QStringLiteral("N%1").arg(68 + i));
        connect(item, &QAction::triggered, this, [this, i] { PasteQuickPastes(i); });
    }
    menu.addSeparator();
    QAction* settings = menu.addAction(QStringLiteral("Настроить быструю вставку"));
    settings->setObjectName(QStringLiteral("N66"));
    connect(settings, &QAction::triggered, this, &TextPastesTool::showQuickPastesWindow);
}

QString TextPastesTool::smartCopyTemplate() const {
    return smartCopyWindow_ ? smartCopyWindow_->copyTemplate() : smartCopyTemplate_;
}

QString TextPastesTool::smartCopyRowSeparator() const {
    return smartCopyWindow_ ? smartCopyWindow_->rowSeparator() : smartCopyRowSeparator_;
}

void TextPastesTool::setSmartCopyTemplate(const QString& text) {
    smartCopyTemplate_ = text;
    if (smartCopyWindow_)
        smartCopyWindow_->setCopyTemplate(text);
}

void TextPastesTool::setSmartCopyRowSeparator(const QString& text) {
    smartCopyRowSeparator_ = text;
    if (smartCopyWindow_)
        smartCopyWindow_->setRowSeparator(text);
}

void TextPastesTool::ToolButton58Click() {
    SheetPage* page = window_.activePage();
    if (!page)
        return;
    // The button is off for the length of the copy. Catching everything means the line that turns
    // it on again is reached after a failure too, and the clipboard is written only once the whole
    // text has been built.
    smartCopyAction_->setEnabled(false);
    try {
        const QString text =
            DOSmartCopy(window_.workspace().sheet(page->slot()).grid(), page->view()->gridSelection(),
                        smartCopyTemplate(), smartCopyRowSeparator());
        window_.tableCommands().clipboard().setText(text);
    } catch (...) {
        qCWarning(appLog) << "smart copy failed:" << text::currentExceptionText();
        window_.notifier().show(kSmartCopyFailedMessage, MessageKind::Error);
    }
    smartCopyAction_->setEnabled(true);
}

void TextPastesTool::showQuickPastesWindow() {
    // The QPointer is null before the first call and again if the window is destroyed, so the
    // window is then built anew. It is filled from the stored text before its edits are connected.
    if (!quickPastesWindow_) {
        quickPastesWindow_ = new QuickPastesWindow(&window_);
        window_.adoptToolWindow(*quickPastesWindow_);
        quickPastesWindow_->setText(quickPastesText_);
        connect(quickPastesWindow_, &QuickPastesWindow::textEdited, this,
                [this] { reloadQuickPastes_ = true; });
        connect(quickPastesWindow_, &QuickPastesWindow::helpRequested, this,
                [this] { window_.openHelpPage(help::kTextPastes, QStringLiteral("quick")); });
    }
    showToolWindow(*quickPastesWindow_);
}

// Unlike the snippets, the template needs no reload flag: each copy reads it from the window
// through the getters.
SmartCopyWindow& TextPastesTool::ensureSmartCopyWindow() {
    if (!smartCopyWindow_) {
        smartCopyWindow_ = new SmartCopyWindow(&window_);
        window_.adoptToolWindow(*smartCopyWindow_);
        smartCopyWindow_->setCopyTemplate(smartCopyTemplate_);
        smartCopyWindow_->setRowSeparator(smartCopyRowSeparator_);
        connect(smartCopyWindow_, &SmartCopyWindow::helpRequested, this,
                [this] { window_.openHelpPage(help::kTextPastes, QStringLiteral("smart")); });
    }
    return *smartCopyWindow_;
}

void TextPastesTool::toggleSmartCopyWindow() {
    SmartCopyWindow& w = ensureSmartCopyWindow();
    if (w.isVisible())
        w.close();
    else
        showToolWindow(w);
}

// The dialog is created once and reused for whichever tab is active; without an active page
// nothing opens.
void TextPastesTool::showSetTextWindow() {
    SheetPage* page = window_.activePage();
    if (!page)
        return;
    if (!setTextWindow_) {
        setTextWindow_ = new SetTextWindow(&window_);
        connect(setTextWindow_, &QDialog::accepted, this, &TextPastesTool::applySetText);
        // finished comes after accepting and cancelling alike, so the keyboard returns to the cell
        // editor in both cases, provided the tab still exists.
        connect(setTextWindow_, &QDialog::finished, this, [this] {
            if (SheetPage* page = window_.pageOfSlot(setTextSlot_))
                page->editor()->setFocus();
        });
        connect(setTextWindow_, &SetTextWindow::helpRequested, this,
                [this] { window_.openHelpPage(help::kTextPastes, QStringLiteral("settext")); });
    }
    // The slot is remembered rather than the page pointer, since the page is looked up again when
    // the dialog ends and may be gone by then.
    setTextSlot_ = page->slot();
    const int col = page->view()->currentGridColumn();
    const int row = page->view()->currentGridRow();
    // Cells count from 1 in both directions; with no such current cell the dialog starts empty.
    const QString current = col >= 1 && row >= 1
                                ? window_.workspace().sheet(page->slot()).grid().cellAtColRow(col, row)
                                : QString();
    setTextWindow_->open();          // modal to the main window, without a nested event loop
    showToolWindow(*setTextWindow_); // in front with the keyboard, also when shown again
    // The preset comes last, so that selecting the text and taking the focus happen in a window
    // already on screen.
    setTextWindow_->presetText(current);
}

// Runs when the dialog is accepted. The tab may have closed or become busy since it opened, so
// page, sheet and busy state are all checked again; a busy table gives a warning and no write. The
// selection is the one present now, not the one at opening.
void TextPastesTool::applySetText() {
    SheetPage* page = window_.pageOfSlot(setTextSlot_);
    if (!page || !window_.workspace().isAlive(setTextSlot_))
        return;
    if (window_.workspace().isBusy(setTextSlot_)) {
        window_.notifier().show(kTableBusyMessage, MessageKind::Warning);
        return;
    }
    // The page's cell editor is called upon only when setTextInSelection returns true.
    if (setTextInSelection(window_.workspace(), setTextSlot_, page->view()->gridSelection(),
                           setTextWindow_->text()))
        page->enableeditcelltext();
}

} // namespace gridora::app::ui
