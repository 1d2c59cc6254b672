/*
 * Lists the pictures named in one column of the active sheet, with thumbnails, and keeps that list
 * and the table's current cell in step. LoadItemsToLB1() rebuilds the list from the sheet; the
 * delegate then reads thumbnails while painting, so rows are read as they come into view. A click
 * in the list selects the cell, and a cell change selects the list item, with selectingCell_
 * stopping the echo. Scrolling suspends thumbnail reading until a timer finds the list at rest.
 * ImageViewerTool creates the window on demand and keeps the settings until it exists.
 */
#include "web/ui/image_viewer_window.h"

#include "app/cell_links.h"
#include "app/executable_folder.h"
#include "app/file_text_io.h"
#include "app/ui/cell_hooks.h"
#include "app/ui/grid_view.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "project/program_session.h"
#include "web/image_renaming.h"

#include <QAbstractListModel>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace gridora::web::ui {

namespace {
// Also the width kept free for the thumbnail: paint() starts the text this far from the left edge,
// plus a gap of 6.
constexpr int kItemHeight = 100;
const QColor kMediumGrey(160, 160, 164);
} // namespace

class ImageViewerModel final : public QAbstractListModel {
public:
    // Keeps a reference to the window's list, not a copy, so the list must outlive the model's use
    // and change only inside reset().
    explicit ImageViewerModel(const ImageViewerList& list, QObject* parent)
        : QAbstractListModel(parent), list_(list) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat list: an item has no children, so any valid parent gets 0 rows.
        return parent.isValid() ? 0 : list_.size();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.isValid() && index.row() < list_.size())
            return list_.item(index.row()).path;
        return {};
    }
    // Runs the change between the begin and end of a model reset, so the view drops its old
    // indexes and asks for the row count again. Changing the list outside this call would leave
    // the view with stale rows.
    void reset(const std::function<void()>& change) {
        beginResetModel();
        change();
        endResetModel();
    }

private:
    const ImageViewerList& list_;
};

// Draws one item: its name, extension, thumbnail and status; reads the thumbnail when the list is still.
class ImageViewerDelegate final : public QStyledItemDelegate {
public:
    ImageViewerDelegate(ImageViewerWindow& window) : QStyledItemDelegate(&window), window_(window) {}

    // The height is the same for each row, which setUniformItemSizes(true) on the view relies on.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int i = index.row();
        // Guards against an index that no longer fits the list.
        if (i < 0 || i >= window_.list_.size())
            return;
        const QRect r = option.rect;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
        const QString path = window_.list_.item(i).path;
        // Without a slash lastIndexOf() gives -1 and mid(0) keeps the whole text; "a/b/pic.jpg"
        // gives "pic.jpg".
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        const QString ext = path.mid(path.lastIndexOf(u'.') + 1);
        // For a row starting at x = 0 the text begins at 106. The lines sit at fixed offsets: name
        // at 0, status at 30, extension at 48.
        const int textLeft = r.left() + kItemHeight + 6;
        QFont font = painter->font();
        font.setPixelSize(18);
        painter->setFont(font);
        painter->setPen(selected ? QColor(192, 220, 192) : QColor(0, 128, 0));
        painter->drawText(QRect(textLeft, r.top(), r.right() - textLeft, 26), Qt::AlignLeft | Qt::AlignTop,
                          name);
        font.setPixelSize(12);
        painter->setFont(font);
        painter->setPen(selected ? QColor(Qt::white) : kMediumGrey);
        painter->drawText(QRect(textLeft, r.top() + 48, r.right() - textLeft, 20),
                          Qt::AlignLeft | Qt::AlignTop, ext);
        // Drawn first so that a thumbnail covers it; it stays visible while the record has not
        // been read.
        if (!window_.placeholder_.isNull())
            painter->drawImage(r.topLeft(), window_.placeholder_);

