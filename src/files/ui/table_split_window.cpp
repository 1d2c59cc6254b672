/*
 * Builds the form for splitting the active sheet and runs the split from its button. A run gathers
 * the sheet's grid, the target folder, the values of the form and the save options of the main
 * window, hands them to splitTableIntoFiles and lists the paths that come back. The list is then
 * the store of the results: opening, showing and copying read the paths from the text of its
 * items, which holds them with native separators. The next run clears it.
 */
#include "files/ui/table_split_window.h"

#include "app/file_commands.h"
#include "app/file_text_io.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "app/workspace.h"
#include "files/ui/csv_compare_window.h"
#include "files/ui/file_list_paste.h"
#include "files/ui/table_file_tab.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace gridora::files::ui {

namespace {
// Upper bound shared by the three spin boxes; QSpinBox clamps a larger value to it.
constexpr int kSpinMaximum = 777777777;
}

// Qt::Window makes this a top-level window even with a parent. The widgets kept as raw pointers
// belong to Qt's parent tree and live as long as the window.
TableSplitWindow::TableSplitWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral(" Разбивка открытого CSV"));
    setObjectName(QStringLiteral("tableSplitWindow"));
    // The default way to show a file; a caller may replace it later, but it must stay callable,
    // since showSelectedFile calls it without testing it for empty.
    showInFileBrowser = [this](const QString& path) {
        return app::SystemFileBrowser(mainWindow_.urlOpener()).showFile(path);
    };

    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" Разбивка по рубрикам "), this);
    auto* form = new QFormLayout(group);
    categoryColumn_ = new QSpinBox(group);
    // Columns count from 1, whereas the header rows and the row limit below may be 0.
    categoryColumn_->setRange(1, kSpinMaximum);
    headerRows_ = new QSpinBox(group);
    headerRows_->setRange(0, kSpinMaximum);
    headerRows_->setValue(1);
    maxRows_ = new QSpinBox(group);
    maxRows_->setRange(0, kSpinMaximum);
    // The arrows move by 1000; any number within the range can still be typed.
    maxRows_->setSingleStep(1000);
    deleteEmptyColumns_ = new QCheckBox(QStringLiteral("Удалять пустые столбцы"), group);
    deleteEmptyColumns_->setToolTip(QStringLiteral("удалять пустые столбцы в полученных файлах"));
    form->addRow(QStringLiteral("Укажите номер столбца с названиями рубрик"), categoryColumn_);
    form->addRow(QStringLiteral("Сколько первых строк считать за \"шапку\" CSV"), headerRows_);
    form->addRow(QStringLiteral("Максимум строк в каждом файле (0 - опция отключена)"), maxRows_);
    form->addRow(deleteEmptyColumns_);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    runButton_ = new QPushButton(QStringLiteral("Выполнить разбивку"), this);
    auto* help = new QPushButton(QStringLiteral("Справка"), this);
    buttons->addWidget(runButton_);
    buttons->addStretch();
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(runButton_, &QPushButton::clicked, this, &TableSplitWindow::runSplit);
    connect(help, &QPushButton::clicked, this, &TableSplitWindow::helpRequested);

    auto* listHead = new QHBoxLayout;
    summary_ = new QLabel(QStringLiteral("Полученные файлы"), this);
    // The summary after a run is longer than the window is wide: it wraps rather than widen the window.
    summary_->setWordWrap(true);
    auto* folder = new QToolButton(this);
    folder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    folder->setToolTip(QStringLiteral("Открыть папку с выбранным файлом (двойной клик по элементу списка для "
                                      "открытия файла в редакторе)"));
    auto* copy = new QToolButton(this);
    copy->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    copy->setToolTip(
        QStringLiteral("Скопировать все адреса файлов в буфер (для копирования выделенного нажмите ctrl+c)"));
    listHead->addWidget(summary_, 1);
    listHead->addWidget(folder);
    listHead->addWidget(copy);
    layout->addLayout(listHead);
    connect(folder, &QToolButton::clicked, this, &TableSplitWindow::showSelectedFile);
    connect(copy, &QToolButton::clicked, this, &TableSplitWindow::copyAllPaths);

    fileList_ = new QListWidget(this);
    fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(fileList_, 1);
    // The clicked item passed by the signal is dropped: openSelected goes by the selection of the
    // list.
    connect(fileList_, &QListWidget::itemDoubleClicked, this, [this] { openSelected(); });
    auto* copySelected = new QAction(fileList_);
    copySelected->setShortcut(QKeySequence::Copy);
    // Limits Ctrl+C to the moments when the list itself has the focus, so this action does not
    // claim the key for the whole window.
    copySelected->setShortcutContext(Qt::WidgetShortcut);
    connect(copySelected, &QAction::triggered, this, [this] {
        QStringList paths;
        for (const QListWidgetItem* item : fileList_->selectedItems())
            paths.append(item->text());
        // With nothing selected the clipboard keeps what it held.
        if (!paths.isEmpty())
            QApplication::clipboard()->setText(paths.join(QStringLiteral("\r\n")));
    });
    fileList_->addAction(copySelected);

    auto* esc = new QAction(this);
    // A plain QWidget does not close on Escape the way a QDialog does, so the key gets its own
    // action.
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);
}

