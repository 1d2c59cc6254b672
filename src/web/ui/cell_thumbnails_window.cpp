/*
 * Downloads the images addressed by cells of the active sheet and hands thumbnails of them to the
 * main window's cell pictures. startRun freezes the settings and the slot, plans the requests and
 * gives them to downloads_; each result comes back to imageArrived by its id, and the end of the
 * batch unlocks the start button. requests_ links the ids to cells for the length of one run, so
 * runs do not overlap. CellThumbnailsTool creates the window when it is first asked for and keeps
 * it.
 */
#include "web/ui/cell_thumbnails_window.h"

#include "app/notifier.h"
#include "app/ui/cell_pictures.h"
#include "app/ui/grid_view.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "web/download_file.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace gridora::web::ui {

namespace {
const QString kWaitForRunMessage =
    QStringLiteral("Сначала дождитесь завершения работы функции загрузки картинок.");
}

CellThumbnailsWindow::CellThumbnailsWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("Отрисовка HTTP картинок товаров (Тестовая версия)"));
    columns_ = new QLineEdit(QStringLiteral("0"));
    rows_ = new QLineEdit(QStringLiteral("0"));
    height_ = new QSpinBox;
    height_->setRange(kThumbnailHeightMin, kThumbnailHeightMax);
    height_->setSingleStep(10);
    height_->setValue(150);
    checkSize_ =
        new QCheckBox(QStringLiteral("Показать картинки, если они меньше указанной ширины и высоты"));
    // Builds both size boxes, so the width and height limits share one range, step and starting
    // value of 1000.
    auto sizeBox = [] {
        auto* box = new QSpinBox;
        box->setRange(kThumbnailMinSideMin, kThumbnailMinSideMax);
        box->setSingleStep(100);
        box->setValue(1000);
        return box;
    };
    minWidth_ = sizeBox();
    minHeight_ = sizeBox();
    progress_ = new QLabel(QStringLiteral("Progress"));
    smallImages_ = new QListWidget;
    start_ = new QPushButton(QStringLiteral("Download Images"));
    switchOff_ = new QLabel(QStringLiteral("<a href=\"#\">Отключить отображение</a>"));
    switchOff_->setToolTip(
        QStringLiteral("Отключить отображение картинок и вернуть высоту строк к оригинальному значению"));
    auto* help = new QLabel(QStringLiteral("<a href=\"#\">справка</a>"));

    auto* form = new QFormLayout;
    form->addRow(new QLabel(
        QStringLiteral("Перечислите через запятую номера столбцов с картинками (0 - вся таблица)")));
    form->addRow(columns_);
    form->addRow(new QLabel(QStringLiteral("Номера строк для обработки (0 - вся таблица)")));
    form->addRow(rows_);
    form->addRow(QStringLiteral("Высота миниатюр в пикселях"), height_);
    auto* sizeGroup = new QGroupBox(QStringLiteral(" Также  проверить размеры картинок "));
    auto* sizeLayout = new QVBoxLayout(sizeGroup);
    sizeLayout->addWidget(checkSize_);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(minWidth_);
    sizeRow->addWidget(new QLabel(QStringLiteral("x")));
    sizeRow->addWidget(minHeight_);
    sizeRow->addStretch(1);
    sizeLayout->addLayout(sizeRow);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sizeGroup);
    layout->addWidget(start_);
    layout->addWidget(progress_);
    layout->addWidget(smallImages_, 1);
    auto* links = new QHBoxLayout;
    links->addWidget(switchOff_);
    links->addStretch(1);
    links->addWidget(help);
    layout->addLayout(links);

    // Taken once, when the window is built; the runs use the copy held in the options.
    downloads_.options.userAgent = t_ActualUserAgent;
    connect(start_, &QPushButton::clicked, this, &CellThumbnailsWindow::startRun);
    connect(switchOff_, &QLabel::linkActivated, this, &CellThumbnailsWindow::switchDrawingOff);
    connect(help, &QLabel::linkActivated, this,
            [this] { mainWindow_.openHelpPage(app::ui::help::kCellThumbnails); });
    connect(smallImages_, &QListWidget::currentRowChanged, this, &CellThumbnailsWindow::showSmallImageRow);
    connect(&downloads_, &ThumbnailDownloads::finished, this, &CellThumbnailsWindow::imageArrived);
    // Requests whose image failed are still in the table at this point, because imageArrived takes
    // out only those with a picture; they are dropped here before listeners hear of the end.
    connect(&downloads_, &ThumbnailDownloads::allFinished, this, [this] {
        start_->setEnabled(true);
        requests_.clear();
        emit runFinished();
    });
    // At exit the downloads are broken off before anything they use goes away.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { downloads_.abort(); });
}

// Aborts while the other members still exist. requests_ and the run's settings are declared after
// downloads_, so C++ destroys them before it.
CellThumbnailsWindow::~CellThumbnailsWindow() {
    downloads_.abort();
}

CellThumbnailSettings CellThumbnailsWindow::settings() const {
    CellThumbnailSettings s;
    s.columns = columns_->text();
    s.rows = rows_->text();
    s.height = height_->value();
    s.checkSize = checkSize_->isChecked();
    s.minWidth = minWidth_->value();
    s.minHeight = minHeight_->value();
    return s;
}

