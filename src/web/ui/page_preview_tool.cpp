/*
 * Connects the web page preview window to the main window, whose launcher, image command and
 * option links open it through showWindow(), which builds the window on first use and reuses it
 * later. Until the window exists the settings live in settings_; from then on settings() reads
 * them from the window, so edits made there are what the registered project and option items
 * return. The window's show and hide events pass through eventFilter(), which hands over the main
 * window's F2 and F6 and takes them back. The image setting windows are built on demand and write
 * their values straight into the settings of galleries_.
 */
#include "web/ui/page_preview_tool.h"

#include "app/ui/attribute_tool_link.h"

#include "app/ui/cell_hooks.h"
#include "app/ui/grid_view.h"
#include "app/ui/help_pages.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/text_pane_zoom.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "project/program_session.h"
#include "project/settings_registry.h"
#include "web/page_preview.h"
#include "web/ui/auto_wait_window.h"
#include "web/ui/browser_view.h"
#include "web/ui/characteristics_assistant_window.h"
#include "web/ui/characteristics_autofill_window.h"
#include "web/ui/characteristics_tool.h"
#include "web/ui/page_preview_window.h"
#include "web/ui/web_windows_loader.h"
#include "web/url_functions.h"

#include "app/ui/cell_pictures.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QToolBar>
#include <QToolButton>

namespace gridora::web::ui {

using project::SettingItem;

PagePreviewTool::PagePreviewTool(app::ui::MainWindow& window) : QObject(&window), mainWindow_(window) {
    window.launchers().connectTool(app::ui::ToolWindow::WebPagePreview, [this] { showWindow(); });
    // The preview follows the current cell only while it is shown.
    connect(&window, &app::ui::MainWindow::currentCellChanged, this, [this](int slot, int col, int row) {
        if (window_ && window_->isVisible())
            window_->preview().PerformF30ItemLoad(slot, col, row);
    });
    // The main window's command that shows the current cell's images.
    window.cellHooks().setCellImagesViewer([this](const QString& cellText) {
        showWindow();
        // showWindow() returns without a window when ensureWebWindows() fails, so the pointer has
        // to be checked again after the call.
        if (window_)
            window_->showCellImages(cellText);
    });
    // The product options window opens an option's admin page here.
    connect(&app::ui::AttributeToolLink::of(window), &app::ui::AttributeToolLink::openAddressRequested, this,
            [this](const QString& address) {
                showWindow();
                if (!window_)
                    return;
                // A minimized window is restored first, so that the page loaded below can be seen.
                if (window_->isMinimized())
                    window_->showNormal();
                // Only a web page: an option's link cannot open a local file in the preview.
                if (const QUrl url = webPageUrl(address); url.isValid())
                    window_->browser().load(url);
            });
    // The items can be registered before there is a window, because their getters and setters go
    // through settings() and setSettings(), which fall back to settings_.
    registerItems();
    // showWindow() and eventFilter() use characteristics_ without a null check, so it has to be
    // set before this constructor ends.
    characteristics_ = new CharacteristicsTool(window, *this);
}

PagePreviewTool::~PagePreviewTool() = default;

// Edits in the window are not copied back to settings_, so the window's answer wins while it
// exists. If the window is destroyed, the QPointer becomes null and the values last passed to
// setSettings() count again.
PagePreviewSettings PagePreviewTool::settings() const {
    return window_ ? window_->settings() : settings_;
}

// Stores the values even when a window takes them too: settings_ is what a window built later
// starts from.
void PagePreviewTool::setSettings(const PagePreviewSettings& settings) {
    settings_ = settings;
    if (window_)
        window_->setSettings(settings);
}

void PagePreviewTool::showWindow() {
    if (!window_) {
        if (!ensureWebWindows(mainWindow_.notifier()))
            return;
        // The folder of the options file becomes the storage folder the window passes to its
        // browser view.
        const QString folder = QFileInfo(mainWindow_.session().optionsFilePath()).absolutePath();
        window_ =
            new PagePreviewWindow(mainWindow_.workspace(), mainWindow_.notifier(), folder, &mainWindow_);
        mainWindow_.adoptToolWindow(*window_);
        // The window's constructor has filled it with default settings, and settings() already
        // reads from the window at this point. Without this call the values loaded before the
        // first show would be replaced by those defaults.
        window_->setSettings(settings_);
        window_->setAttributeLink(&app::ui::AttributeToolLink::of(mainWindow_));
        window_->preview().setLocalReferences(&mainWindow_.localReferences());
        // The preview asks for the cell when it needs it, so the answer follows a change of tab.
        // With no active page it gets a default CurrentCell.
        window_->preview().setCurrentCellSource([this] {
            app::ui::SheetPage* page = mainWindow_.activePage();
            if (!page)
                return CurrentCell{};
            return CurrentCell{page->slot(), page->view()->currentGridColumn(),
                               page->view()->currentGridRow()};
        });
        connect(window_, &PagePreviewWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kWebPagePreview); });
        connect(window_, &PagePreviewWindow::autoWaitRequested, this, &PagePreviewTool::showAutoWaitWindow);
        connect(window_, &PagePreviewWindow::assistantRequested, characteristics_,
                &CharacteristicsTool::showAssistant);
        // Picked and selected values go to the properties assistant while it shows.
        connect(&window_->preview(), &PagePreview::bridgeAnswered, characteristics_,
                [this](BridgeAnswer answer, const QString& payload) {
                    // Other kinds of answers are ignored here. The assistantShown() test also
                    // protects the next lines, which dereference the assistant's window.
                    if ((answer == BridgeAnswer::PickedText || answer == BridgeAnswer::SelectedText) &&
                        characteristics_->assistantShown()) {
                        // The page's answer comes after a wait: its message belongs to the assistant.
                        app::ui::AskingWindow asking(*characteristics_->assistantWindow());
                        characteristics_->assistant().insertValue(payload);
                    }
                });
        // The filter has to be in place before showToolWindow() below: the first Show event is the
        // one that sets the F2 and F6 handlers.
        window_->installEventFilter(this);
        for (QsciScintilla* editor : window_->scriptEditors())
            mainWindow_.textPaneZoom().attach(editor);
        installGalleries();
    }
    app::ui::showToolWindow(*window_);
}