        // A pointer, because readRecord() returns the record to go on with. During scrolling an
        // unread record is left unread, which keeps painting quick; the repaint after the scroll
        // comes back here and reads it.
        const ImageViewerRecord* record = &window_.list_.record(i);
        if (record->state != ImageViewerRecord::State::Read && !window_.scrolling_)
            record = &window_.list_.readRecord(i);
        if (record->state == ImageViewerRecord::State::Read)
            painter->drawImage(r.left() + record->placement.x() + 3, r.top() + record->placement.y() + 3,
                               record->thumbnail);
        // The status is drawn after the reading step, so it tells the outcome of a read made in
        // this same call.
        painter->setPen(selected ? QColor(Qt::white) : QColor(Qt::black));
        painter->drawText(QRect(textLeft, r.top() + 30, r.right() - textLeft, 18),
                          Qt::AlignLeft | Qt::AlignTop, imageViewerStatusText(*record));
        painter->restore();
    }

private:
    ImageViewerWindow& window_;
};

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(60);
}

// Takes the image by value so that a caller can move it in. update() only schedules the painting.
void PictureBox::setPicture(QImage image) {
    picture_ = std::move(image);
    update();
}

// Worked out from the current widget size at each call, so a resize needs no bookkeeping. A null
// picture gives an empty rectangle and its zero sizes never reach fitPictureRect().
QRect PictureBox::pictureRect() const {
    return picture_.isNull() ? QRect()
                             : fitPictureRect(picture_.width(), picture_.height(), width(), height());
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The grey covers the whole widget first, which wipes the former picture and fills the margins
    // beside a fitted one.
    painter.fillRect(rect(), kMediumGrey);
    if (!picture_.isNull())
        painter.drawImage(pictureRect(), picture_);
}

ImageViewerWindow::ImageViewerWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("CSV Image Viewer"));
    openUrl = [this](const QUrl& url) { return mainWindow_.openInDesktop(url); };
    // If the bitmap cannot be loaded, placeholder_ stays null and the delegate skips it.
    placeholder_.load(app::executableFolder() + QStringLiteral("/bitmaps/bitmap.bmp"));

    column_ = new QSpinBox;
    column_->setRange(1, kImageViewerColumnMax);
    column_->setValue(3);
    column_->setToolTip(QStringLiteral("Укажите номер столбца с картинками"));
    auto* reload = new QToolButton;
    reload->setText(QStringLiteral("F3"));
    reload->setToolTip(
        QStringLiteral("Получить/Обновить список картинок из указанного столбца таблицы (F3)"));
    separator_ = new QLineEdit;
    separator_->setMaximumWidth(60);
    separator_->setToolTip(QStringLiteral("Укажите, каким символом разделены картинки в ячейке"));
    onlyFileNames_ = new QToolButton;
    onlyFileNames_->setText(QStringLiteral("/"));
    onlyFileNames_->setCheckable(true);
    onlyFileNames_->setToolTip(QStringLiteral(
        "Обрезать начальные части путей картинок при взятии данных из ячеек CSV (брать из ячеек "
        "только имена файлов изображений, без имен папок)"));
    stayOnTop_ = new QToolButton;
    stayOnTop_->setText(QStringLiteral("▲"));
    stayOnTop_->setCheckable(true);
    // Checked before its toggled signal is connected, so the handler does not run here; the window
    // flag is set directly further down.
    stayOnTop_->setChecked(true);
    stayOnTop_->setToolTip(QStringLiteral("Отображать CSV Image Viewer поверх всех других окон программы"));
    folder_ = new QLineEdit(QDir::toNativeSeparators(defaultImagesFolder()));
    folder_->setToolTip(QStringLiteral("Путь к папке с картинками"));
    auto* chooseFolderButton = new QPushButton(QStringLiteral("..."));
    chooseFolderButton->setToolTip(QStringLiteral("Указать путь к папке с картинками"));
    chooseFolderButton->setMaximumWidth(30);
    auto* help = new QLabel(QStringLiteral("<a href=\"#\">?</a>"));
    help->setToolTip(QStringLiteral("Справка"));

    listView_ = new QListView;
    model_ = new ImageViewerModel(list_, this);
    listView_->setModel(model_);
    listView_->setItemDelegate(new ImageViewerDelegate(*this));
    listView_->setUniformItemSizes(true);
    listView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listView_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* openAction = new QAction(QStringLiteral("Открыть картинку (двойной клик)"), this);
    openAction->setObjectName(QStringLiteral("N1"));
    picture_ = new PictureBox;
    statusBar_ = new QStatusBar;
    statusBar_->setSizeGripEnabled(false);

    auto* tools = new QHBoxLayout;
    tools->addWidget(column_);
    tools->addWidget(reload);
    tools->addWidget(separator_);
    tools->addWidget(onlyFileNames_);
    tools->addWidget(stayOnTop_);
    tools->addWidget(help);
    tools->addStretch(1);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(chooseFolderButton);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(listView_);
    splitter->addWidget(picture_);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(tools);
    layout->addLayout(folderRow);
    layout->addWidget(splitter, 1);
    layout->addWidget(statusBar_);
    resize(420, 700);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // The list counts as still at the second tick in a row without scrolling, which is 2 x 187 =
    // 374 ms after the last movement.
    scrollTimer_.setInterval(187);
    connect(&scrollTimer_, &QTimer::timeout, this, &ImageViewerWindow::scrollTimerTick);
    connect(listView_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ImageViewerWindow::scrolled);
    connect(reload, &QToolButton::clicked, this, &ImageViewerWindow::LoadItemsToLB1);
    connect(chooseFolderButton, &QPushButton::clicked, this, &ImageViewerWindow::chooseFolder);
    connect(help, &QLabel::linkActivated, this,
            [this] { mainWindow_.openHelpPage(app::ui::help::kImageViewer); });
    // Only a change made while the window is visible, and not by setSettings() or
    // setColumnFromCell(), counts as the user's choice.
    connect(column_, &QSpinBox::valueChanged, this, [this] {
        if (!settingColumn_ && isVisible())
            columnChosenByUser_ = true;
    });
    connect(stayOnTop_, &QToolButton::toggled, this, [this](bool on) {
        // A hidden window must not go on, as the show() below would bring it up.
        if (!isVisible())
            return;
        // Changing a window flag makes Qt hide the window, hence the show() that follows.
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        show();
    });
    connect(listView_, &QListView::clicked, this,
            [this](const QModelIndex& index) { itemClicked(index.row()); });
    connect(listView_, &QListView::doubleClicked, this, &ImageViewerWindow::openSelectedItem);
    connect(openAction, &QAction::triggered, this, &ImageViewerWindow::openSelectedItem);
    connect(listView_, &QListView::customContextMenuRequested, this, [this, openAction](const QPoint& at) {
        // The menu lives only for this call. The action belongs to the window, since addAction()
        // does not take ownership, and so survives for the next menu.
        QMenu menu;
        menu.addAction(openAction);
        // The position arrives in viewport coordinates, so the viewport has to map it.
        menu.exec(listView_->viewport()->mapToGlobal(at));
    });
    // Follows the table, but only for the active tab and not while itemClicked() is itself moving
    // the cell.
    connect(&mainWindow_, &app::ui::MainWindow::currentCellChanged, this, [this](int slot, int col, int row) {
        if (!selectingCell_ && slot == mainWindow_.workspace().activeIndex())
            SelectF37LB1Item(col, row);
    });
}