// The spin boxes clamp what they are given, so settings() can return other numbers than were
// passed in when those lie outside the ranges.
void CellThumbnailsWindow::setSettings(const CellThumbnailSettings& s) {
    columns_->setText(s.columns);
    rows_->setText(s.rows);
    height_->setValue(s.height);
    checkSize_->setChecked(s.checkSize);
    minWidth_->setValue(s.minWidth);
    minHeight_->setValue(s.minHeight);
}

QString CellThumbnailsWindow::progressText() const {
    return progress_->text();
}

void CellThumbnailsWindow::setRowHeights(int slot, int height) {
    app::ui::SheetPage* page = mainWindow_.pageOfSlot(slot);
    if (!page)
        return;
    // Every data row takes the height at once through the header's default size (no walk over the rows);
    // the header row keeps its own height.
    QHeaderView* header = page->view()->verticalHeader();
    // Remembered once, on the first run. With rows of 20 pixels, a run at 150 stores 20; a second
    // run at 100 finds a default of 150 but keeps 20, so the true height is not lost.
    if (originalRowHeight_ < 0)
        originalRowHeight_ = header->defaultSectionSize();
    header->setDefaultSectionSize(height);
    // Comes after the new default size, which resizes the existing sections, the header row among
    // them.
    if (header->count() > 0)
        header->resizeSection(0, originalRowHeight_);
}

void CellThumbnailsWindow::startRun() {
    // A second run would overwrite the table and settings that the results of the first still
    // need.
    if (downloads_.running())
        return;
    // The list and smallImageRows_ are emptied together, because a line number in one is an index
    // into the other.
    smallImages_->clear();
    smallImageRows_.clear();
    app::Workspace& workspace = mainWindow_.workspace();
    const int slot = workspace.activeIndex();
    if (!workspace.isAlive(slot))
        return;
    // The settings and the slot are fixed for the whole run. The user may edit the fields or
    // change tabs while images arrive, and late results must still match the plan.
    runSettings_ = settings();
    runSlot_ = slot;
    setRowHeights(slot, runSettings_.height);
    std::vector<ThumbnailRequest> requests = planCellThumbnails(workspace.sheet(slot).grid(), runSettings_);
    // With nothing to download the run stops here: the button stays enabled and runFinished is not
    // emitted.
    if (requests.empty())
        return;
    requests_.clear();
    // The table and the total are filled in before the vector is moved away below, and before the
    // first result can look up its id.
    for (const ThumbnailRequest& r : requests)
        requests_.insert(r.id, r);
    progress_->setText(QStringLiteral("0/") + QString::number(requests.size()));
    mainWindow_.cellPictures().setDrawing(true);
    start_->setEnabled(false);
    downloads_.start(std::move(requests));
}

// The progress text counts failed downloads too, since it is updated before the image is tested;
// after the third of twelve results it can read "3/12" with fewer pictures drawn.
void CellThumbnailsWindow::imageArrived(quint64 id, const QImage& image) {
    progress_->setText(QString::number(downloads_.done()) + u'/' + QString::number(downloads_.requested()));
    const auto it = requests_.constFind(id);
    if (it == requests_.constEnd() || image.isNull())
        return;
    // Copied because erasing the entry would leave the iterator pointing at nothing.
    const ThumbnailRequest request = *it;
    requests_.erase(it); // each request is drawn once
    // The tab may have been closed during the download.
    if (!mainWindow_.workspace().isAlive(runSlot_))
        return;
    CellThumbnail thumbnail = makeCellThumbnail(image, runSettings_);
    if (thumbnail.small) {
        smallImages_->addItem(smallImageLine(thumbnail.width, thumbnail.height));
        smallImageRows_.append(request.row);
    }
    mainWindow_.cellPictures().setPicture(runSlot_, request.col, request.row, std::move(thumbnail.image));
}

// Refuses during a run, while arriving images are still being added to the cells. Drawing is
// turned on again by the next startRun that finds addresses.
void CellThumbnailsWindow::switchDrawingOff() {
    if (downloads_.running()) {
        mainWindow_.notifier().show(kWaitForRunMessage, app::MessageKind::Information,
                                    app::MessageButtons::Ok);
        return;
    }
    mainWindow_.cellPictures().setDrawing(false);
    app::ui::SheetPage* page = mainWindow_.activePage();
    if (page && originalRowHeight_ > 0)
        page->view()->verticalHeader()->setDefaultSectionSize(originalRowHeight_);
}

void CellThumbnailsWindow::showSmallImageRow(int line) {
    // The list reports -1 when it has no current line, as after it is cleared.
    if (line < 0 || line >= smallImageRows_.size())
        return;
    if (app::ui::SheetPage* page = mainWindow_.activePage()) {
        // Keeps the horizontal position by passing the column now at the left edge. A view index
        // of 3 becomes 4; columnAt gives -1 when no column is there, and the lower bound turns
        // that into 1.
        const int left = std::max(1, page->view()->columnAt(0) + 1);
        page->view()->scrollToGridPosition(smallImageRows_.at(line), left);
    }
}

void CellThumbnailsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A child of the main window, which therefore deletes it. The launcher is only given a callback
// here; no window is built until it is used.
CellThumbnailsTool::CellThumbnailsTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    window.launchers().connectTool(app::ui::ToolWindow::HttpImagesDrawing, [this] { showWindow(); });
}

void CellThumbnailsTool::showWindow() {
    if (!window_) {
        // The main window is the parent and owns the window. Creating and adopting happen together
        // once, and later calls just show the same window with its fields and list as they were.
        window_ = new CellThumbnailsWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
    }
    app::ui::showToolWindow(*window_);
}

} // namespace gridora::web::ui
