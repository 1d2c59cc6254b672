/*
 * Adds the project load, save and reset commands to the main window's menu and keeps the notes
 * text that is stored with a project. Load and save each ask for a path, remember its folder for
 * the next dialog and hand the path to the session's project files; reset asks for confirmation
 * and then works on the session's registered items. The notes live in a plain string until their
 * window is first shown, and in the window's editor after that. The registered notes item reads
 * and writes through the same two methods, so it works in both states.
 */
#include "project/ui/project_commands_tool.h"

#include "app/notifier.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/text_pane_zoom.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"
#include "project/settings_reset.h"
#include "project/ui/notes_window.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace gridora::project::ui {

namespace {

// Runs `work` and puts the process's current folder back afterwards, whatever the dialog did to it.
template <typename Work> void keepingCurrentFolder(Work work) {
    // A return inside the passed lambda leaves only the lambda, so the folder is put back after a
    // cancelled dialog too. The loading or saving itself also runs inside, so a folder change made
    // there is undone as well.
    const QString current = QDir::currentPath();
    work();
    QDir::setCurrent(current);
}

} // namespace

ProjectCommandsTool::ProjectCommandsTool(app::ui::MainWindow& window)
    : QObject(&window), mainWindow_(window) {
    loadAction_ = new QAction(QStringLiteral("Загрузить проект"), this);
    loadAction_->setObjectName(QStringLiteral("N43"));
    saveAction_ = new QAction(QStringLiteral("Сохранить проект"), this);
    saveAction_->setObjectName(QStringLiteral("N44"));
    resetAction_ = new QAction(QStringLiteral("Сбросить все настройки"), this);
    resetAction_->setObjectName(QStringLiteral("N45"));
    connect(loadAction_, &QAction::triggered, this, &ProjectCommandsTool::N43Click);
    connect(saveAction_, &QAction::triggered, this, &ProjectCommandsTool::N44Click);
    connect(resetAction_, &QAction::triggered, this, &ProjectCommandsTool::N45Click);

    QMenu* fileMenu = app::ui::ensureMenu(window, QStringLiteral("Файл"));
    const QList<QAction*> present = fileMenu->actions();
    // Taken before anything is inserted. With three actions present, at(1) is chosen and the new
    // ones go above the last two. With fewer than two it is null, and Qt then appends at the end
    // of the menu.
    QAction* before = present.size() >= 2 ? present.at(present.size() - 2) : nullptr; // above "Выход"
    fileMenu->insertActions(before, {loadAction_, saveAction_, resetAction_});
    fileMenu->insertSeparator(before);

    window.launchers().connectTool(app::ui::ToolWindow::Notes, [this] { showNotes(); });
    // The getter and setter capture this object, so the item must not be used once the tool is
    // gone. Adding the item may call the setter at once with a carried value; no window exists
    // yet, so that value lands in notes_ and waits for the first showing.
    window.session().projectItems().add(SettingItem::text(
        kNotesTag, [this] { return notes(); }, [this](const QString& v) { setNotes(v); }));
}

// Once the window exists its editor holds the current text: typing does not update notes_, so
// reading that string instead would miss the user's edits.
QString ProjectCommandsTool::notes() const {
    return notesWindow_ ? notesWindow_->text() : notes_;
}

void ProjectCommandsTool::setNotes(const QString& text) {
    notes_ = text;
    if (notesWindow_)
        notesWindow_->setText(text);
}

// The window is made on the first call only; later calls just show it again with the text it
// holds.
void ProjectCommandsTool::showNotes() {
    if (!notesWindow_) {
        notesWindow_ = new NotesWindow(&mainWindow_);
        mainWindow_.adoptToolWindow(*notesWindow_);
        mainWindow_.textPaneZoom().attach(notesWindow_->editor());
        // From the moment the window exists, notes() reads from it, so the stored text must be put
        // in here or the notes would look empty.
        notesWindow_->setText(notes_);
        connect(notesWindow_, &NotesWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kProjectFiles, QStringLiteral("notes")); });
        // Centred on the main window when first shown.
        const QRect owner = mainWindow_.geometry();
        // Subtracting the window's own centre turns the target centre into a top-left corner: at
        // 718 by 450 its centre is (358, 224), so for an owner centred at (960, 540) the window
        // goes to (602, 316).
        notesWindow_->move(owner.center() - notesWindow_->rect().center());
    }
    app::ui::showToolWindow(*notesWindow_);
}

QString ProjectCommandsTool::askProjectToLoad() {
    // A function set here replaces the dialog completely, and its empty result means cancelled
    // just as the dialog's does.
    if (chooseProjectToLoad)
        return chooseProjectToLoad();
    QFileDialog dialog(&mainWindow_, QStringLiteral("Загрузить проект"), dialogFolder_, kProjectFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString ProjectCommandsTool::askProjectToSave() {
    if (chooseProjectToSave)
        return chooseProjectToSave();
    QFileDialog dialog(&mainWindow_, QStringLiteral("Сохранить проект"), dialogFolder_, kProjectFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets ".gproj"; an existing file is asked about before it is replaced.
    dialog.setDefaultSuffix(QStringLiteral("gproj"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void ProjectCommandsTool::N43Click() {
    keepingCurrentFolder([this] {
        const QString path = askProjectToLoad();
        if (path.isEmpty())
            return;
        // Set before loading, so the folder is remembered even if the load fails. The save command
        // uses the same field, so each dialog opens where the other last left off.
        dialogFolder_ = QFileInfo(path).absolutePath();
        mainWindow_.session().projectFiles().LoadPROjectFromAFile(path);
    });
}

void ProjectCommandsTool::N44Click() {
    keepingCurrentFolder([this] {
        const QString path = askProjectToSave();
        if (path.isEmpty())
            return;
        dialogFolder_ = QFileInfo(path).absolutePath();
        mainWindow_.session().projectFiles().SavePROjectToAFile(path);
    });
}

void ProjectCommandsTool::N45Click() {
    // Any answer but Yes, including a closed message, leaves the settings alone. The notes survive
    // a reset because their tag is not among the reset values.
    if (mainWindow_.notifier().show(kResetSettingsQuestion, app::MessageKind::Confirmation,
                                    app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return;
    ReSETPROjectSettings(mainWindow_.session().projectItems());
}

} // namespace gridora::project::ui