ImageViewerWindow::~ImageViewerWindow() = default;

ImageViewerSettings ImageViewerWindow::settings() const {
    ImageViewerSettings s;
    s.column = column_->value();
    s.separator = separator_->text();
    s.onlyFileNames = onlyFileNames_->isChecked();
    s.stayOnTop = stayOnTop_->isChecked();
    s.folder = folder_->text();
    return s;
}

void ImageViewerWindow::setSettings(const ImageViewerSettings& s) {
    // The flag keeps the spin box's change handler from taking a stored column for the user's
    // choice.
    settingColumn_ = true;
    column_->setValue(s.column);
    settingColumn_ = false;
    separator_->setText(s.separator);
    onlyFileNames_->setChecked(s.onlyFileNames);
    stayOnTop_->setChecked(s.stayOnTop);
    folder_->setText(s.folder.isEmpty() ? QDir::toNativeSeparators(defaultImagesFolder()) : s.folder);
}

// Proposes the column of the current cell. It is ignored once the user has picked a column, and
// for values below 1, such as the 0 the launcher passes when no page is open.
void ImageViewerWindow::setColumnFromCell(int column) {
    if (columnChosenByUser_ || column < 1)
        return;
    settingColumn_ = true;
    column_->setValue(column);
    settingColumn_ = false;
}

