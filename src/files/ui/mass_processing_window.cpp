/*
 * Runs an action script over a list of CSV files, or counts their products, and shows log,
 * counters and result files in the same window. Each run takes a snapshot of the controls through
 * settings(), then calls the worker function directly with this window as progress sink and with
 * callbacks for log lines and counters. The call blocks until the work returns; setPercent()
 * handles pending events meanwhile, which keeps the stop button usable. setRunning() has to
 * enclose each run, and a second start is turned away while one is active.
 */
#include "files/ui/mass_processing_window.h"

#include "app/file_commands.h"
#include "app/ui/main_window.h"
#include "app/ui/run_controls.h"
#include "files/ui/csv_compare_window.h"
#include "files/ui/file_list_paste.h"
#include "files/ui/filter_rows_window.h"
#include "files/ui/table_file_tab.h"
#include "text/string_core.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTextOption>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace gridora::files::ui {

namespace {

// Builds one group of file options and hands its controls back through the reference parameters.
// The radio buttons belong to this box, so the loading and saving choices stay independent. The
// defaults are UTF-8, a semicolon and a double quote.
QGroupBox* optionsGroup(const QString& title, QRadioButton*& ansi, QRadioButton*& utf8, QLineEdit*& separator,
                        QLineEdit*& quote, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* form = new QFormLayout(box);
    auto* encoding = new QHBoxLayout;
    ansi = new QRadioButton(QStringLiteral("ANSI"), box);
    utf8 = new QRadioButton(QStringLiteral("UTF8"), box);
    utf8->setChecked(true);
    encoding->addWidget(ansi);
    encoding->addWidget(utf8);
    form->addRow(encoding);
    separator = new QLineEdit(QStringLiteral(";"), box);
    quote = new QLineEdit(QStringLiteral("\""), box);
    form->addRow(QStringLiteral("Разделитель"), separator);
    form->addRow(QStringLiteral("Ограничитель"), quote);
    return box;
}

// Only the UTF-8 button is needed, since ANSI is its opposite. The texts are taken as typed,
// without trimming, so a space or a tab can serve as separator.
CsvFileOptions optionsOf(const QRadioButton* utf8, const QLineEdit* separator, const QLineEdit* quote) {
    return {utf8->isChecked(), separator->text(), quote->text()};
}

// The values are matched by position: encoding, separator, quote. Reordering the fields of
// CsvLoadParams would swap them here without a compile error if the types still fit.
app::CsvLoadParams loadParams(const CsvFileOptions& o) {
    return {o.encodingCode(), o.separator, o.container};
}

} // namespace

// Lists the CSV files directly in the folder, hidden ones included, sorted by name and with native
// separators; subfolders are not searched. QDir takes an empty path as the current folder, so a
// caller has to rule that out first, as addFolder() does.
QStringList ListDirectoryFiles(const QString& DirectoryPath) {
    const QDir dir(QDir::fromNativeSeparators(DirectoryPath.trimmed()));
    QStringList paths;
    for (const QString& name :
         dir.entryList({QStringLiteral("*.csv")}, QDir::Files | QDir::Hidden, QDir::Name))
        paths.append(QDir::toNativeSeparators(dir.filePath(name)));
    return paths;
}

