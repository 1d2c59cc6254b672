/*
 * Builds the CSV merge window and runs the merge from it. The constructor creates all widgets and
 * fills two replaceable hooks, one for choosing files and one for showing a file in its folder.
 * The list, the two tabs and their fields are the only store of the input: settings() reads them
 * into a CsvMergeSettings and setSettings() writes one back. runMerge() takes such a snapshot,
 * calls the merge function of the current tab and puts the resulting path into the read-only
 * result field, from which the open and show buttons take it later.
 */
#include "files/ui/csv_merge_window.h"

#include "app/file_commands.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "files/files_log.h"
#include "files/ui/csv_compare_window.h"
#include "files/ui/file_list_paste.h"
#include "files/ui/program_folder_of.h"
#include "files/ui/table_file_tab.h"
#include "text/exception_text.h"
#include "text/string_core.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace gridora::files::ui {

namespace {

// Shared by the tooltip of the key column check box and the first line of the longer help text.
const QString kKeysHint = QStringLiteral(
    "Ряды будут объединяться по найденным соответствиям ячеек из пары указанных ключевых столбцов");

// Joins the lines with CR LF; the empty strings become blank lines between the paragraphs of the
// tooltip.
QString keysHelpHint() {
    return QStringList{
        kKeysHint,
        QString(),
        QStringLiteral("номера ключевых столбцов указываются через символ черты (например: 1-1 или 1-2)"),
        QStringLiteral("пары номеров ключевых столбцов указываются через символ вертикальной черты (если "
                       "соответствия при использовании первой пары не найдены, будет использована следующая "
                       "пара)"),
        QString(),
        QStringLiteral("вместо пары чисел можно указать одно число (тогда второе найдется по названию "
                       "указанного столбца автоматически)"),
        QString(),
        QStringLiteral("также (вместо пары чисел) можно указать название (и режим поиска) ключевых столбцов "
                       "(для автоматического поиска номеров столбцов), например:"),
        QStringLiteral("артикул{EXACT}"),
        QStringLiteral("арт{ENTRY}"),
        QStringLiteral("режимы поиска: {EXACT} - поиск точного соответствия, {ENTRY} - поиск вхождения"),
    }
        .join(QStringLiteral("\r\n"));
}

const QString kSeparatorHint = QStringLiteral(
    "Если указать разделитель, то, при записи данных в ячеки смежных рядов, будет происходить не "
    "перезапись, а добавление данных через указанный разделитель");
const QString kRunCaption = QStringLiteral("Объединить");

// A small picture with a hint, as the window shows beside the settings it explains.
QLabel* hintIcon(QStyle& style, const QString& hint, QWidget* parent) {
    // The parent owns the label, so callers only place it in a layout and keep no pointer.
    auto* icon = new QLabel(parent);
    icon->setPixmap(style.standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(16, 16));
    icon->setToolTip(hint);
    return icon;
}

} // namespace