void ImageViewerWindow::LoadItemsToLB1() {
    // A call that arrives while a load is running is dropped, not queued.
    if (loading_)
        return;
    loading_ = true;
    const app::Sheet* sheet = mainWindow_.workspace().activeSheet();
    app::ui::SheetPage* page = mainWindow_.activePage();
    if (page)
        page->disableeditcelltext();
    // The reset below discards the view's position and current item, so both are noted first. Row
    // -1 means there was none.
    const int top = listView_->indexAt(QPoint(1, 1)).row();
    const int selected = listView_->currentIndex().row();
    const ImageViewerSettings s = settings();
    // Without an active sheet the list is loaded empty. The folders are looked up for each row,
    // from the sheet's path and grid.
    std::vector<ImageViewerItem> items =
        sheet ? imageViewerItems(sheet->grid(), s,
                                 [&](int row) {
                                     return mainWindow_.localReferences().foldersFor(sheet->path(),
                                                                                     &sheet->grid(), row);
                                 })
              : std::vector<ImageViewerItem>{};
    // The column goes in with the items: later calls compare with list_.column() and not with the
    // spin box, which may have changed since the load.
    model_->reset([&] { list_.load(std::move(items), s.column); });
    // Restored by position, not by path, and only if the new list is long enough: with item 7
    // current and 5 items left, nothing is selected.
    if (selected > 0 && selected < list_.size()) {
        listView_->setCurrentIndex(model_->index(selected));
        DrawPictureOnCanvas(list_.item(selected).path);
    }
    if (top > 0 && top < list_.size())
        listView_->scrollTo(model_->index(top), QAbstractItemView::PositionAtTop);
    if (page)
        page->enableeditcelltext();
    loading_ = false;
}

// Selects the first picture of a table row. Cells outside the loaded column are ignored, and a row
// without pictures clears the selection.
void ImageViewerWindow::SelectF37LB1Item(int col, int row) {
    if (!isVisible() || col != list_.column())
        return;
    const int index = list_.firstItemOfRow(row);
    if (index < 0) {
        listView_->clearSelection();
        return;
    }
    // Setting the current index does not emit clicked, so itemClicked() is not run and the table's
    // selection stays as it is.
    listView_->selectionModel()->setCurrentIndex(model_->index(index), QItemSelectionModel::ClearAndSelect);
    listView_->scrollTo(model_->index(index));
    DrawPictureOnCanvas(list_.item(index).path);
}

void ImageViewerWindow::DrawPictureOnCanvas(const QString& file) {
    QImage image = readPictureFile(file);
    // An unreadable file clears the canvas and the status line, so the former picture does not
    // stand for this one.
    if (image.isNull()) {
        FillPictureCanvas();
        return;
    }
    // Gives for example "C:\pics\a.jpg (800x600)" on Windows. The sizes are read here because the
    // image is moved away at the end.
    const QString text = QDir::toNativeSeparators(file) + QStringLiteral(" (") +
                         QString::number(image.width()) + u'x' + QString::number(image.height()) + u')';
    statusBar_->showMessage(text);
    statusBar_->setToolTip(text);
    picture_->setPicture(std::move(image));
}

void ImageViewerWindow::FillPictureCanvas() {
    statusBar_->clearMessage();
    statusBar_->setToolTip({});
    picture_->clearPicture();
}

QString ImageViewerWindow::statusText() const {
    return statusBar_->currentMessage();
}

void ImageViewerWindow::itemClicked(int index) {
    // Cleared first, so that an index outside the list leaves an empty canvas.
    FillPictureCanvas();
    if (index < 0 || index >= list_.size())
        return;
    const ImageViewerItem& item = list_.item(index);
    if (app::ui::SheetPage* page = mainWindow_.activePage()) {
        // The cell selection is ours: the viewer does not answer its own selection.
        selectingCell_ = true;
        page->view()->selectGridCell(list_.column(), item.row);
        // Grid numbers count from 1 and model indexes from 0: row 5 in column 3 is index(4, 2).
        page->view()->scrollTo(page->view()->model()->index(item.row - 1, list_.column() - 1));
        selectingCell_ = false;
        DrawPictureOnCanvas(item.path);
        listView_->viewport()->update();
        page->loadeditcelltext();
    } else {
        DrawPictureOnCanvas(item.path);
    }
}

