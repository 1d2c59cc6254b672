/*
 * Runs the image picker: a browser window loads image searches, the page answers a probe through
 * an alert, and the picker object works on that answer. Edits in the controls go through
 * applySettings() to the picker, while setSettings() fills the controls and then hands the picker
 * the whole set, with updating_ keeping the two directions apart. The picker reports back through
 * signals to the status lines and the floating preview. ImagePickerTool ties this to the main
 * window's keys, cell selection and options, creates the window when it is first needed and holds
 * the settings until then.
 */
#include "web/ui/image_picker_window.h"

#include "app/cell_links.h"
#include "app/ui/cell_hooks.h"
#include "app/ui/grid_view.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "project/program_session.h"
#include "project/settings_registry.h"
#include "web/ui/browser_view.h"
#include "web/ui/image_viewer_window.h"
#include "web/ui/web_windows_loader.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace gridora::web::ui {

using project::SettingItem;

namespace {

constexpr int kPickerHeight = 600;
constexpr int kColumnMax = std::numeric_limits<int>::max();

// The box has no parent yet; the layout that takes it in gives it one. The range is set before the
// value, since a value outside the current range would be clipped.
QSpinBox* spinBox(int min, int max, int value, const QString& hint, int step = 1) {
    auto* box = new QSpinBox;
    box->setRange(min, max);
    box->setValue(value);
    box->setSingleStep(step);
    box->setToolTip(hint);
    return box;
}

QToolButton* toggle(const QString& text, const QString& hint) {
    auto* button = new QToolButton;
    button->setText(text);
    button->setCheckable(true);
    button->setToolTip(hint);
    return button;
}

void setStatusColour(QLabel& label, bool error) {
    label.setStyleSheet(error ? QStringLiteral("color: red; font-weight: bold;")
                              : QStringLiteral("color: green; font-weight: bold;"));
}

} // namespace

ImagePreviewWindow::ImagePreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), picture_(new PictureBox),
      status_(new app::ui::ElidedLabel) {
    setWindowTitle(QStringLiteral("AnImagePreView"));
    picture_->setToolTip(QStringLiteral("Развернуть/Свернуть изображение (клик)"));
    // The picture box's mouse events pass through eventFilter() first, which is how a click on the
    // picture resizes this window.
    picture_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture_, 1);
    layout->addWidget(status_);
    resize(400, 400);
    auto* esc = new QAction(this);
    esc->setShortcut(Qt::Key_Escape);
    connect(esc, &QAction::triggered, this, &QWidget::close);
    // A shortcut works only once its action belongs to a widget, so being a child object of the
    // window is not enough.
    addAction(esc);
    auto* f1 = new QAction(this);
    f1->setShortcut(Qt::Key_F1);
    connect(f1, &QAction::triggered, this, &ImagePreviewWindow::pickRequested);
    addAction(f1);
}

// Clears the caption, tooltip and picture before anything else, so a null image leaves an empty
// box and not the previous picture. An 800 by 600 image gives the caption "800x600 (path)", with
// the path in the platform's own separators. A hidden preview is shown even for a null image; a
// visible one is left where it is.
void ImagePreviewWindow::showPicture(const QImage& image, const QString& path) {
    status_->setText({});
    picture_->setToolTip({});
    picture_->clearPicture();
    if (!image.isNull()) {
        const QString text = QString::number(image.width()) + u'x' + QString::number(image.height()) +
                             QStringLiteral(" (") + QDir::toNativeSeparators(path) + u')';
        status_->setText(text);
        picture_->setToolTip(text);
        picture_->setPicture(image);
    }
    if (!isVisible())
        app::ui::showToolWindow(*this);
}

QString ImagePreviewWindow::statusText() const {
    return status_->text();
}

// Switches between the screen's available area and the bounds held just before enlarging.
// normalBounds_ is written only on the way up, so shrinking returns to the place and size the user
// last had.
void ImagePreviewWindow::toggleEnlarged() {
    if (!enlarged_) {
        normalBounds_ = geometry();
        if (QScreen* s = screen())
            setGeometry(s->availableGeometry());
    } else {
        setGeometry(normalBounds_);
    }
    enlarged_ = !enlarged_;
    picture_->update();
}

// Places the window in the top right corner at the first show only, so a later show keeps the
// position the user gave it. With an available area from 0 to 1919 and a width of 400, x becomes
// 1919 - 400 = 1519.
void ImagePreviewWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            move(area.right() - width(), area.top());
        }
    }
    QWidget::showEvent(event);
}