// Qt::Window makes this a separate top-level window even when it has a parent. Only a reference to
// the main window is kept, so that window has to outlive this one.
CsvMergeWindow::CsvMergeWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral(" Слияние нескольких таблиц CSV"));
    setObjectName(QStringLiteral("csvMergeWindow"));

    auto* toolbar = new QToolBar(this);
    // The slot parameter is generic, so both member functions and lambdas can be passed. The
    // lambdas read members when the action is triggered, which is why the toolbar can be built
    // before fileList_ exists.
    auto addTool = [&](QStyle::StandardPixmap icon, const QString& hint, const char* name, auto slot) {
        QAction* a = toolbar->addAction(style()->standardIcon(icon), QString());
        a->setToolTip(hint);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addTool(QStyle::SP_FileDialogNewFolder, QStringLiteral("Указать файлы (работает мультиселект)"),
            "addFiles", &CsvMergeWindow::addFiles);
    // runMerge() reads the load options when it starts, so a change made there applies from the
    // next run on.
    addTool(QStyle::SP_FileDialogDetailedView,
            QStringLiteral("Опции загрузки/сохранения (выбор кодировки и разделителей CSV)"), "csvOptions",
            [this] { mainWindow_.fileCommands().showOptionsWindow(); });
    addTool(QStyle::SP_DialogResetButton, QStringLiteral("Очистить список"), "clearList",
            [this] { fileList_->clear(); });
    addTool(QStyle::SP_TrashIcon, QStringLiteral("Удалить выбранный файл из списка"), "removeFile",
            &CsvMergeWindow::removeSelected);
    addTool(QStyle::SP_ArrowUp, QStringLiteral("Поднять выбранный элемент списка на 1 позицию вверх"),
            "moveUp", &CsvMergeWindow::moveSelectedUp);
    addTool(QStyle::SP_DialogOpenButton,
            QStringLiteral("Вставить из буфера список локальных путей к файлам (или список URL)"),
            "pasteList", &CsvMergeWindow::pasteFileList);
    addTool(QStyle::SP_FileIcon, QStringLiteral("Открыть выбранный файл в редакторе CSV"), "openFile",
            &CsvMergeWindow::openSelectedFile);

    fileList_ = new QListWidget(this);
    fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // The order of the tabs carries meaning: settings() and setSettings() treat index 0 as merging
    // by column names and the other one as plain gluing. Inserting or reordering tabs requires
    // changing both.
    ways_ = new QTabWidget(this);
    auto* byNames = new QWidget(ways_);
    auto* simple = new QWidget(ways_);
    ways_->addTab(byNames, QStringLiteral("С автоматическим распределением данных по столбцам"));
    ways_->addTab(simple, QStringLiteral("Простое объединение"));

    useKeys_ = new QCheckBox(QStringLiteral("Использовать ключевые столбцы для объединения"), byNames);
    useKeys_->setToolTip(kKeysHint);
    // The field stays editable while the check box is off, and settings() returns its text in
    // either case, so a typed key isn't lost by unticking the box.
    keyEdit_ = new QLineEdit(QStringLiteral("1-1"), byNames);
    addUnfound_ = new QCheckBox(QStringLiteral("Дозапись столбцов"), byNames);
    addUnfound_->setToolTip(QStringLiteral("Дозаписывать и не найденные по ключевым столбцам ряды"));
    separatorEdit_ = new QLineEdit(byNames);
    auto* separatorLabel = new QLabel(QStringLiteral("Разделитель"), byNames);
    separatorLabel->setToolTip(kSeparatorHint);
    auto* byNamesLayout = new QVBoxLayout(byNames);
    byNamesLayout->addWidget(new QLabel(
        QStringLiteral("Данные будут автоматически распределяться (по названиям столбцов)"), byNames));
    auto* keysRow = new QHBoxLayout;
    keysRow->addWidget(useKeys_);
    keysRow->addWidget(keyEdit_, 1);
    keysRow->addWidget(hintIcon(*style(), keysHelpHint(), byNames));
    byNamesLayout->addLayout(keysRow);
    auto* separatorRow = new QHBoxLayout;
    separatorRow->addWidget(addUnfound_);
    separatorRow->addStretch(1);
    separatorRow->addWidget(separatorLabel);
    separatorRow->addWidget(separatorEdit_);
    separatorRow->addWidget(hintIcon(*style(), kSeparatorHint, byNames));
    byNamesLayout->addLayout(separatorRow);

    // Zero is allowed for files without a header. The spin box also clamps what setSettings()
    // passes in, so a stored count above the maximum is reduced to it.
    headerRows_ = new QSpinBox(simple);
    headerRows_->setRange(0, CsvMergeSettings::kMaxFirstRowsCount);
    headerRows_->setValue(1);
    auto* simpleLayout = new QVBoxLayout(simple);
    simpleLayout->addWidget(
        new QLabel(QStringLiteral("CSV файлы будут склеиваться обычным способом"), simple));
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(new QLabel(QStringLiteral("Количество строк шапки CSV в каждом файле"), simple));
    headerRow->addWidget(headerRows_);
    headerRow->addStretch(1);
    simpleLayout->addLayout(headerRow);

    runButton_ = new QPushButton(kRunCaption, this);
    resultEdit_ = new QLineEdit(this);
    resultEdit_->setReadOnly(true);
    auto* openMerged = new QPushButton(QStringLiteral("Открыть в редакторе CSV"), this);
    auto* showMerged = new QPushButton(QStringLiteral("Показать в папке"), this);
    auto* help = new QPushButton(QStringLiteral("Справка"), this);
    connect(runButton_, &QPushButton::clicked, this, &CsvMergeWindow::runMerge);
    connect(openMerged, &QPushButton::clicked, this, &CsvMergeWindow::openMergedFile);
    connect(showMerged, &QPushButton::clicked, this, &CsvMergeWindow::showMergedFile);
    connect(help, &QPushButton::clicked, this, &CsvMergeWindow::helpRequested);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(new QLabel(QStringLiteral("Укажите файлы для объединения"), this));
    layout->addWidget(fileList_, 1);
    layout->addWidget(ways_);
    layout->addWidget(runButton_);
    layout->addWidget(new QLabel(QStringLiteral("Результат"), this));
    layout->addWidget(resultEdit_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openMerged);
    buttons->addWidget(showMerged);
    buttons->addStretch(1);
    buttons->addWidget(help);
    layout->addLayout(buttons);

    // The action has no button or menu; adding it to the window is what makes its Escape shortcut
    // work.
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);

    // The hooks are plain std::function members, so they can be replaced after construction. This
    // one asks for the start folder on each call, and a cancelled dialog yields an empty list.
    chooseFiles = [this] {
        // Lives until the lambda returns, so it spans the whole dialog.
        app::KeepCurrentFolder keep;
        const QStringList files =
            QFileDialog::getOpenFileNames(this, QString(), mainWindow_.fileCommands().dialogStartFolder(),
                                          QStringLiteral("CSV Files (*.csv)"));
        activateWindow();
        return files;
    };
    showFileInFolder = [this](const QString& path) {
        return app::SystemFileBrowser(mainWindow_.urlOpener()).showFile(path);
    };
    resize(680, 560);
}