// Runs once, as part of building the window, because the galleries work on that window's preview
// and browser.
void PagePreviewTool::installGalleries() {
    galleries_ =
        new ImageGalleries(window_->preview(), mainWindow_.workspace(), window_->notifier(), window_);
    galleries_->selectCell = [this](int slot, int col, int row) {
        app::ui::SheetPage* page = mainWindow_.pageOfSlot(slot);
        if (!page)
            return;
        // The two calls take their arguments in opposite order: row first for scrolling, column
        // first for selecting. loadeditcelltext() comes last, when the new cell is already
        // selected.
        page->view()->scrollToGridPosition(row, col);
        page->view()->selectGridCell(col, row);
        page->loadeditcelltext();
    };
    galleries_->removeThumbnail = [this](int slot, int col, int row) {
        mainWindow_.cellPictures().removePicture(slot, col, row);
    };
    connect(galleries_, &ImageGalleries::captionChanged, window_, &QWidget::setWindowTitle);
    // Each gallery page that finished loading gets its images' sizes under them.
    window_->browser().onLoadFinished(galleries_, [this](bool ok) {
        // The browser reports each finished load, so pages of the other modes and failed loads are
        // sorted out here.
        if (ok && window_->preview().settings().mode == PreviewMode::Images)
            galleries_->PerformF30DisplayImageSizes();
    });
    if (QToolBar* bar = window_->commandBar()) {
        auto* iv = new QToolButton;
        iv->setText(QStringLiteral("IV"));
        iv->setObjectName(QStringLiteral("Button1"));
        iv->setToolTip(QStringLiteral("Показать картинки выделенных ячеек (правый клик: настройка)"));
        iv->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(iv, &QToolButton::clicked, this, &PagePreviewTool::showSelectedImageCells);
        connect(iv, &QToolButton::customContextMenuRequested, this, &PagePreviewTool::showImageTableSettings);
        bar->addWidget(iv);
        QAction* pick = bar->addAction(QStringLiteral("F6"));
        pick->setObjectName(QStringLiteral("ToolButton3"));
        pick->setToolTip(QStringLiteral("Вставка в таблицу URL адресов картинок (F6)"));
        connect(pick, &QAction::triggered, this, &PagePreviewTool::showPickColumnSettings);
    }
}