bool ImagePreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested before the cast, so only a mouse release is read as a QMouseEvent.
    // The result comes from the base class and not from the click, so the picture box still
    // receives the release itself.
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        toggleEnlarged();
    return QWidget::eventFilter(watched, event);
}

// The picker is built on *browser_, so browser_ has to be declared before picker_ in the class:
// members are initialised in declaration order, whatever the order written here. The controls get
// their first values before their signals are connected, and setSettings() at the end brings
// controls and picker to the same state.
ImagePickerWindow::ImagePickerWindow(app::ui::MainWindow& mainWindow, const QString& storageFolder,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow), browser_(&createBrowserView(storageFolder, this)),
      picker_(new ImagePicker(*browser_, mainWindow.workspace(), this)),
      preview_(new ImagePreviewWindow(this)) {
    setWindowTitle(QStringLiteral("ZevudEdezove"));
    google_ = new QRadioButton(QStringLiteral("G"));
    google_->setToolTip(QStringLiteral("Использовать Google Images"));
    google_->setChecked(true);
    yandex_ = new QRadioButton(QStringLiteral("Y"));
    yandex_->setToolTip(QStringLiteral("Использовать Яндекс Картинки"));
    searchColumn_ =
        spinBox(0, kColumnMax, 0,
                QStringLiteral("Здесь можно указать номер столбца с поисковыми фразами (если 0, то "
                               "можно клюкать по любым ячейкам таблицы)"));
    targetColumn_ =
        spinBox(0, kColumnMax, 3, QStringLiteral("Номер столбца таблицы, куда вставлять картинки"));
    namesColumn_ =
        spinBox(0, kColumnMax, 0,
                QStringLiteral("Из какого столбца брать наименования для картинок при скачивании их на "
                               "диск (0 - отключено)"));
    folder_ = new QLineEdit;
    folder_->setToolTip(QStringLiteral("Папка для сохранения картинок"));
    nextRow_ =
        toggle(QStringLiteral("↓"),
               QStringLiteral("Автоматически выбирать следующую строку таблицы после получения картинки"));
    append_ = toggle(QStringLiteral("+"), QStringLiteral("Включить дозапись картинок в ячейки"));
    save_ = toggle(QStringLiteral("S"), QStringLiteral("Сохранять картинки на диск"));
    auto* help = new QPushButton(QStringLiteral("?"));
    help->setToolTip(QStringLiteral("Справка по инструменту загрузки картинок"));
    auto* browse = new QPushButton(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Указать путь сохранения картинок"));
    auto* filters = new QPushButton(QStringLiteral("F"));
    filters->setToolTip(QStringLiteral("Настроить фильтрацию картинок"));
    for (QPushButton* b : {help, browse, filters})
        b->setMaximumWidth(32);

    filterPanel_ = new QWidget;
    filtersOn_ = new QCheckBox(QStringLiteral("Активировать фильтры"));
    minWidth_ = spinBox(kImageFilterMin, kImageFilterMax, 800, QStringLiteral("Минимальная ширина"), 100);
    minHeight_ = spinBox(kImageFilterMin, kImageFilterMax, 600, QStringLiteral("Минимальная высота"), 100);
    auto* filterRow = new QHBoxLayout(filterPanel_);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->addWidget(filtersOn_);
    filterRow->addWidget(minWidth_);
    filterRow->addWidget(minHeight_);
    filterRow->addStretch(1);
    filterPanel_->hide();

    // Both lines name addresses and files of any length: cut short, they never widen the window.
    status_ = new app::ui::ElidedLabel(kPickerStartMessage);
    setStatusColour(*status_, false);
    download_ = new app::ui::ElidedLabel(QStringLiteral("Статус скачивания"));

    auto* top = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{google_, yandex_, searchColumn_, targetColumn_, namesColumn_,
                                         folder_, browse, nextRow_, append_, save_, filters, help})
        top->addWidget(w);
    top->setStretchFactor(folder_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(filterPanel_);
    layout->addWidget(status_);
    layout->addWidget(download_);
    layout->addWidget(browser_->widget(), 1);

    connect(picker_, &ImagePicker::statusChanged, this,
            [this](const QString& status, bool error, const QString& download) {
                status_->setText(status);
                setStatusColour(*status_, error);
                // An error that brings no download text leaves the last download line standing. An
                // empty text without an error clears it.
                if (!download.isEmpty() || !error)
                    download_->setText(download);
            });
    connect(picker_, &ImagePicker::previewImage, preview_, &ImagePreviewWindow::showPicture);
    connect(picker_, &ImagePicker::captionChanged, this, &QWidget::setWindowTitle);
    connect(preview_, &ImagePreviewWindow::pickRequested, this, [this] {
        // A request from the preview counts only while the picker window itself is shown.
        if (isVisible())
            picker_->GETDOMElementDATA();
    });
    // The probe answers through an alert; no dialog shows for it.
    PageBrowser::Events events;
    events.alert = [this](const QString& text, const AlertSource&) {
        // Only texts with this prefix are taken as answers to the probe. For others the handler
        // returns false, so a page's ordinary alerts do not reach the picker.
        if (!text.startsWith(QLatin1String("[WM][")))
            return false;
        // Handled after the alert returns, so that the page is not held while a picture downloads.
        QMetaObject::invokeMethod(
            this, [this, text] { picker_->PROceedJSMessageWMDATA(text); }, Qt::QueuedConnection);
        return true;
    };
    browser_->setEvents(std::move(events));

    // The picker learns of the active tab only through this callback; -1 stands for no tab.
    picker_->activeSlot = [this] {
        const app::ui::SheetPage* page = mainWindow_.activePage();
        return page ? page->slot() : -1;
    };
    picker_->selectCell = [this](int col, int row) {
        app::ui::SheetPage* page = mainWindow_.activePage();
        if (!page)
            return;
        // The old value is put back instead of false, so a call made inside another guarded
        // stretch does not lift that guard early.
        const bool wasUpdating = updating_;
        updating_ = true; // the selection's own hook must not load the search a second time
        page->view()->selectGridCell(col, row);
        // Scrolls to the row above the selected one to keep it in sight: row 10 scrolls to 9,
        // while row 1 stays at 1. The column is read after the selection has moved, so it is the
        // new one.
        page->view()->scrollToGridPosition(std::max(1, row - 1), page->view()->currentGridColumn());
        page->loadeditcelltext();
        updating_ = wasUpdating;
    };

    // The two radio buttons exclude each other, so a change of engine toggles both and
    // applySettings() runs twice with the same outcome.
    for (QWidget* w : std::initializer_list<QWidget*>{google_, yandex_})
        connect(static_cast<QRadioButton*>(w), &QRadioButton::toggled, this, [this] { applySettings(); });
    for (QSpinBox* s : {targetColumn_, namesColumn_, minWidth_, minHeight_})
        connect(s, &QSpinBox::valueChanged, this, [this] { applySettings(); });
    connect(searchColumn_, &QSpinBox::valueChanged, this, [this](int v) {
        // Only a change made while the window is shown counts as the user's own. Values filled in
        // by setSettings() arrive with updating_ set, which skips this call and makes
        // applySettings() return at once.
        if (!updating_ && isVisible())
            picker_->setSearchColumnByUser(v);
        applySettings();
    });
    for (QToolButton* t : {nextRow_, append_, save_})
        connect(t, &QToolButton::toggled, this, [this] { applySettings(); });
    connect(filtersOn_, &QCheckBox::toggled, this, [this] { applySettings(); });
    // Fires at each keystroke, so the picker also gets half-typed paths; nothing in this handler
    // creates a folder.
    connect(folder_, &QLineEdit::textChanged, this, [this] { applySettings(); });
    connect(help, &QPushButton::clicked, this, &ImagePickerWindow::helpRequested);
    connect(browse, &QPushButton::clicked, this, &ImagePickerWindow::chooseFolder);
    connect(filters, &QPushButton::clicked, this,
            [this] { filterPanel_->setVisible(!filterPanel_->isVisible()); });

    // Each key becomes an action owned by the window. The window context lets it work whichever
    // control in the window has the focus.
    auto addKey = [this](Qt::Key key, auto run) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, run);
        addAction(action);
    };
    addKey(Qt::Key_F1, [this] {
        // The message goes up before the probe starts, because the answer comes later through the
        // alert handler above.
        status_->setText(kPickerProbingMessage);
        picker_->GETDOMElementDATA();
    });
    addKey(Qt::Key_F2, [this] { picker_->SelectNextRowForF28(currentGridColumn()); });
    // The window does not open the viewer itself; ImagePickerTool answers this signal with the
    // main window's own F3 action.
    addKey(Qt::Key_F3, [this] { emit viewerRequested(); });
    addKey(Qt::Key_Escape, [this] { close(); });
    // Replaces the starting values given to the controls above with the defaults of
    // ImagePickerSettings, in the controls and the picker alike.
    setSettings(ImagePickerSettings{});
}