// Builds the controls from top to bottom. Several steps depend on earlier ones: the run controls
// need the buttons and the gauge, and the final caption needs the file list.
MassProcessingWindow::MassProcessingWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("Массовая обработка CSV файлов"));
    setObjectName(QStringLiteral("massProcessingWindow"));
    // The dialogs and the file browser are called through these function members, so assigning
    // another function replaces the interaction without touching the methods that use it.
    chooseFiles = [this] {
        app::KeepCurrentFolder keep;
        return QFileDialog::getOpenFileNames(this, QString(), QString(), QStringLiteral("CSV Files (*.csv)"));
    };
    chooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Select a directory"));
    };
    showInFileBrowser = [this](const QString& path) {
        return app::SystemFileBrowser(mainWindow_.urlOpener()).showFile(path);
    };
    // Created here and not on first use, because settings() and setSettings() use it
    // unconditionally. It is a child of this window and is deleted with it.
    filterWindow_ = new FilterRowsWindow(this);

    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    QStyle* st = style();
    toolbar
        ->addAction(st->standardIcon(QStyle::SP_FileIcon), QString(), this, &MassProcessingWindow::addFiles)
        ->setToolTip(QStringLiteral("Добавить файлы используя файловый диалог системы"));
    toolbar
        ->addAction(st->standardIcon(QStyle::SP_DirOpenIcon), QString(), this,
                    &MassProcessingWindow::addFolder)
        ->setToolTip(QStringLiteral("Добавить CSV файлы из указанной папки"));
    toolbar
        ->addAction(st->standardIcon(QStyle::SP_TrashIcon), QString(), this,
                    &MassProcessingWindow::clearFiles)
        ->setToolTip(QStringLiteral("Очистить список файлов"));
    auto* macros = new QToolButton(toolbar);
    macros->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
    macros->setToolTip(QStringLiteral("Настройка макросов обработки CSV файлов"));
    macros->setPopupMode(QToolButton::InstantPopup);
    auto* macrosMenu = new QMenu(macros);
    macrosMenu
        ->addAction(QStringLiteral("Настройка [FILTERROWS]"), this, &MassProcessingWindow::showFilterSettings)
        ->setObjectName(QStringLiteral("FILTERROWS1"));
    macros->setMenu(macrosMenu);
    toolbar->addWidget(macros);
    layout->addWidget(toolbar);

    auto* top = new QSplitter(Qt::Horizontal, this);
    fileList_ = new QListWidget(top);
    fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    script_ = new QPlainTextEdit(kDefaultActionScript, top);
    script_->setLineWrapMode(QPlainTextEdit::NoWrap);
    top->addWidget(fileList_);
    top->addWidget(script_);
    layout->addWidget(top, 1);
    connect(fileList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { openSource(fileList_->row(item)); });
    auto* remove = new QAction(fileList_);
    remove->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    // Limits Delete and Backspace to moments when the file list has the focus. With the default
    // window-wide context they would also compete with typing in the script editor.
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, &MassProcessingWindow::removeSelectedFiles);
    fileList_->addAction(remove);

    auto* options = new QHBoxLayout;
    options->addWidget(
        optionsGroup(QStringLiteral(" Загрузка "), loadAnsi_, loadUtf8_, loadSeparator_, loadQuote_, this));
    options->addWidget(
        optionsGroup(QStringLiteral(" Сохранение "), saveAnsi_, saveUtf8_, saveSeparator_, saveQuote_, this));
    layout->addLayout(options);

    auto* buttons = new QHBoxLayout;
    // Left without text here; updateRunCaption() at the end of the constructor supplies it
    // together with the file count.
    runButton_ = new QPushButton(this);
    countButton_ = new QPushButton(QStringLiteral("Посчитать товары"), this);
    stopButton_ = new QPushButton(QStringLiteral("Остановить"), this);
    stopButton_->setEnabled(false);
    auto* help = new QPushButton(QStringLiteral("Справка"), this);
    buttons->addWidget(runButton_);
    buttons->addWidget(countButton_);
    buttons->addWidget(stopButton_);
    buttons->addStretch();
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(runButton_, &QPushButton::clicked, this, &MassProcessingWindow::runScript);
    connect(countButton_, &QPushButton::clicked, this, &MassProcessingWindow::countFiles);
    // Only raises a flag; the click does not break off the run by itself. During a run the click
    // arrives through the event processing in setPercent().
    connect(stopButton_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    connect(help, &QPushButton::clicked, this, &MassProcessingWindow::helpRequested);

    gauge_ = new QProgressBar(this);
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    layout->addWidget(gauge_);
    // Receives pointers to the widgets, so it is built after them. Both start buttons are in one
    // list because a script run and a count exclude each other.
    controls_ = std::make_unique<app::ui::RunControls>(QList<QAbstractButton*>{runButton_, countButton_},
                                                       stopButton_, gauge_);

    auto* bottom = new QSplitter(Qt::Horizontal, this);
    log_ = new QPlainTextEdit(bottom);
    log_->setReadOnly(true);
    // Long lines wrap, paths anywhere: a file's path is read whole without scrolling sideways.
    log_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    log_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    auto* results = new QWidget(bottom);
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultList_ = new QListWidget(results);
    resultsLayout->addWidget(resultList_, 1);
    auto* resultButtons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("Скопировать в буфер"), results);
    auto* open = new QPushButton(QStringLiteral("Открыть выбранный"), results);
    open->setToolTip(QStringLiteral("Двойной клик по элементу"));
    auto* explorer = new QPushButton(QStringLiteral("Проводник"), results);
    resultButtons->addWidget(copy);
    resultButtons->addWidget(open);
    resultButtons->addWidget(explorer);
    resultsLayout->addLayout(resultButtons);
    bottom->addWidget(log_);
    bottom->addWidget(results);
    layout->addWidget(bottom, 1);
    connect(copy, &QPushButton::clicked, this, &MassProcessingWindow::copyResults);
    connect(open, &QPushButton::clicked, this, &MassProcessingWindow::openResult);
    connect(explorer, &QPushButton::clicked, this, &MassProcessingWindow::showResult);
    connect(resultList_, &QListWidget::itemDoubleClicked, this, [this] { openResult(); });

    auto* status = new QStatusBar(this);
    statusLoaded_ = new QLabel(status);
    statusSaved_ = new QLabel(status);
    statusLoaded_->setMinimumWidth(264);
    status->addWidget(statusLoaded_);
    status->addWidget(statusSaved_, 1);
    layout->addWidget(status);

    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);
    updateRunCaption();
}

