/*
 * Lets the user gather workbooks and converts them in one run inside the window's own thread. The
 * widgets themselves hold the settings: settings() reads them and setSettings() fills them.
 * convert() takes a snapshot and passes the window to convertWorkbooksToCsv as the progress sink.
 * Progress reports move a gauge and process pending events, and that is how a click on the stop
 * button gets through to set stopRequested_ during a run. The converter polls this flag through
 * stopped().
 */
#include "files/ui/xlsx_csv_converter_window.h"

#include "app/file_commands.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/main_window.h"
#include "files/ui/file_list_paste.h"
#include "text/string_core.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace gridora::files::ui {

XlsxCsvConverterWindow::XlsxCsvConverterWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("XLSX CSV Converter"));
    setObjectName(QStringLiteral("xlsxCsvConverterWindow"));

    auto* toolbar = new QToolBar(this);
    // The slot is a generic parameter because both member function pointers and a lambda are
    // passed. The actions have no text, so the tool tip tells the user what each one does.
    auto addTool = [&](QStyle::StandardPixmap icon, const QString& hint, const char* name, auto slot) {
        QAction* a = toolbar->addAction(style()->standardIcon(icon), QString());
        a->setToolTip(hint);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    addTool(QStyle::SP_FileDialogNewFolder, QStringLiteral("добавить файлы"), "addFiles",
            &XlsxCsvConverterWindow::addFiles);
    addTool(QStyle::SP_DialogOpenButton, QStringLiteral("вставить элементы из буфера"), "pasteList",
            &XlsxCsvConverterWindow::pasteFileList);
    // The list is created further down; the lambda reads the member only when the action fires, by
    // which time it is set.
    addTool(QStyle::SP_DialogResetButton, QStringLiteral("очистить список"), "clearList",
            [this] { workbookList_->clear(); });
    addTool(QStyle::SP_TrashIcon, QStringLiteral("удалить выделенный элемент"), "removeItem",
            &XlsxCsvConverterWindow::removeSelected);

    workbookList_ = new QListWidget(this);
    resultList_ = new QListWidget(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("XLSX > CSV"));
    separatorEdit_ = new QLineEdit(QStringLiteral(";"), page);
    quoteEdit_ = new QLineEdit(QStringLiteral("\""), page);
    ansiButton_ = new QRadioButton(QStringLiteral("ANSI"), page);
    utf8Button_ = new QRadioButton(QStringLiteral("UTF8"), page);
    // Radio buttons with the same parent exclude each other, so checking one clears the other;
    // setSettings relies on this too.
    utf8Button_->setChecked(true);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addWidget(new QLabel(QStringLiteral("Разделитель ячеек"), page));
    pageLayout->addWidget(separatorEdit_);
    pageLayout->addWidget(new QLabel(QStringLiteral("Ограничитель ячеек"), page));
    pageLayout->addWidget(quoteEdit_);
    pageLayout->addWidget(ansiButton_);
    pageLayout->addWidget(utf8Button_);

    convertButton_ = new QPushButton(QStringLiteral("Преобразовать"), this);
    stopButton_ = new QPushButton(QStringLiteral("Остановить"), this);
    // Stop is enabled only while convert() runs, when the convert button is disabled in turn.
    stopButton_->setEnabled(false);
    auto* help = new QPushButton(QStringLiteral("Справка"), this);
    auto* copy = new QPushButton(QStringLiteral("скопировать результат в буфер"), this);
    connect(convertButton_, &QPushButton::clicked, this, &XlsxCsvConverterWindow::convert);
    connect(stopButton_, &QPushButton::clicked, this, &XlsxCsvConverterWindow::stop);
    connect(help, &QPushButton::clicked, this, &XlsxCsvConverterWindow::helpRequested);
    connect(copy, &QPushButton::clicked, this, &XlsxCsvConverterWindow::copyResult);
    workbooksGauge_ = new QProgressBar(this);
    rowsGauge_ = new QProgressBar(this);
    for (QProgressBar* gauge : {workbooksGauge_, rowsGauge_})
        gauge->setRange(0, 100), gauge->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(workbookList_, 2);
    layout->addWidget(tabs);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(convertButton_);
    buttons->addWidget(stopButton_);
    buttons->addStretch(1);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    layout->addWidget(workbooksGauge_);
    layout->addWidget(rowsGauge_);
    layout->addWidget(resultList_, 1);
    layout->addWidget(copy);

    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);

    chooseFiles = [this] {
        // Lives until the lambda returns, so it spans the whole dialog.
        app::KeepCurrentFolder keep;
        // Names the filter the dialog starts with; it has to match an entry of the filter list
        // below word for word.
        QString selected = QStringLiteral("XLSX Files (*.xlsx *.xls)");
        return QFileDialog::getOpenFileNames(this, QString(), mainWindow_.fileCommands().dialogStartFolder(),
                                             QStringLiteral("CSV Files (*.csv);;XLSX Files (*.xlsx *.xls)"),
                                             &selected);
    };
    resize(640, 520);
}