// Copies the paths in list order, which is also the order in which runMerge() passes them on. The
// fields of both tabs are read, whichever is current, so switching tabs loses nothing.
CsvMergeSettings CsvMergeWindow::settings() const {
    CsvMergeSettings s;
    for (int i = 0; i < fileList_->count(); ++i)
        s.files.append(fileList_->item(i)->text());
    s.byColumnNames = ways_->currentIndex() == 0;
    s.UseKeyColumns = useKeys_->isChecked();
    s.KeyColumnsValues = keyEdit_->text();
    s.ADDNotMatchedRows = addUnfound_->isChecked();
    s.ADDingCellsDataSeparator = separatorEdit_->text();
    s.FirstRowsCount = headerRows_->value();
    return s;
}

// Replaces the whole list instead of adding to it. The result field is not part of the settings
// and keeps its text.
void CsvMergeWindow::setSettings(const CsvMergeSettings& s) {
    fileList_->clear();
    fileList_->addItems(s.files);
    ways_->setCurrentIndex(s.byColumnNames ? 0 : 1);
    useKeys_->setChecked(s.UseKeyColumns);
    keyEdit_->setText(s.KeyColumnsValues);
    addUnfound_->setChecked(s.ADDNotMatchedRows);
    separatorEdit_->setText(s.ADDingCellsDataSeparator);
    headerRows_->setValue(s.FirstRowsCount);
}

void CsvMergeWindow::addFiles() {
    // An empty std::function would throw when called, so a missing hook counts as no files chosen.
    // New paths go to the end of the list, and a path already there is added again.
    fileList_->addItems(chooseFiles ? chooseFiles() : QStringList());
}

void CsvMergeWindow::moveSelectedUp() {
    moveCurrentItemUp(*fileList_);
}

void CsvMergeWindow::pasteFileList() {
    pastePathsFromClipboard(*fileList_);
}

void CsvMergeWindow::removeSelected() {
    // Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a separate
    // list of pointers, so the loop isn't disturbed as rows disappear.
    qDeleteAll(fileList_->selectedItems());
}