// Takes a copy of all controls, with the files in list order and duplicates kept. The script's
// line feeds become CR LF, and the filter settings come from their own window.
MassProcessingSettings MassProcessingWindow::settings() const {
    MassProcessingSettings s;
    for (int i = 0; i < fileList_->count(); ++i)
        s.files.append(fileList_->item(i)->text());
    s.script = text::lineBreaksToCrLf(script_->toPlainText());
    s.load = optionsOf(loadUtf8_, loadSeparator_, loadQuote_);
    s.save = optionsOf(saveUtf8_, saveSeparator_, saveQuote_);
    s.filter = filterWindow_->settings();
    return s;
}

// Replaces the whole state, including the filter window's. The list is cleared first because
// addItems() appends, and the caption is refreshed last because the number of files may have
// changed.
void MassProcessingWindow::setSettings(const MassProcessingSettings& s) {
    fileList_->clear();
    fileList_->addItems(s.files);
    script_->setPlainText(s.script);
    (s.load.utf8 ? loadUtf8_ : loadAnsi_)->setChecked(true);
    loadSeparator_->setText(s.load.separator);
    loadQuote_->setText(s.load.container);
    (s.save.utf8 ? saveUtf8_ : saveAnsi_)->setChecked(true);
    saveSeparator_->setText(s.save.separator);
    saveQuote_->setText(s.save.container);
    filterWindow_->setSettings(s.filter);
    updateRunCaption();
}

// Nothing watches the list, so each method that changes it has to call this. With three files the
// button reads "Обработать файлы (3)".
void MassProcessingWindow::updateRunCaption() {
    runButton_->setText(QStringLiteral("Обработать файлы (") + QString::number(fileList_->count()) +
                        QStringLiteral(")"));
}

// A cancelled dialog returns an empty list, so nothing is added. Paths already in the list are
// added again.
void MassProcessingWindow::addFiles() {
    for (const QString& path : chooseFiles())
        fileList_->addItem(QDir::toNativeSeparators(path));
    updateRunCaption();
}

void MassProcessingWindow::addFolder() {
    // An empty string means the dialog was cancelled. Without the check below, the files of the
    // current folder would be added.
    const QString folder = chooseFolder();
    if (!folder.isEmpty())
        fileList_->addItems(ListDirectoryFiles(folder));
    updateRunCaption();
}

void MassProcessingWindow::clearFiles() {
    fileList_->clear();
    updateRunCaption();
}

void MassProcessingWindow::removeSelectedFiles() {
    // selectedItems() returns a separate list of pointers, so deleting while looping does not
    // upset the iteration. Deleting an item also takes it out of the widget.
    for (QListWidgetItem* item : fileList_->selectedItems())
        delete item;
    updateRunCaption();
}

void MassProcessingWindow::showFilterSettings() {
    filterWindow_->showFilterRowsPage();
}

// The work runs on the thread that draws the window, so events are handled here to repaint it and
// deliver a click on the stop button. Other actions can get in this way too, which is why
// runScript() and countFiles() check running() first.
void MassProcessingWindow::setPercent(int percent) {
    controls_->setPercent(percent);
    QCoreApplication::processEvents();
}

void MassProcessingWindow::appendLog(const QString& line) {
    log_->appendPlainText(line);
}

// The stop flag is cleared before the controls switch over; left set from the previous run, it
// would ask the new one to stop at once.
void MassProcessingWindow::setRunning(bool running) {
    if (running) {
        stopRequested_ = false;
        controls_->begin();
    } else
        controls_->end();
}