// Workbooks are taken in list order, which is the order in which they get converted.
XlsxCsvSettings XlsxCsvConverterWindow::settings() const {
    XlsxCsvSettings s;
    for (int i = 0; i < workbookList_->count(); ++i)
        s.workbooks.append(workbookList_->item(i)->text());
    s.separator = separatorEdit_->text();
    s.quote = quoteEdit_->text();
    s.utf8 = utf8Button_->isChecked();
    return s;
}

// Replaces the workbook list rather than adding to it, and leaves the result list as it is.
void XlsxCsvConverterWindow::setSettings(const XlsxCsvSettings& settings) {
    workbookList_->clear();
    workbookList_->addItems(settings.workbooks);
    separatorEdit_->setText(settings.separator);
    quoteEdit_->setText(settings.quote);
    (settings.utf8 ? utf8Button_ : ansiButton_)->setChecked(true);
}

// Appends to the list without looking for duplicates. An empty callback or a cancelled dialog adds
// nothing.
void XlsxCsvConverterWindow::addFiles() {
    workbookList_->addItems(chooseFiles ? chooseFiles() : QStringList());
}

void XlsxCsvConverterWindow::pasteFileList() {
    pastePathsFromClipboard(*workbookList_);
}

// Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a separate
// list of pointers, so the loop is not disturbed as the items go.
void XlsxCsvConverterWindow::removeSelected() {
    qDeleteAll(workbookList_->selectedItems());
}

// Reports the progress inside one workbook. Processing events here can run other handlers of this
// window in the middle of convert().
void XlsxCsvConverterWindow::setPercent(int percent) {
    rowsGauge_->setValue(percent);
    QApplication::processEvents();
}

void XlsxCsvConverterWindow::convert() {
    // Without this, a stop from the previous run would end the new one before its first workbook.
    stopRequested_ = false;
    // A snapshot: edits to the list or the fields made while events are processed do not affect
    // the run.
    const XlsxCsvSettings s = settings();
    // Tested before anything is reset, so a refused start keeps the earlier results on view.
    if (s.workbooks.isEmpty()) {
        mainWindow_.notifier().show(emptyWorkbookListMessage(), app::MessageKind::Warning);
        return;
    }
    // Has to come before the first processEvents(), or a second click could start a run inside
    // this one.
    convertButton_->setEnabled(false);
    stopButton_->setEnabled(true);
    workbooksGauge_->setValue(0);
    rowsGauge_->setValue(0);
    resultList_->clear();
    QApplication::processEvents();
    // The two gauges are fed separately: the window as sink gets the percent within a workbook,
    // the lambda the share of workbooks done, which for three workbooks goes 33, 67, 100.
    const XlsxCsvRun run = convertWorkbooksToCsv(s, mainWindow_.notifier(), *this, [this](int percent) {
        workbooksGauge_->setValue(percent);
        QApplication::processEvents();
    });
    // Also done after a stop or a failure, so the files finished by then are listed.
    resultList_->addItems(run.written);
    convertButton_->setEnabled(true);
    stopButton_->setEnabled(false);
}

void XlsxCsvConverterWindow::copyResult() {
    if (resultList_->count() == 0) {
        mainWindow_.notifier().show(emptyConversionResultMessage(), app::MessageKind::Information);
        return;
    }
    QString text;
    // Each path ends with a line break, the last one too: two entries give "a\r\nb\r\n".
    for (int i = 0; i < resultList_->count(); ++i)
        text += resultList_->item(i)->text() + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(text);
}

} // namespace gridora::files::ui
