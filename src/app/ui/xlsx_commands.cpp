#include "app/ui/xlsx_commands.h"

#include "app/executable_folder.h"
#include "app/file_association.h"
#include "app/file_commands.h"
#include "app/handed_workbooks.h"
#include "app/notifier.h"
#include "app/private_folder.h"
#include "app/tabs.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/progress_window.h"
#include "app/workspace.h"
#include "app/xlsx_exchange.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace gridora::app::ui {

XlsxCommands::XlsxCommands(MainWindow& window) : QObject(&window), window_(window) {
    runCommand = systemCommandRunner();
    chooseXlsxFile = [this] {
        return QFileDialog::getOpenFileName(&window_, QString(), window_.fileCommands().dialogStartFolder(),
                                            QStringLiteral("MS Excel files (XLSX, XLS) (*.xlsx *.xls)"));
    };
    importAction_ = new QAction(QStringLiteral("Импортировать XLSX"), this);
    importAction_->setObjectName(QStringLiteral("N8"));
    associateAction_ = new QAction(QStringLiteral("Ассоциировать CSV файлы с программой"), this);
    associateAction_->setObjectName(QStringLiteral("N56"));
    connect(importAction_, &QAction::triggered, this, &XlsxCommands::N8Click);
    connect(associateAction_, &QAction::triggered, this, &XlsxCommands::N56Click);
    QMenu* fileMenu = ensureMenu(window, QStringLiteral("Файл"));
    QAction* before = fileMenu->actions().value(fileMenu->actions().size() - 2); // above "Выход"
    fileMenu->insertAction(before, importAction_);
    fileMenu->insertAction(before, associateAction_);
    fileMenu->insertSeparator(before);

    // "Открыть таблицу в Excel" joins the drop-down of the table toolbar's spreadsheet button (copy for a
    // spreadsheet program, paste from one); without that button it gets a button of its own.
    exportAction_ = new QAction(QStringLiteral("Открыть таблицу в Excel"), this);
    exportAction_->setObjectName(QStringLiteral("N126"));
    connect(exportAction_, &QAction::triggered, this, &XlsxCommands::N126Click);
    auto* spreadsheetButton = window.findChild<QToolButton*>(QStringLiteral("spreadsheetButton"));
    if (spreadsheetButton && spreadsheetButton->menu()) {
        excelMenu_ = spreadsheetButton->menu();
        excelMenu_->addAction(exportAction_);
        return;
    }
    excelMenu_ = new QMenu(&window);
    excelMenu_->addAction(exportAction_);
    auto* button =
        new QAction(window.style()->standardIcon(QStyle::SP_DriveNetIcon), QStringLiteral("Excel"), this);
    button->setToolTip(QStringLiteral("Копировать таблицу в Excel / Вставить таблицу из Excel"));
    button->setMenu(excelMenu_);
    if (auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("mainToolBar"))) {
        toolbar->addAction(button);
        if (auto* tb = qobject_cast<QToolButton*>(toolbar->widgetForAction(button)))
            tb->setPopupMode(QToolButton::InstantPopup);
    }
}

void XlsxCommands::N8Click() {
    Workspace& ws = window_.workspace();
    if (window_.progressWindowShown()) {
        window_.notifier().show(kTableBusyMessage, MessageKind::Warning);
        return;
    }
    QString file;
    {
        KeepCurrentFolder keep;
        file = chooseXlsxFile ? chooseXlsxFile() : QString();
    }
    if (file.isEmpty())
        return;
    const Sheet* active = ws.activeSheet();
    const int before = ws.activeIndex();
    const bool reuse = active && isReusableSheet(*active) && !ws.isBusy(before);
    const int slot = reuse ? before : ws.createBlankSheet();
    const XlsxImportResult result =
        Xls_To_StringGrid(ws, slot, file, window_.progressWindow(), window_.notifier());
    // A workbook refused (or stopped) before it gave the tab anything leaves no empty tab of its own.
    if (!reuse && (result == XlsxImportResult::Failed || result == XlsxImportResult::Stopped) &&
        isReusableSheet(ws.sheet(slot)) && ws.closeSheet(slot) && ws.isAlive(before))
        ws.setActiveIndex(before);
}

void XlsxCommands::N126Click() {
    const Sheet* sheet = window_.workspace().activeSheet();
    if (!sheet)
        return;
    if (window_.progressWindowShown()) {
        window_.notifier().show(kTableBusyMessage, MessageKind::Warning);
        return;
    }
    // The workbook waits for the spreadsheet program in a folder of the user's own, where nobody else can
    // read it or put anything in its place, and which outlives the program: the spreadsheet program may
    // read it, and the user save into it, after this program ended.
    QString problem;
    const QString folder =
        exportFolder_.isEmpty() ? userLastingFolder(kHandedWorkbooksFolder, &problem) : exportFolder_;
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        window_.notifier().show(
            QStringLiteral("Не удалось записать книгу XLSX: нет папки для книг в папке кэша "
                           "пользователя, доступной только вам") +
                (problem.isEmpty() ? QString() : QStringLiteral(": ") + problem) + u'.',
            MessageKind::Error);
        return;
    }
    const QString name = handedWorkbookName(tabCaption(*sheet), QDateTime::currentDateTime());
    const QString path = QDir(folder).filePath(name);
    const Grid table = sheet->grid(); // a cheap copy: the rows are shared
    const XlsxExportResult result = writeTableToXlsx(table, path, window_.progressWindow());
    if (result.stopped)
        return;
    if (!result.written) {
        window_.notifier().show(QStringLiteral("Не удалось записать книгу XLSX ") + path +
                                    QStringLiteral(" (") + result.error + QStringLiteral(")!"),
                                MessageKind::Error);
        return;
    }
    // Noted as written, so that a later start removes it only while it is still exactly so.
    recordHandedWorkbook(folder, name);
    lastExportPath_ = path;
    if (result.shortenedCells > 0)
        window_.notifier().show(QStringLiteral("Ячеек длиннее 32767 символов: ") +
                                    QString::number(result.shortenedCells) +
                                    QStringLiteral(". В книге их текст обрезан до 32767 символов."),
                                MessageKind::Warning);
    // Through the system's opener, watched: a desktop without a spreadsheet program is said, now or when
    // the opener ends.
    window_.openInDesktop(QUrl::fromLocalFile(path), [](const QString& workbook, const QString& why) {
        return QStringLiteral("Не удалось открыть книгу ") + workbook +
               QStringLiteral(" в программе для таблиц: ") + why + u'.';
    });
}

void XlsxCommands::N56Click() {
    const QString program = executablePath();
    const QString icon = QDir(QFileInfo(program).absolutePath()).filePath(QStringLiteral("CSVIcon.ico"));
    RegisterFileType(QStringLiteral("csv"), QStringLiteral("CSV Files"), icon, program, true,
                     window_.notifier(), runCommand, applicationsFolder);
}

} // namespace gridora::app::ui