void ImageViewerWindow::openSelectedItem() {
    const int index = listView_->currentIndex().row();
    // With no current item the row is -1 and nothing is opened.
    if (index >= 0 && index < list_.size())
        openUrl(QUrl::fromLocalFile(list_.item(index).path));
}

// Runs at each scroll bar change. Restarting the timer and zeroing the count pushes the end of the
// pause back for as long as the movement goes on.
void ImageViewerWindow::scrolled() {
    scrolling_ = true;
    scrollTicks_ = 0;
    scrollTimer_.start();
}

void ImageViewerWindow::scrollTimerTick() {
    // Thumbnails are read again once the list has been still for a whole timer period.
    if (++scrollTicks_ < 2)
        return;
    scrolling_ = false;
    scrollTimer_.stop();
    // Repaints the visible rows, and this is what makes the delegate read the thumbnails it
    // skipped.
    listView_->viewport()->update();
}

void ImageViewerWindow::chooseFolder() {
    const QString folder = prepareImagesFolder(folder_->text());
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Select a directory"), folder);
    // Only the field changes; the list keeps its items until the next LoadItemsToLB1(). Cancelling
    // returns an empty string and keeps the old folder.
    if (!chosen.isEmpty())
        folder_->setText(QDir::toNativeSeparators(chosen + u'/'));
}

void ImageViewerWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F3) {
        LoadItemsToLB1();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ImageViewerWindow::showEvent(QShowEvent* event) {
    // Placed at the right edge of the main window's screen on the first show only, so a later
    // position is kept. On a 1920x1040 area at (0, 0) with a width of 420, x is 1919 - 14 - 420 =
    // 1485 and the height 1026; the height is never set below 200.
    if (!placed_) {
        placed_ = true;
        if (QScreen* screen = mainWindow_.screen()) {
            const QRect area = screen->availableGeometry();
            setGeometry(area.right() - 14 - width(), area.top(), width(), std::max(200, area.height() - 14));
        }
    }
    // Done at each show, including the one that follows a change of the on-top button.
    list_.resetRecords();
    QWidget::showEvent(event);
}

ImageViewerTool::ImageViewerTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    // Both ways in, the launcher and F3 in a cell, end in showAndReload(); they differ only in
    // where the column comes from.
    window.launchers().connectTool(app::ui::ToolWindow::ImageViewer, [this] {
        const app::ui::SheetPage* page = mainWindow_.activePage();
        showAndReload(page ? page->view()->currentGridColumn() : 0);
    });
    window.cellHooks().setHandler(app::ui::CellHooks::Key::F3,
                                  [this](int, int col, int) { showAndReload(col); });
    auto& options = window.session().optionItems();
    // The option items work before the window exists, as settings() and setSettings() fall back on
    // settings_. Each setter changes one field of a full copy, so the other settings survive.
    options.add(project::SettingItem::text(
        QStringLiteral("F37_E1"), [this] { return settings().separator; },
        [this](const QString& v) {
            ImageViewerSettings s = settings();
            s.separator = v;
            setSettings(s);
        }));
    options.add(project::SettingItem::text(
        QStringLiteral("F37_E22"), [this] { return settings().folder; },
        [this](const QString& v) {
            ImageViewerSettings s = settings();
            s.folder = v;
            setSettings(s);
        }));
}

// An existing window is the authority, because edits in its controls are not written back to
// settings_.
ImageViewerSettings ImageViewerTool::settings() const {
    return window_ ? window_->settings() : settings_;
}

void ImageViewerTool::setSettings(const ImageViewerSettings& settings) {
    // Stored even without a window, so that showWindow() can hand the values to the window it
    // creates.
    settings_ = settings;
    if (window_)
        window_->setSettings(settings);
}

void ImageViewerTool::showWindow() {
    if (!window_) {
        window_ = new ImageViewerWindow(mainWindow_, &mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        window_->setSettings(settings_);
    }
    app::ui::showToolWindow(*window_);
}

void ImageViewerTool::showAndReload(int currentColumn) {
    // Comes first because it creates window_, which the next two lines use. The column must be set
    // before the load, which reads it from the spin box.
    showWindow();
    window_->setColumnFromCell(currentColumn);
    window_->LoadItemsToLB1();
}

} // namespace gridora::web::ui
