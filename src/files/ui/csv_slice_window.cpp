/*
 * Builds the window that cuts one CSV file into pieces of a given number of rows and drives that
 * work. runSlicing() copies the widgets into a CsvSliceSettings, calls the slicer on the GUI
 * thread and lists the created files. While the slicer runs, its calls back into showCounters()
 * and setPercent() process pending events, which keeps the window responsive and lets a click on
 * the stop button set stopRequested_. The finished list then serves the copy and open buttons.
 */
#include "files/ui/csv_slice_window.h"

#include "app/csv_file_load.h"
#include "app/file_commands.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "files/ui/csv_compare_window.h"
#include "files/ui/table_file_tab.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gridora::files::ui {

namespace {

// Returns the two buttons through the reference parameters. Radio buttons exclude each other
// within one parent, so giving each pair its own box keeps the source and output encodings
// independent.
QGroupBox* encodingChoice(const QString& title, QRadioButton*& ansi, QRadioButton*& utf8, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(box);
    ansi = new QRadioButton(QStringLiteral("ANSI"), box);
    utf8 = new QRadioButton(QStringLiteral("UTF8"), box);
    utf8->setChecked(true);
    row->addWidget(ansi);
    row->addWidget(utf8);
    return box;
}

} // namespace

CsvSliceWindow::CsvSliceWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral(" Нарезка CSV файлов"));
    setObjectName(QStringLiteral("csvSliceWindow"));
    // pathEdit_ doesn't exist yet at this point; the lambda captures this and reads the field only
    // when called. The dialog starts from the path currently typed.
    chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), pathEdit_->text(),
                                            QStringLiteral("CSV Files (*.csv)"));
    };

    auto* layout = new QVBoxLayout(this);
    auto* pathRow = new QHBoxLayout;
    pathEdit_ = new QLineEdit(this);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setToolTip(QStringLiteral("выбрать файл"));
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = chooseFile ? chooseFile() : QString();
        // A cancelled dialog gives an empty string, and the path entered before is kept.
        if (!path.isEmpty())
            pathEdit_->setText(QDir::toNativeSeparators(path));
    });
    pathRow->addWidget(pathEdit_);
    pathRow->addWidget(browse);
    layout->addWidget(new QLabel(QStringLiteral("Укажите файл для нарезки"), this));
    layout->addLayout(pathRow);
    layout->addWidget(
        encodingChoice(QStringLiteral("Кодировка открываемого файла"), sourceAnsi_, sourceUtf8_, this));
    layout->addWidget(
        encodingChoice(QStringLiteral("Кодировка сохраняемого файла"), outputAnsi_, outputUtf8_, this));

    auto* form = new QFormLayout;
    headerRows_ = new QSpinBox(this);
    headerRows_->setRange(0, 1000);
    headerRows_->setValue(1);
    // The minimum of 1 rules out pieces without rows. The arrows move by 1000 and stop at the
    // limits: 10000 goes up to 11000, while 1000 goes down to 1.
    rowsPerPiece_ = new QSpinBox(this);
    rowsPerPiece_->setRange(1, 10000000);
    rowsPerPiece_->setSingleStep(1000);
    rowsPerPiece_->setValue(10000);
    form->addRow(QStringLiteral("Количество строк шапки CSV"), headerRows_);
    form->addRow(QStringLiteral("По сколько строк нарезать"), rowsPerPiece_);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Размер блока чтения: 10kk символов"), this));

    auto* buttons = new QHBoxLayout;
    runButton_ = new QPushButton(QStringLiteral("Нарезать"), this);
    stopButton_ = new QPushButton(QStringLiteral("остановить"), this);
    stopButton_->setEnabled(false);
    auto* help = new QPushButton(QStringLiteral("справка"), this);
    buttons->addWidget(runButton_);
    buttons->addWidget(stopButton_);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(runButton_, &QPushButton::clicked, this, &CsvSliceWindow::runSlicing);
    // Only sets a flag. The click is delivered while runSlicing() is still on the call stack, so
    // the work has to end through that call's own return.
    connect(stopButton_, &QPushButton::clicked, this, [this] { stopRequested_ = true; });
    connect(help, &QPushButton::clicked, this, &CsvSliceWindow::helpRequested);

    portionsLabel_ = new QLabel(this);
    piecesLabel_ = new QLabel(this);
    layout->addWidget(portionsLabel_);
    layout->addWidget(piecesLabel_);
    pieceList_ = new QListWidget(this);
    layout->addWidget(pieceList_);
    auto* listButtons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("скопировать файлы в буфер"), this);
    auto* open = new QPushButton(QStringLiteral("открыть выбранный"), this);
    listButtons->addWidget(copy);
    listButtons->addWidget(open);
    layout->addLayout(listButtons);
    connect(copy, &QPushButton::clicked, this, &CsvSliceWindow::copyPieceList);
    connect(open, &QPushButton::clicked, this, &CsvSliceWindow::openSelected);

    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);
}

