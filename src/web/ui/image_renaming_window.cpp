/*
 * Collects the options for renaming image files and runs the renaming on the active sheet. The
 * controls hold the options; settings() gathers them into one value that renameImages() hands to
 * RenameImagesInTable() together with a lookup of image folders by row. ImageRenamingTool ties the
 * window to the launcher, creates it at the first request and only shows it again after that.
 */
#include "web/ui/image_renaming_window.h"

#include "app/cell_links.h"
#include "app/file_text_io.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace gridora::web::ui {

ImageRenamingWindow::ImageRenamingWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral(" Переименование картинок"));
    openUrl = [this](const QUrl& url) { return mainWindow_.openInDesktop(url); };
    // The range is set before the value because a new QSpinBox spans 0 to 99: a value of 100, as
    // used for the name length, would otherwise be cut to 99.
    auto spin = [](int min, int max, int value, const QString& hint = {}) {
        auto* box = new QSpinBox;
        box->setRange(min, max);
        box->setValue(value);
        box->setToolTip(hint);
        return box;
    };
    imageColumn_ = spin(1, kImageRenamingNumberMax, 3);
    startRow_ = spin(1, kImageRenamingNumberMax, 1);
    // The only spin box here that starts at 0, since 0 switches the end row off.
    endRow_ = spin(0, kImageRenamingEndRowMax, 0, QStringLiteral("При значении 0 параметр не используется"));
    namesColumn_ = spin(1, kImageRenamingNumberMax, 1);
    separator_ = new QLineEdit(QStringLiteral(","));
    folder_ = new QLineEdit(QDir::toNativeSeparators(defaultImagesFolder()));
    nameLength_ = spin(1, kImageRenamingNameLengthMax, 100, QStringLiteral("максимальная длина имен файлов"));
    keepFolders_ = new QCheckBox(QStringLiteral("Учитывать имена папок в ячейках"));
    rename_ = new QPushButton(QStringLiteral("Переименовать картинки"));
    auto* folderIcon = new QToolButton;
    folderIcon->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    folderIcon->setAutoRaise(true);
    folderIcon->setToolTip(
        QStringLiteral("click: указать директорию\r\nctrl+click: открыть директорию  проводнике системы"));
    auto* help = new QLabel(QStringLiteral("<a href=\"#\">справка</a>"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Столбец с картинками"), imageColumn_);
    form->addRow(QStringLiteral("Начальная строка"), startRow_);
    form->addRow(QStringLiteral("Конечная строка"), endRow_);
    form->addRow(QStringLiteral("Столбец с наименованиями"), namesColumn_);
    form->addRow(QStringLiteral("Разделитель картинок"), separator_);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(folderIcon);
    form->addRow(QStringLiteral("Путь к папке с картинками"), folderRow);
    form->addRow(QString(), nameLength_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(keepFolders_);
    layout->addWidget(rename_);
    layout->addWidget(help);

    connect(rename_, &QPushButton::clicked, this, &ImageRenamingWindow::renameImages);
    // The Ctrl state is read at the moment of the click and passed on as an argument, so
    // chooseFolder() itself does not depend on the keyboard.
    connect(folderIcon, &QToolButton::clicked, this,
            [this] { chooseFolder(QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)); });
    connect(help, &QLabel::linkActivated, this,
            [this] { mainWindow_.openHelpPage(app::ui::help::kImageRenaming); });
}

ImageRenamingSettings ImageRenamingWindow::settings() const {
    ImageRenamingSettings s;
    s.imageColumn = imageColumn_->value();
    s.startRow = startRow_->value();
    s.endRow = endRow_->value();
    s.namesColumn = namesColumn_->value();
    s.separator = separator_->text();
    s.folder = folder_->text();
    s.maximalNameLength = nameLength_->value();
    s.keepFolders = keepFolders_->isChecked();
    return s;
}

void ImageRenamingWindow::setSettings(const ImageRenamingSettings& s) {
    imageColumn_->setValue(s.imageColumn);
    startRow_->setValue(s.startRow);
    endRow_->setValue(s.endRow);
    namesColumn_->setValue(s.namesColumn);
    separator_->setText(s.separator);
    // An empty folder stands for the default images folder, so the field is filled even when no
    // folder was stored.
    folder_->setText(s.folder.isEmpty() ? QDir::toNativeSeparators(defaultImagesFolder()) : s.folder);
    nameLength_->setValue(s.maximalNameLength);
    keepFolders_->setChecked(s.keepFolders);
}

void ImageRenamingWindow::renameImages() {
    app::Workspace& workspace = mainWindow_.workspace();
    const int slot = workspace.activeIndex();
    // Leaves before cell editing is switched off, so each disableeditcelltext() below is matched
    // by its enableeditcelltext().
    if (!workspace.isAlive(slot))
        return;
    // The page may be null although the slot is alive; the renaming then runs without the editing
    // switches.
    app::ui::SheetPage* page = mainWindow_.pageOfSlot(slot);
    if (page)
        page->disableeditcelltext();
    // References the download window wrote ("images/…", "/upload/iblock/…") are read as it wrote them.
    const app::LocalReferences& references = mainWindow_.localReferences();
    // The settings are taken once, before the run. The folder lookup captures local variables by
    // reference, so it is valid only until this method returns.
    RenameImagesInTable(workspace, slot, settings(), mainWindow_.notifier(), [&](int row) {
        return references.toolFoldersFor(&workspace.sheet(slot).grid(), row);
    });
    if (page)
        page->enableeditcelltext();
}

void ImageRenamingWindow::chooseFolder(bool ctrlHeld) {
    // The prepared folder is what gets opened or offered as the starting point; the field itself
    // changes only when the dialog returns a choice.
    const QString folder = prepareImagesFolder(folder_->text());
    if (ctrlHeld) {
        openUrl(QUrl::fromLocalFile(folder));
        return;
    }
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Select a directory"), folder);
    // A cancelled dialog returns an empty string and leaves the field alone. A choice gets a
    // closing separator: on Windows "C:/pics" is stored as "C:\pics\".
    if (!chosen.isEmpty())
        folder_->setText(QDir::toNativeSeparators(chosen + u'/'));
}

void ImageRenamingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The tool is a QObject child of the main window and is destroyed with it, so the caller does not
// delete it.
ImageRenamingTool::ImageRenamingTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    window.launchers().connectTool(app::ui::ToolWindow::ImageRenaming, [this] { showWindow(); });
}

void ImageRenamingTool::showWindow() {
    if (!window_) {
        window_ = new ImageRenamingWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        // The size must be final before the move, which subtracts half of it: for a main window
        // centred at (800, 500) and a 400x300 tool window, whose own centre is (199, 149), the
        // corner lands at (601, 351). Later calls skip this block and leave the position as it is.
        window_->adjustSize();
        // Centred on the main window.
        window_->move(mainWindow_.geometry().center() - window_->rect().center());
    }
    app::ui::showToolWindow(*window_);
}

} // namespace gridora::web::ui
