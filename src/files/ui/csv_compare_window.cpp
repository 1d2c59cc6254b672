/*
 * Lets the user gather CSV files and key columns, compares the files and shows where the result
 * went. The widgets themselves hold the settings: settings() reads them and setSettings() refills
 * them, with no second copy to keep in step. A run takes a snapshot of these settings, passes it
 * to CompareCSVFiles with the load and save options of the main window, and puts the result path
 * into an edit from which openResultFile later reads it.
 */
#include "files/ui/csv_compare_window.h"

#include "app/csv_file_load.h"
#include "app/file_commands.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "files/ui/file_list_paste.h"
#include "files/ui/program_folder_of.h"
#include "files/ui/table_file_tab.h"
#include "text/string_core.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace gridora::files::ui {

CsvCompareWindow::CsvCompareWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("Обработка CSV файлов"));
    setObjectName(QStringLiteral("csvCompareWindow"));
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("Сравнить несколько CSV"));

    auto* toolbar = new QToolBar(page);
    // Takes either a member function or a lambda as the slot. With this window as the context
    // object, the connection ends when the window is destroyed.
    auto addTool = [&](QStyle::StandardPixmap icon, const QString& hint, const char* name, auto slot) {
        QAction* a = toolbar->addAction(style()->standardIcon(icon), QString());
        a->setToolTip(hint);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addTool(QStyle::SP_FileDialogNewFolder,
            QStringLiteral("добавить файлы (первый файл в списке является главным)"), "addFiles",
            &CsvCompareWindow::addFiles);
    addTool(QStyle::SP_ArrowUp, QStringLiteral("переместить выбранный файл на 1 позицию выше"), "moveUp",
            &CsvCompareWindow::moveSelectedUp);
    addTool(QStyle::SP_DialogOpenButton, QStringLiteral("Вставить список файлов из буфера"), "pasteList",
            &CsvCompareWindow::pasteFileList);
    addTool(QStyle::SP_DialogResetButton, QStringLiteral("очистить список"), "clearList",
            [this] { fileList_->clear(); });
    addTool(QStyle::SP_TrashIcon, QStringLiteral("удалить выбранный файл"), "removeFile",
            &CsvCompareWindow::removeSelected);
    addTool(QStyle::SP_FileIcon, QStringLiteral("открыть выделенный файл в редакторе"), "openFile",
            &CsvCompareWindow::openSelectedFile);
    addTool(QStyle::SP_FileDialogDetailedView, QStringLiteral("Опции загрузки и сохранения CSV"),
            "csvOptions", [this] { mainWindow_.fileCommands().showOptionsWindow(); });

    fileList_ = new QListWidget(page);
    fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The key edit starts with a usable value, so a run does not depend on setSettings having been
    // called.
    keyEdit_ = new QLineEdit(QStringLiteral("1-1"), page);
    resultEdit_ = new QLineEdit(page);
    runButton_ = new QPushButton(QStringLiteral("Обработать файлы"), page);
    auto* openResult = new QPushButton(QStringLiteral("Открыть файл в редакторе"), page);
    auto* help = new QPushButton(QStringLiteral("Справка"), page);
    countLabel_ = new QLabel(QStringLiteral("Строк записано"), page);
    connect(runButton_, &QPushButton::clicked, this, &CsvCompareWindow::runComparison);
    connect(openResult, &QPushButton::clicked, this, &CsvCompareWindow::openResultFile);
    // A signal is connected to a signal here: the window only passes the request on, and whoever
    // listens opens the page.
    connect(help, &QPushButton::clicked, this, &CsvCompareWindow::helpRequested);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(toolbar);
    layout->addWidget(fileList_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Укажите номера ключевых столбцов"), page));
    layout->addWidget(keyEdit_);
    layout->addWidget(new QLabel(QStringLiteral("Файл с результатом"), page));
    auto* resultRow = new QHBoxLayout;
    resultRow->addWidget(resultEdit_, 1);
    resultRow->addWidget(openResult);
    layout->addLayout(resultRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(runButton_);
    buttons->addWidget(countLabel_, 1);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(tabs);

    // A plain QWidget does not close on Escape as a QDialog does. The action has to be added to
    // the window as well, since a shortcut works only through a widget that holds its action.
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);

    // A replaceable member, so addFiles works without a real dialog. The guard is a local of the
    // lambda and therefore spans the whole time the dialog is open.
    chooseFiles = [this] {
        app::KeepCurrentFolder keep;
        return QFileDialog::getOpenFileNames(this, QString(), mainWindow_.fileCommands().dialogStartFolder(),
                                             QStringLiteral("CSV files (*.csv)"));
    };
    resize(640, 480);
}

// The files are read from top to bottom, so the row order becomes the file order. It matters
// because the first file in the list is the main one, as the hint of the add button says.
CsvCompareSettings CsvCompareWindow::settings() const {
    CsvCompareSettings s;
    for (int i = 0; i < fileList_->count(); ++i)
        s.files.append(fileList_->item(i)->text());
    s.KeyColumnsValues = keyEdit_->text();
    return s;
}

// The old list is cleared first, so the files are replaced and not appended. The result path and
// the row count belong to the last run and stay as they are.
void CsvCompareWindow::setSettings(const CsvCompareSettings& settings) {
    fileList_->clear();
    fileList_->addItems(settings.files);
    keyEdit_->setText(settings.KeyColumnsValues);
}

// A cancelled dialog or an unset chooseFiles gives an empty list, which adds nothing. New files go
// to the end, so the main file stays first, and a path already listed is added again.
void CsvCompareWindow::addFiles() {
    const QStringList files = chooseFiles ? chooseFiles() : QStringList();
    fileList_->addItems(files);
}

void CsvCompareWindow::moveSelectedUp() {
    moveCurrentItemUp(*fileList_);
}

void CsvCompareWindow::pasteFileList() {
    pastePathsFromClipboard(*fileList_);
}

// Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a separate
// list of pointers, so the deletions do not disturb the loop over it.
void CsvCompareWindow::removeSelected() {
    qDeleteAll(fileList_->selectedItems());
}

void CsvCompareWindow::openSelectedFile() {
    openSelectedCsvInNewTab(mainWindow_, *fileList_);
}

// The path is taken from the edit and not from the last outcome, so a path typed by the user is
// opened too.
void CsvCompareWindow::openResultFile() {
    openCsvInNewTab(mainWindow_, resultEdit_->text(), mainWindow_.fileCommands().options().load);
}

// The button stays disabled until the end, so that a click handled during the run cannot start a
// second one. There is no early return between the two setEnabled calls; one added later would
// have to enable the button again.
void CsvCompareWindow::runComparison() {
    runButton_->setEnabled(false);
    const app::CsvOptions& options = mainWindow_.fileCommands().options();
    // A copy by value: changes to the list or the key during the run do not reach the comparison.
    const CsvCompareSettings s = settings();
    // The files go over as one string with a CRLF between the paths, so a.csv and b.csv become
    // "a.csv\r\nb.csv", with none after the last.
    const CsvCompareOutcome outcome =
        CompareCSVFiles(s.files.join(QStringLiteral("\r\n")), options.load, options.save, s.KeyColumnsValues,
                        programFolderOf(mainWindow_), mainWindow_.progressWindow(), mainWindow_.notifier());
    // The path and the count are shown for a stopped run too, so they always belong to the latest
    // run. The message then tells the user that no result was written.
    resultEdit_->setText(outcome.resultPath);
    countLabel_->setText(QStringLiteral("Строк записано: ") + QString::number(outcome.writtenRows));
    if (outcome.stopped)
        mainWindow_.notifier().show(QStringLiteral("Сравнение остановлено, файл с результатом не записан."),
                                    app::MessageKind::Information);
    runButton_->setEnabled(true);
}

} // namespace gridora::files::ui