void CsvMergeWindow::openSelectedFile() {
    openSelectedCsvInNewTab(mainWindow_, *fileList_);
}

// Runs the merge synchronously on the GUI thread and returns when it is over. Success, a stop and
// an exception all pass through the same lines at the end, which show the result and restore the
// button.
void CsvMergeWindow::runMerge() {
    // Must come before processEvents(), otherwise a second click already waiting in the queue
    // could start a nested merge.
    runButton_->setEnabled(false);
    runButton_->setText(QStringLiteral("Идет обработка..."));
    // Lets the disabled button and its new caption be painted before the long call below occupies
    // the thread.
    QCoreApplication::processEvents();
    const app::CsvLoadParams load = mainWindow_.fileCommands().options().load;
    // Taken after the pending events were handled, so it includes edits that were still queued.
    // From here on the run uses this copy, and later changes in the widgets don't affect it.
    const CsvMergeSettings s = settings();
    // The merge functions take the paths as one text: a.csv and b.csv become "a.csv\r\nb.csv". An
    // empty list is passed on as an empty string.
    const QString list = s.files.join(QStringLiteral("\r\n"));
    app::Notifier& notifier = mainWindow_.notifier();
    // Declared outside the try block so that the lines after it can read it; after an exception it
    // still has its initial state.
    CsvMergeOutcome outcome;
    try {
        // Only the settings of the chosen way are handed over: the key columns and separator for
        // merging by names, the header row count for gluing.
        outcome = s.byColumnNames
                      ? MergeCSVFiles(list, load,
                                      {s.UseKeyColumns, s.KeyColumnsValues, s.ADDNotMatchedRows,
                                       s.ADDingCellsDataSeparator},
                                      programFolderOf(mainWindow_), mainWindow_.progressWindow(), notifier)
                      : MergeCSVFiles2(list, s.FirstRowsCount, load, programFolderOf(mainWindow_),
                                       mainWindow_.progressWindow(), notifier);
    } catch (...) {
        // Typically memory running out on files too large to merge: nothing was written.
        const QString reason = text::currentExceptionText();
        qCWarning(filesLog) << "merging CSV files failed:" << reason;
        // The exception left the merge function early, so the progress window is finished here,
        // before the error message appears.
        mainWindow_.progressWindow().finish();
        notifier.show(QStringLiteral("Слияние не выполнено, файл не записан: ") + reason,
                      app::MessageKind::Error);
    }
    // Replaced after each run, so the field doesn't go on showing the path of an earlier merge.
    resultEdit_->setText(outcome.resultPath);
    // A stop by the user arrives as a flag in the outcome, not as an exception, and is therefore
    // reported apart from the failure above.
    if (outcome.stopped)
        notifier.show(QStringLiteral("Слияние остановлено, файл не записан."), app::MessageKind::Information);
    runButton_->setText(kRunCaption);
    runButton_->setEnabled(true);
}

// The file may have been moved or deleted since the merge, so it is checked again at the click; a
// folder is refused as well. It is opened with the load options current now, which may differ from
// those used for merging.
void CsvMergeWindow::openMergedFile() {
    const QString path = text::ClearStringTails(resultEdit_->text());
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        mainWindow_.notifier().show(kNoSuchFileMessage, app::MessageKind::Warning);
        return;
    }
    openCsvInNewTab(mainWindow_, path, mainWindow_.fileCommands().options().load);
}

// Only an empty path is caught here, with a request to merge first. A path whose file has gone is
// still passed to the hook.
void CsvMergeWindow::showMergedFile() {
    const QString path = text::ClearStringTails(resultEdit_->text());
    if (path.isEmpty()) {
        mainWindow_.notifier().show(kMergeFirstMessage, app::MessageKind::Information);
        return;
    }
    // A missing hook and a hook returning false lead to the same error message; the first test
    // keeps an empty std::function from being called.
    if (!showFileInFolder || !showFileInFolder(path))
        mainWindow_.notifier().show(app::kFileBrowserErrorMessage, app::MessageKind::Error);
}

} // namespace gridora::files::ui