// Reading the UTF8 buttons is enough, since ANSI is the only other choice in each box.
CsvSliceSettings CsvSliceWindow::settings() const {
    CsvSliceSettings s;
    s.path = pathEdit_->text();
    s.sourceUtf8 = sourceUtf8_->isChecked();
    s.outputUtf8 = outputUtf8_->isChecked();
    s.headerRows = headerRows_->value();
    s.rowsPerPiece = rowsPerPiece_->value();
    return s;
}

// Checking one button of a pair unchecks the other, so no explicit reset is needed.
void CsvSliceWindow::setSettings(const CsvSliceSettings& s) {
    pathEdit_->setText(s.path);
    (s.sourceUtf8 ? sourceUtf8_ : sourceAnsi_)->setChecked(true);
    (s.outputUtf8 ? outputUtf8_ : outputAnsi_)->setChecked(true);
    headerRows_->setValue(s.headerRows);
    rowsPerPiece_->setValue(s.rowsPerPiece);
}

// Called before, during and after a run. Processing events here repaints the labels and delivers
// clicks on the stop button.
void CsvSliceWindow::showCounters(qint64 portions, qint64 pieces) {
    portionsLabel_->setText(QStringLiteral("Блоков прочитано: ") + QString::number(portions));
    piecesLabel_->setText(QStringLiteral("Файлов создано: ") + QString::number(pieces));
    QCoreApplication::processEvents();
}

// The value isn't displayed; the call is used only as another chance to handle events during the
// work.
void CsvSliceWindow::setPercent(int) {
    QCoreApplication::processEvents();
}

void CsvSliceWindow::runSlicing() {
    CsvSliceSettings s = settings();
    // The field shows native separators, while the slicer gets forward slashes: on Windows "
    // C:\data\a.csv " becomes "C:/data/a.csv".
    s.path = QDir::fromNativeSeparators(s.path.trimmed());
    // Cleared before any events are processed, so a stop left from the last run can't end this one
    // and a stop pressed right after the start isn't lost.
    stopRequested_ = false;
    runButton_->setEnabled(false);
    stopButton_->setEnabled(true);
    pieceList_->clear();
    // Resets the counts of the last run and, by processing events, paints the new button states
    // before the slicer starts.
    showCounters(0, 0);
    // The window passes itself as well as the counter callback, so the slicer reports to this
    // object in both ways. The call returns only when the slicing is over.
    const CsvSliceOutcome outcome =
        sliceCsvFile(s, *this, mainWindow_.notifier(),
                     [this](qint64 portions, qint64 pieces) { showCounters(portions, pieces); });
    for (const QString& piece : outcome.pieces)
        pieceList_->addItem(QDir::toNativeSeparators(piece));
    // Shows the final totals from the outcome, whatever the last callback reported.
    showCounters(outcome.portionsRead, outcome.pieces.size());
    runButton_->setEnabled(true);
    stopButton_->setEnabled(false);
}

// Copies every listed path, not just the selected one. Each ends with CR LF, the last included, so
// two files give "a.csv\r\nb.csv\r\n". With an empty list the clipboard keeps its content.
void CsvSliceWindow::copyPieceList() {
    if (pieceList_->count() == 0)
        return;
    QString text;
    for (int i = 0; i < pieceList_->count(); ++i)
        text += pieceList_->item(i)->text() + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(text);
}

void CsvSliceWindow::openSelected() {
    openSelectedCsvInNewTab(mainWindow_, *pieceList_);
}

} // namespace gridora::files::ui