// Runs the script on a copy of the settings, so edits made in the window during the run do not
// affect it. With an empty file list it only shows a message, and the previous log and results
// stay.
void MassProcessingWindow::runScript() {
    if (controls_->running())
        return;
    const MassProcessingSettings s = settings();
    if (s.files.isEmpty()) {
        mainWindow_.notifier().show(kNoFilesToProcessMessage, app::MessageKind::Information);
        return;
    }
    // Clears what the last run left, so the counters, log and results shown belong to this one.
    statusLoaded_->setText(loadedProductsText(0));
    statusSaved_->setText(savedProductsText(0));
    log_->clear();
    resultList_->clear();
    gauge_->setValue(0);
    setRunning(true);
    // Returns only when the run is over. Until then the window changes through the two callbacks
    // and setPercent().
    const MassProcessingOutcome outcome = runActionScript(
        s, *this, [this](const QString& line) { appendLog(line); },
        [this](qint64 loaded, qint64 saved) {
            statusLoaded_->setText(loadedProductsText(loaded));
            statusSaved_->setText(savedProductsText(saved));
        });
    // The result files are listed after the run has returned, not one by one as they are produced.
    for (const QString& result : outcome.results)
        resultList_->addItem(QDir::toNativeSeparators(result));
    setRunning(false);
}

// Counts products using the loading options alone; the script and saving options play no part. It
// shares the running() check with runScript().
void MassProcessingWindow::countFiles() {
    if (controls_->running())
        return;
    const MassProcessingSettings s = settings();
    if (s.files.isEmpty()) {
        mainWindow_.notifier().show(kNoFilesToCountMessage, app::MessageKind::Information);
        return;
    }
    // The saved counter and result list of an earlier run are emptied because counting yields no
    // files. Copying results after a count therefore shows the message to process files first.
    statusSaved_->clear();
    log_->clear();
    resultList_->clear();
    gauge_->setValue(0);
    statusLoaded_->setText(countedProductsText(0));
    setRunning(true);
    const ProductCount count = countProducts(
        s.files, s.load, *this, [this](const QString& line) { appendLog(line); },
        [this](qint64 total) { statusLoaded_->setText(countedProductsText(total)); });
    // Sets the returned total once more, so the label ends on the final number whatever the last
    // callback reported.
    statusLoaded_->setText(countedProductsText(count.total));
    setRunning(false);
}

// Copies all listed results and not just the selected one. Two results give two lines, each ending
// with CR LF, the last included.
void MassProcessingWindow::copyResults() {
    if (resultList_->count() == 0) {
        mainWindow_.notifier().show(kProcessFilesFirstMessage, app::MessageKind::Information);
        return;
    }
    QApplication::clipboard()->setText(listItemLines(*resultList_));
}

// Makes the first row current when nothing is selected, which also selects it in this
// single-selection list. The selection is then tested again: with three results and none selected,
// row 0 is chosen and the answer is true; with an empty list it is false.
bool MassProcessingWindow::selectFirstResultIfNone() {
    if (resultList_->selectedItems().isEmpty() && resultList_->count() > 0)
        resultList_->setCurrentRow(0);
    return !resultList_->selectedItems().isEmpty();
}

// Opens the selected result, or the first if none is selected, with the saving options. These are
// read from the controls at this moment, not remembered from the run.
void MassProcessingWindow::openResult() {
    if (!selectFirstResultIfNone()) {
        mainWindow_.notifier().show(kSelectFileFirstMessage, app::MessageKind::Information);
        return;
    }
    const MassProcessingSettings s = settings();
    openCsvInNewTab(mainWindow_, resultList_->selectedItems().first()->text(), loadParams(s.save));
}

// Does nothing on an empty list, without the message openResult() gives. The list holds native
// separators, so the path is turned back to forward slashes before the file browser gets it, and
// an error is shown if that call reports failure.
void MassProcessingWindow::showResult() {
    if (!selectFirstResultIfNone())
        return;
    const QString path = resultList_->selectedItems().first()->text().trimmed();
    if (!path.isEmpty() && !showInFileBrowser(QDir::fromNativeSeparators(path)))
        mainWindow_.notifier().show(app::kFileBrowserErrorMessage, app::MessageKind::Error);
}

// The range check also covers the -1 that QListWidget::row() returns for an item it does not hold.
// Source files are opened with the loading options, in contrast to openResult().
void MassProcessingWindow::openSource(int row) {
    if (row < 0 || row >= fileList_->count())
        return;
    const MassProcessingSettings s = settings();
    openCsvInNewTab(mainWindow_, fileList_->item(row)->text(), loadParams(s.load));
}

} // namespace gridora::files::ui