// Gives 0 when no tab is active, so F2 then passes column 0 to the picker.
int ImagePickerWindow::currentGridColumn() const {
    const app::ui::SheetPage* page = mainWindow_.activePage();
    return page ? page->view()->currentGridColumn() : 0;
}

// Read from the picker and not from the controls: the picker holds the full set, and
// applySettings() keeps it up to date after each edit.
ImagePickerSettings ImagePickerWindow::settings() const {
    return picker_->settings();
}

void ImagePickerWindow::setSettings(const ImagePickerSettings& s) {
    // Each setter below can emit a change signal. Without the guard the first one would run
    // applySettings() and send the picker a mix of new values and controls not yet filled.
    updating_ = true;
    (s.engine == app::ImageSearchEngine::Yandex ? yandex_ : google_)->setChecked(true);
    searchColumn_->setValue(s.searchColumn);
    targetColumn_->setValue(s.targetColumn);
    namesColumn_->setValue(s.namesColumn);
    folder_->setText(QDir::toNativeSeparators(s.folder));
    nextRow_->setChecked(s.nextRowAfterPick);
    append_->setChecked(s.appendToCell);
    save_->setChecked(s.saveToDisk);
    filtersOn_->setChecked(s.filtersOn);
    minWidth_->setValue(s.minWidth);
    minHeight_->setValue(s.minHeight);
    updating_ = false;
    // Handed over once, after the guard is down, as the caller's own set and not as values read
    // back from the controls.
    picker_->setSettings(s);
}