// Takes the leftmost column of the selection and its row range; further columns are left out. A
// selection of columns 2 to 4 and rows 5 to 9 passes column 2, top 5 and bottom 9.
void PagePreviewTool::showSelectedImageCells() {
    app::ui::SheetPage* page = mainWindow_.activePage();
    if (!page || !galleries_)
        return;
    const app::GridSelection s = page->view()->gridSelection();
    if (!s.isEmpty())
        galleries_->F30LoadSelectedImageCells(page->slot(), s.left, s.top, s.bottom);
}

// Built on the first call and shown again afterwards, so the starting value is read from the
// gallery settings once. Without galleries it starts at 250. The spin step is 50.
void PagePreviewTool::showImageTableSettings() {
    if (!tableSettings_) {
        tableSettings_ = new ImageGallerySettingWindow(
            QStringLiteral("Настройка просмотра картинок"), QStringLiteral("Высота миниатюр картинок"),
            kImageTableHeightMin, kImageTableHeightMax, 50,
            galleries_ ? galleries_->settings.tableImageHeight : 250, &mainWindow_);
        mainWindow_.adoptToolWindow(*tableSettings_);
        connect(tableSettings_, &ImageGallerySettingWindow::valueChanged, this, [this](int v) {
            // The galleries may not exist when the value changes; the change is then dropped, as
            // there is nowhere to keep it.
            if (galleries_)
                galleries_->settings.tableImageHeight = v;
        });
        connect(tableSettings_, &ImageGallerySettingWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kImageGalleries); });
    }
    app::ui::showToolWindow(*tableSettings_);
}

// Works like showImageTableSettings(), for the table column that picked image addresses go to.
// Columns count from 1 here, and 1 is also the start value without galleries.
void PagePreviewTool::showPickColumnSettings() {
    if (!pickColumn_) {
        pickColumn_ = new ImageGallerySettingWindow(
            QStringLiteral("Вставка в таблицу URL адресов картинок"),
            QStringLiteral("В какой столбец вставдять картинки"), 1, kPickColumnMax, 1,
            galleries_ ? galleries_->settings.pickColumn : 1, &mainWindow_);
        mainWindow_.adoptToolWindow(*pickColumn_);
        connect(pickColumn_, &ImageGallerySettingWindow::valueChanged, this, [this](int v) {
            if (galleries_)
                galleries_->settings.pickColumn = v;
        });
        connect(pickColumn_, &ImageGallerySettingWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kImageGalleries); });
    }
    app::ui::showToolWindow(*pickColumn_);
}

bool PagePreviewTool::eventFilter(QObject* watched, QEvent* event) {
    // The main window's F2 runs the preview's script only while the preview is shown; otherwise the key
    // stays free.
    if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // Both handlers start empty and get a body on Show. On Hide they are still empty when
        // passed to setHandler(), and that is how the keys are released.
        app::ui::CellHooks::Handler runScript;
        app::ui::CellHooks::Handler pickImage;
        if (event->type() == QEvent::Show) {
            runScript = [this](int, int, int) { window_->preview().Action2Execute(); };
            pickImage = [this](int, int, int) {
                if (galleries_)
                    galleries_->Action6Execute();
            };
        }
        mainWindow_.cellHooks().setHandler(app::ui::CellHooks::Key::F2, std::move(runScript));
        // The assistant closes with the preview.
        if (event->type() == QEvent::Hide && characteristics_->assistantWindow())
            characteristics_->assistantWindow()->close();
        mainWindow_.cellHooks().setHandler(app::ui::CellHooks::Key::F6, std::move(pickImage));
    }
    // The event is only observed: the base class gets it too, and the window goes on to handle its
    // own show or hide.
    return QObject::eventFilter(watched, event);
}