TableSplitSettings TableSplitWindow::settings() const {
    TableSplitSettings s;
    s.categoryColumn = categoryColumn_->value();
    s.headerRows = headerRows_->value();
    s.maxRowsPerFile = maxRows_->value();
    s.deleteEmptyColumns = deleteEmptyColumns_->isChecked();
    return s;
}

// Values outside a spin box's range are clamped, so settings() may return something else than was
// set: a category column of 0 reads back as 1.
void TableSplitWindow::setSettings(const TableSplitSettings& s) {
    categoryColumn_->setValue(s.categoryColumn);
    headerRows_->setValue(s.headerRows);
    maxRows_->setValue(s.maxRowsPerFile);
    deleteEmptyColumns_->setChecked(s.deleteEmptyColumns);
}

void TableSplitWindow::runSplit() {
    app::Workspace& ws = mainWindow_.workspace();
    // Fixes the sheet for the whole run. If the slot holds no live sheet the call ends silently; a
    // busy sheet is answered with a warning, and in both cases the previous results stay listed.
    const int slot = ws.activeIndex();
    if (!ws.isAlive(slot))
        return;
    if (ws.isBusy(slot)) {
        mainWindow_.notifier().show(app::kTableBusyMessage, app::MessageKind::Warning);
        return;
    }
    // A copy of the table shares its rows: the split reads the table as it was when the run started.
    const app::Grid grid = ws.sheet(slot).grid();
    const QString folder = tableSplitFolder(ws.sheet(slot).path());
    // The format comes from the main window's save options, not from this form. It is copied
    // before the run starts, so the files of one run share one format.
    const app::CsvSaveParams save = mainWindow_.fileCommands().options().save;
    TableSplitFormat format;
    format.separator = save.separator;
    format.container = save.container;
    // Any encoding other than kEncodingUtf8 gives false here.
    format.utf8 = save.encoding == app::kEncodingUtf8;

    // Keeps a click handled during the run from starting a second split over the same list.
    runButton_->setEnabled(false);
    fileList_->clear();
    const TableSplitOutcome outcome = splitTableIntoFiles(
        grid, folder, settings(), format, mainWindow_.progressWindow(), mainWindow_.notifier());
    // Paths are stored in native form for display and copying; the methods that use them turn them
    // back.
    for (const QString& file : outcome.files)
        fileList_->addItem(QDir::toNativeSeparators(file));
    summary_->setText(tableSplitSummary(outcome));
    runButton_->setEnabled(true);
}

void TableSplitWindow::openSelected() {
    openSelectedCsvInNewTab(mainWindow_, *fileList_);
}

void TableSplitWindow::showSelectedFile() {
    const QList<QListWidgetItem*> selected = fileList_->selectedItems();
    if (selected.isEmpty()) {
        mainWindow_.notifier().show(kChooseFileFirstMessage, app::MessageKind::Information);
        return;
    }
    // The callback gets the path with slashes again: on Windows the entry "C:\a\1.csv" is passed
    // as "C:/a/1.csv". A false result is reported to the user.
    if (!showInFileBrowser(QDir::fromNativeSeparators(selected.first()->text())))
        mainWindow_.notifier().show(app::kFileBrowserErrorMessage, app::MessageKind::Error);
}

// Takes every entry whatever the selection, unlike Ctrl+C in the list. An empty list leaves the
// clipboard untouched.
void TableSplitWindow::copyAllPaths() {
    if (fileList_->count() == 0)
        return;
    QApplication::clipboard()->setText(listItemLines(*fileList_));
}

} // namespace gridora::files::ui