void ImagePickerWindow::applySettings() {
    if (updating_)
        return;
    // Starts from the picker's present settings, so a field with no control here keeps its value.
    ImagePickerSettings s = picker_->settings();
    s.engine = yandex_->isChecked() ? app::ImageSearchEngine::Yandex : app::ImageSearchEngine::Google;
    s.searchColumn = searchColumn_->value();
    s.targetColumn = targetColumn_->value();
    s.namesColumn = namesColumn_->value();
    // The line edit shows the platform's separators, while the settings keep forward slashes: on
    // Windows "C:\pics\" is stored as "C:/pics/".
    s.folder = QDir::fromNativeSeparators(folder_->text());
    s.nextRowAfterPick = nextRow_->isChecked();
    s.appendToCell = append_->isChecked();
    s.saveToDisk = save_->isChecked();
    s.filtersOn = filtersOn_->isChecked();
    s.minWidth = minWidth_->value();
    s.minHeight = minHeight_->value();
    picker_->setSettings(s);
}

QString ImagePickerWindow::statusText() const {
    return status_->text();
}

QString ImagePickerWindow::downloadText() const {
    return download_->text();
}

// Asks for the save folder, starting from the one in the line edit. Cancelling leaves the setting
// alone; a choice goes into the line edit, whose change signal carries it to the picker through
// applySettings().
void ImagePickerWindow::chooseFolder() {
    const QString current = QDir::fromNativeSeparators(folder_->text().trimmed());
    // The typed folder is created first so that the dialog can open in it. It remains on disk even
    // if the user then cancels.
    if (!current.isEmpty())
        QDir().mkpath(current);
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Select a directory"), current);
    if (chosen.isEmpty())
        return;
    QString folder = QDir::toNativeSeparators(chosen);
    // The path is kept with one closing separator. A drive root such as "C:\" already ends with it
    // and gets no second one.
    if (!folder.endsWith(QDir::separator()))
        folder.append(QDir::separator());
    folder_->setText(folder);
}

// At the first show the window becomes a strip along the bottom of the main window's screen; later
// shows keep the user's placing. bottom() is the last row inside the area, hence the + 1: for rows
// 0 to 1039 the top is 1039 - 600 + 1 = 440, and the strip fills 440 to 1039.
void ImagePickerWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = mainWindow_.screen()) {
            const QRect area = s->availableGeometry();
            setGeometry(area.left(), area.bottom() - kPickerHeight + 1, area.width(), kPickerHeight);
        }
    }
    QWidget::showEvent(event);
}