// The auto-wait window edits the throttle that belongs to the preview, so nothing can be shown
// before the preview window has been built.
void PagePreviewTool::showAutoWaitWindow() {
    if (!window_)
        return;
    if (!autoWait_) {
        autoWait_ = new AutoWaitWindow(window_->preview().throttle(), &mainWindow_);
        mainWindow_.adoptToolWindow(*autoWait_);
        connect(autoWait_, &AutoWaitWindow::helpRequested, this,
                [this] { mainWindow_.openHelpPage(app::ui::help::kAutoWait); });
    }
    app::ui::showToolWindow(*autoWait_);
}

void PagePreviewTool::registerItems() {
    // Each item reads the current settings, changes one field and writes them back.
    auto change = [this](auto apply) {
        PagePreviewSettings s = settings();
        apply(s);
        setSettings(s);
    };
    auto& project = mainWindow_.session().projectItems();
    project.add(SettingItem::text(
        QStringLiteral("F30_EDIT2"), [this] { return settings().linkSeparator; },
        [change](const QString& v) { change([&](PagePreviewSettings& s) { s.linkSeparator = v; }); }));
    // The template names start at 3, since F30_EDIT2 is the link separator: template index 0 is
    // F30_EDIT3, index 1 is F30_EDIT4.
    for (int i = 0; i < kPreviewTemplateCount; ++i)
        project.add(SettingItem::text(
            QStringLiteral("F30_EDIT%1").arg(i + 3), [this, i] { return settings().templates[size_t(i)]; },
            [change, i](const QString& v) {
                change([&](PagePreviewSettings& s) { s.templates[size_t(i)] = v; });
            }));
    // Script index 0 uses F30_SPIN3 and F30_SYNEDIT1, index 1 uses F30_SPIN4 and F30_SYNEDIT2. A
    // third script would produce F30_SPIN5, the name the column filter takes below, so raising
    // kPreviewScriptCount needs another naming.
    for (int i = 0; i < kPreviewScriptCount; ++i) {
        project.add(SettingItem::integer(
            QStringLiteral("F30_SPIN%1").arg(i + 3),
            [this, i] { return settings().resultColumns[size_t(i)]; },
            [change, i](int v) { change([&](PagePreviewSettings& s) { s.resultColumns[size_t(i)] = v; }); },
            1, kPreviewResultColumnMax));
        project.add(SettingItem::text(
            QStringLiteral("F30_SYNEDIT%1").arg(i + 1), [this, i] { return settings().scripts[size_t(i)]; },
            [change, i](const QString& v) {
                change([&](PagePreviewSettings& s) { s.scripts[size_t(i)] = v; });
            }));
    }
    // The range starts at 0, unlike the result columns, because 0 means that clicks in any column
    // are followed.
    project.add(SettingItem::integer(
        QStringLiteral("F30_SPIN5"), [this] { return settings().columnFilter; },
        [change](int v) { change([&](PagePreviewSettings& s) { s.columnFilter = v; }); }, 0,
        kPreviewColumnFilterMax));
    // The mode passes through its integer value, so renumbering PreviewMode would change the
    // meaning of projects already saved.
    project.add(SettingItem::choice(
        QStringLiteral("F30_RB1"), kPreviewModeCount, [this] { return int(settings().mode); },
        [change](int v) { change([&](PagePreviewSettings& s) { s.mode = PreviewMode(v); }); }));

    auto& options = mainWindow_.session().optionItems();
    options.add(SettingItem::integer(
        QStringLiteral("F30_SE1"), [this] { return settings().windowWidth; },
        [change](int v) { change([&](PagePreviewSettings& s) { s.windowWidth = v; }); },
        kPreviewWindowWidthMin, kPreviewWindowWidthMax));
    options.add(SettingItem::integer(
        QStringLiteral("F30_SE2"), [this] { return settings().windowHeight; },
        [change](int v) { change([&](PagePreviewSettings& s) { s.windowHeight = v; }); },
        kPreviewWindowHeightMin, kPreviewWindowHeightMax));
    options.add(SettingItem::text(
        QStringLiteral("F30_E1"), [this] { return settings().localPrefix; },
        [change](const QString& v) { change([&](PagePreviewSettings& s) { s.localPrefix = v; }); }));
}

} // namespace gridora::web::ui