// Registers the tool with the main window while the picker window does not exist yet. The handlers
// below therefore either test window_ or go through settings() and setSettings(), which work
// without it.
ImagePickerTool::ImagePickerTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    window.launchers().connectTool(app::ui::ToolWindow::ImageSearch, [this] { showWindow(); });
    // F1 on the main window: the window shows the search of the current cell, whose column it takes.
    window.cellHooks().setHandler(app::ui::CellHooks::Key::F1, [this](int slot, int col, int row) {
        showWindow();
        // showWindow() can return without a window when the web windows are not available, and the
        // slot must be alive before its sheet is read.
        if (!window_ || !mainWindow_.workspace().isAlive(slot))
            return;
        const QUrl url = app::imageSearchForCurrentCell(window_->picker().state(),
                                                        mainWindow_.workspace().sheet(slot).grid(), col, row);
        // An empty address means there is nothing to search for, and the browser keeps its page.
        if (!url.isEmpty())
            window_->browser().load(url);
    });
    // While the window is shown, a selected cell loads its search.
    connect(&window, &app::ui::MainWindow::currentCellChanged, this, [this](int slot, int col, int row) {
        app::ui::SheetPage* page = mainWindow_.activePage();
        // The signal's slot must be that of the active tab, since the picker works on the active
        // tab. A hidden window loads nothing.
        if (window_ && window_->isVisible() && page && page->slot() == slot)
            window_->picker().cellSelected(col, row);
    });
    // The file names the picker writes into cells are found by the cell opening and the galleries.
    window.localReferences().setToolFolder(QStringLiteral("image picker"), [this] {
        return app::ReferenceFolder{imagePickerFolder(settings()), QString()};
    });
    auto& options = window.session().optionItems();
    // Changes one field and writes the whole set back, so the other settings keep their values.
    // The setters below hold a copy of this lambda because they outlive the constructor.
    auto change = [this](auto edit) {
        ImagePickerSettings s = settings();
        edit(s);
        setSettings(s);
    };
    // The engine is kept as a number: 2 is Yandex and 1 is Google. When read back, a number other
    // than 2 gives Google.
    options.add(SettingItem::choice(
        QStringLiteral("F28_RB1"), 2,
        [this] { return settings().engine == app::ImageSearchEngine::Yandex ? 2 : 1; },
        [change](int v) {
            change([v](ImagePickerSettings& s) {
                s.engine = v == 2 ? app::ImageSearchEngine::Yandex : app::ImageSearchEngine::Google;
            });
        }));
    // These items pass single fields through unchanged. The search column and the filter fields
    // get no item here.
    options.add(SettingItem::integer(
        QStringLiteral("F28_SE3"), [this] { return settings().targetColumn; },
        [change](int v) { change([v](ImagePickerSettings& s) { s.targetColumn = v; }); }));
    options.add(SettingItem::flag(
        QStringLiteral("F28_TB1"), [this] { return settings().nextRowAfterPick; },
        [change](bool v) { change([v](ImagePickerSettings& s) { s.nextRowAfterPick = v; }); }));
    options.add(SettingItem::flag(
        QStringLiteral("F28_TB2"), [this] { return settings().appendToCell; },
        [change](bool v) { change([v](ImagePickerSettings& s) { s.appendToCell = v; }); }));
    options.add(SettingItem::flag(
        QStringLiteral("F28_TB3"), [this] { return settings().saveToDisk; },
        [change](bool v) { change([v](ImagePickerSettings& s) { s.saveToDisk = v; }); }));
    options.add(SettingItem::integer(
        QStringLiteral("F28_SE4"), [this] { return settings().namesColumn; },
        [change](int v) { change([v](ImagePickerSettings& s) { s.namesColumn = v; }); }));
    options.add(SettingItem::text(
        QStringLiteral("F28_E2"), [this] { return settings().folder; },
        [change](const QString& v) { change([v](ImagePickerSettings& s) { s.folder = v; }); }));
}

// Once the window exists its picker holds the current values. Edits made there are not copied to
// settings_, which is read only before that.
ImagePickerSettings ImagePickerTool::settings() const {
    return window_ ? window_->settings() : settings_;
}

// Stores the set even without a window, so options loaded early are waiting when showWindow()
// creates one.
void ImagePickerTool::setSettings(const ImagePickerSettings& settings) {
    settings_ = settings;
    if (window_)
        window_->setSettings(settings);
}

// Creates the window at the first call and reuses it afterwards. If the web windows cannot be made
// ready, window_ stays null and the next call tries again.
void ImagePickerTool::showWindow() {
    if (!window_) {
        if (!ensureWebWindows(mainWindow_.notifier()))
            return;
        // The browser's storage goes to the folder that holds the options file: for
        // "/data/options.ini" that is "/data".
        const QString folder = QFileInfo(mainWindow_.session().optionsFilePath()).absolutePath();
        window_ = new ImagePickerWindow(mainWindow_, folder, &mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        // The constructor has filled in defaults, and settings() already reads from the new
        // window, so the stored set must go in before anything asks for it.
        window_->setSettings(settings_);
        connect(window_, &ImagePickerWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kImagePicker); });
        connect(window_, &ImagePickerWindow::viewerRequested, this, [this] {
            // Triggering the main window's action keeps one path for opening the viewer. If there
            // is no such action, F3 does nothing here.
            if (QAction* f3 = mainWindow_.cellHooks().keyAction(app::ui::CellHooks::Key::F3))
                f3->trigger();
        });
    }
    app::ui::showToolWindow(*window_);
}

} // namespace gridora::web::ui
