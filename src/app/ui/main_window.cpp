/*
 * Builds the main window around one Workspace and keeps a tab widget in step with it. The
 * workspace's signals drive the tabs: a created, closed, activated or changed slot adds, removes,
 * selects or relabels the page that pages_ holds for it. A user's click on a tab goes the other
 * way, to the workspace's active index, and signal blockers keep the two directions from answering
 * each other. Closing waits until no slot is busy, and web or help addresses are judged before
 * they reach the desktop.
 */
#include "app/ui/main_window.h"
#include "app/ui/command_icons.h"

#include "app/cell_links.h"
#include "app/desktop_hand_over.h"
#include "app/executable_folder.h"
#include "app/grid_view_state.h"
#include "app/notifier.h"
#include "app/tabs.h"
#include "app/ui/busy_refusal_notifier.h"
#include "app/ui/cell_hooks.h"
#include "app/ui/cell_pictures.h"
#include "app/ui/counting_commands.h"
#include "app/ui/desktop_opener.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/grid_view.h"
#include "app/ui/menus.h"
#include "app/ui/message_box_notifier.h"
#include "app/ui/navigation_commands.h"
#include "app/ui/progress_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/table_commands_ui.h"
#include "app/ui/text_pane_zoom.h"
#include "app/ui/tool_launchers.h"
#include "app/ui/tool_windows.h"
#include "app/ui/xlsx_commands.h"
#include "app/undo.h"
#include "app/workspace.h"
#include "project/program_session.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>

namespace gridora::app::ui {

namespace {

// How long a refusal on a busy tab stays in the status bar.
constexpr int kBusyRefusalShownMs = 5000;

// Draws the mark at run time, so no image file is needed. The circle spans 3.5 to 12.5 on both
// axes, which centres it on (8, 8) in the 16-pixel square.
QIcon modifiedMarkIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x9C, 0x1C, 0x1C));
    painter.setBrush(QColor(0xE0, 0x40, 0x30));
    painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    return QIcon(pixmap);
}

} // namespace

// Without a notifier the window creates and owns a message box one; a notifier passed in is only
// borrowed and must outlive the window. Either way notifier_ points at the busy-refusal wrapper,
// which can also put text in the status bar, so code here reports through notifier_ and not
// through the wrapped object.
MainWindow::MainWindow(const QString& programFolder, Notifier* notifier, QWidget* parent)
    : QMainWindow(parent), workspace_(new Workspace(this)), gridViewState_(new GridViewState(this)),
      cellPictures_(new CellPictures(*workspace_, this)),
      ownNotifier_(notifier ? nullptr : std::make_unique<MessageBoxNotifier>(this)),
      busyRefusals_(std::make_unique<BusyRefusalNotifier>(
          notifier ? *notifier : *ownNotifier_,
          [this](const QString& text) { statusBar()->showMessage(text, kBusyRefusalShownMs); })),
      notifier_(busyRefusals_.get()),
      session_(std::make_unique<project::ProgramSession>(*workspace_, *notifier_, programFolder)),
      tabs_(new QTabWidget(this)) {
    localReferences_ = std::make_unique<LocalReferences>();
    desktopOpener_ = new DesktopOpener(*this);
    throughDesktop_ = [this](const QUrl& url) { return openInDesktop(url); };
    setWindowTitle(QStringLiteral("GRIDORA 3.008"));
    // A negative slot stands for every tab; otherwise only the grid of the slot named is
    // repainted.
    connect(cellPictures_, &CellPictures::changed, this, [this](int slot, int, int) {
        for (auto it = pages_.cbegin(); it != pages_.cend(); ++it)
            if (slot < 0 || it.key() == slot)
                it.value()->view()->viewport()->update();
    });
    // Nine tenths of the free screen area, but at most 1200 by 800: an area of 1366 by 768 gives
    // 1229 by 691, and the window becomes 1200 by 691.
    const QSize available = screen() ? screen()->availableSize() * 0.9 : QSize(1200, 800);
    resize(available.boundedTo(QSize(1200, 800)));
    tabs_->setTabsClosable(true);
    tabs_->setMovable(false);
    tabs_->setDocumentMode(true);
    setCentralWidget(tabs_);
    textPaneZoom_ = new TextPaneZoom(this);
    textPaneZoom_->registerSetting(session_->optionItems());
    // Must come before the workspace connections below, because their handlers reach
    // CheckUndoButtonEnability, which uses undoAction_ without a null check.
    buildActions();
    keys_ = new MainWindowKeys(
        *this, [this] { return progressWindowShown(); }, [this] { undoActiveTab(); });
    new FileDialogColumns(this);
    runEndLabel_ = new QLabel(this);
    runEndLabel_->setObjectName(QStringLiteral("runEndLabel"));
    // An ordinary status bar widget is hidden while a temporary message shows, so a busy refusal
    // covers the run's end text for five seconds and the text then comes back.
    statusBar()->addWidget(runEndLabel_, 1);

    connect(workspace_, &Workspace::sheetCreated, this, &MainWindow::addSheetTab);
    connect(workspace_, &Workspace::sheetClosed, this, &MainWindow::removeSheetTab);
    connect(workspace_, &Workspace::activeChanged, this, &MainWindow::followActiveSlot);
    connect(workspace_, &Workspace::modifiedChanged, this, [this](int slot, bool) { refreshTab(slot); });
    connect(workspace_, &Workspace::recordChanged, this, &MainWindow::refreshTab);
    // Colour marks are drawn by the painter: the tab's grid repaints once per change.
    connect(workspace_, &Workspace::coloursChanged, this, [this](int slot) {
        if (SheetPage* page = pages_.value(slot))
            page->view()->viewport()->update();
    });
    // The undo button speaks for the active tab alone, so a change in another slot is left until
    // that tab is activated.
    connect(workspace_, &Workspace::undoAvailabilityChanged, this, [this](int slot, bool) {
        if (slot == workspace_->activeIndex())
            CheckUndoButtonEnability();
    });
    connect(workspace_, &Workspace::busyChanged, this, [this](int slot, bool busy) {
        if (busy)
            clearRunEnd(); // the next run starts
        // A busy table cannot be undone, so the button is reconsidered both when a run starts and
        // when it ends.
        if (slot == workspace_->activeIndex())
            CheckUndoButtonEnability();
        // Closing was put off until the runs had stopped.
        if (closeWhenIdle_ && !workspace_->anyBusy())
            QTimer::singleShot(0, this, [this] {
                // Cleared before close(), so that a close the user then calls off is not tried
                // again when a later run ends. The zero timer lets the code that reported the end
                // of the run return first.
                closeWhenIdle_ = false;
                close();
            });
    });
    connect(gridViewState_, &GridViewState::changed, this, [this] {
        if (SheetPage* page = activePage())
            page->view()->updateDecorations();
    });
    connect(tabs_, &QTabWidget::currentChanged, this, &MainWindow::onTabChangedByUser);
    connect(tabs_, &QTabWidget::tabCloseRequested, this, &MainWindow::closeTabAt);
    // After the connections above, so that a new tab's page exists when the commands attach to it.
    tableCommands_ = new TableCommandsUi(*this);
    // The exchange, navigation and counting commands, the tool launchers and the cell hooks; after the table
    // commands, whose spreadsheet button and grid menu they add to.
    xlsxCommands_ = new XlsxCommands(*this);
    navigationCommands_ = new NavigationCommands(*this);
    countingCommands_ = new CountingCommands(*this);
    launchers_ = new ToolLaunchers(*this);
    // Takes the launchers by reference, so they must already exist.
    cellHooks_ = new CellHooks(*this, *launchers_);
}

MainWindow::~MainWindow() {
    // The pages read the workspace while they go; let them go first.
    disconnect(workspace_, nullptr, this, nullptr);
    // With the tab widget and view state silenced too, deleting pages cannot call back into
    // handlers that look up pages or change the active slot.
    disconnect(gridViewState_, nullptr, this, nullptr);
    disconnect(tabs_, nullptr, this, nullptr);
    // Emptying pages_ before the first delete means that no lookup can return a page that is
    // already gone.
    const QHash<int, SheetPage*> pages = std::exchange(pages_, {});
    for (SheetPage* page : pages)
        delete page;
}

// Creates the window's own actions first and shares them between menu and toolbar, so enabling or
// disabling one shows in both. FileCommandsUi comes last because it adds its entries to the
// finished File menu and toolbar.
void MainWindow::buildActions() {
    newTabAction_ = new QAction(themedIcon(QStringLiteral("document-new"), QStyle::SP_FileIcon),
                                QStringLiteral("Создать новый файл"), this);
    closeTabAction_ = new QAction(themedIcon(QStringLiteral("window-close"), QStyle::SP_DialogCloseButton),
                                  QStringLiteral("Закрыть файл"), this);
    undoAction_ = new QAction(themedIcon(QStringLiteral("edit-undo"), QStyle::SP_ArrowBack),
                              QStringLiteral("Отменить"), this);
    undoAction_->setToolTip(QStringLiteral("Отменить применение последней функции"));
    undoAction_->setEnabled(false);
    auto* exitAction = new QAction(QStringLiteral("Выход (Alt+F4)"), this);
    exitAction->setObjectName(QStringLiteral("exitAction"));

    connect(newTabAction_, &QAction::triggered, this, [this] { workspace_->createBlankSheet(); });
    connect(closeTabAction_, &QAction::triggered, this, [this] { closeActiveTab(*workspace_, *notifier_); });
    connect(undoAction_, &QAction::triggered, this, &MainWindow::undoActiveTab);
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("Файл"));
    fileMenu->addAction(newTabAction_);
    fileMenu->addAction(closeTabAction_);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAction);

    QToolBar* toolbar = addToolBar(QStringLiteral("Main"));
    toolbar->setObjectName(QStringLiteral("mainToolBar"));
    toolbar->setMovable(false);
    toolbar->addAction(newTabAction_);
    toolbar->addAction(closeTabAction_);
    toolbar->addSeparator();
    toolbar->addAction(undoAction_);
    connect(toolbar, &QToolBar::actionTriggered, this, [toolbar] { collapseOverflow(*toolbar); });

    fileCommands_ = new FileCommandsUi(*this);
    fileCommands_->addFileActions(*fileMenu, *toolbar);
    fileCommands_->addHelpActions(*menuBar()->addMenu(kHelpMenuTitle));
}

// Reached from the action, the key handler and the grid's key command. The last two do not pass
// through the button's enabled state, so the busy and availability checks are repeated here.
void MainWindow::undoActiveTab() {
    const int slot = workspace_->activeIndex();
    if (workspace_->isBusy(slot)) {
        notifier_->show(kTableBusyMessage, MessageKind::Warning);
        return;
    }
    const Sheet* active = workspace_->activeSheet();
    if (!active || !active->undoAvailable())
        return;
    // Disabled during the restore so that the button cannot start a second one;
    // CheckUndoButtonEnability then sets it from what is left to undo.
    undoAction_->setEnabled(false);
    RestoreSGSnapShot(*workspace_, slot);
    CheckUndoButtonEnability();
    clearRunEnd();
}

// The slot is kept with the text so that followActiveSlot can drop the message once a different
// tab becomes active.
void MainWindow::showRunEnd(int slot, const QString& text) {
    runEndSlot_ = slot;
    runEndLabel_->setText(text);
}

// Does nothing when there is neither a slot nor a text, so runEndCleared is emitted only when
// something was really cleared. The slot value -1 means that no run end is shown.
void MainWindow::clearRunEnd() {
    if (runEndSlot_ < 0 && runEndLabel_->text().isEmpty())
        return;
    runEndSlot_ = -1;
    runEndLabel_->clear();
    emit runEndCleared();
}

QString MainWindow::runEndMessage() const {
    return runEndLabel_->text();
}

// Created on first use and kept as a child of the window. progressWindowShown() therefore has to
// allow for a null pointer.
ProgressWindow& MainWindow::progressWindow() {
    if (!progressWindow_)
        progressWindow_ = new ProgressWindow(this);
    return *progressWindow_;
}

bool MainWindow::progressWindowShown() const {
    return progressWindow_ && progressWindow_->isVisible();
}

void MainWindow::adoptToolWindow(QWidget& window) {
    // The ui:: prefix is needed: inside the class the plain name finds this one-argument member
    // and hides the free function.
    ui::adoptToolWindow(*this, window);
}

// An empty address means that the page or the whole help folder was not found. The message then
// lists the folders searched or, when there are none, says that the program's folder is unknown.
bool MainWindow::openHelpPage(const QString& helpId, const QString& section) {
    const QUrl page = helpPageUrl(helpId, section);
    if (page.isEmpty()) {
        const QStringList folders = helpFolderCandidates();
        notifier_->show(
            QStringLiteral("Страница справки не найдена: ") + helpId + QStringLiteral(".html\r\n") +
                (folders.isEmpty()
                     ? QStringLiteral("Причина: ") + kExecutableFolderUnknown
                     : QStringLiteral("Она ищется в папках:\r\n") + folders.join(QStringLiteral("\r\n"))),
            MessageKind::Error);
        return false;
    }
    // The page with its section, as a browser's address line takes it.
    const QString at = section.isEmpty() ? QString() : u'#' + section;
    // The section is added to the path in the failure text, so a page "sorting" with section
    // "keys" is shown ending in "sorting.html#keys".
    return openInDesktop(page, [at](const QString& path, const QString& why) {
        return QStringLiteral("Не удалось открыть страницу справки в браузере системы: ") + why +
               QStringLiteral(".\r\nОткройте файл страницы в браузере сами:\r\n") + path + at;
    });
}

// An empty address asks whether anything is being opened; any other asks about that address alone.
bool MainWindow::openingInDesktop(const QUrl& url) const {
    return url.isEmpty() ? desktopOpener_->opening() : desktopOpener_->opening(url);
}

void MainWindow::setDesktopOpeningTime(int ms) {
    desktopOpener_->setOpeningShownMs(ms);
}

// Judges the address, asks the user if the judgement calls for it, then judges again with
// desktopHandOverConfirmed before handing over. The result is false for a refusal, for any answer
// but Yes, and for an opening that fails at once; a later failure is reported only through the say
// callback.
bool MainWindow::openInDesktop(const QUrl& url, const OpenFailureMessage& message) {
    const DesktopHandOver judged = desktopHandOverOf(url);
    if (judged.kind == DesktopHandOver::Kind::Refuse) {
        notifier_->show(desktopHandOverRefusal(judged), MessageKind::Warning);
        return false;
    }
    if (judged.kind == DesktopHandOver::Kind::Ask &&
        notifier_->show(desktopHandOverQuestion(judged), MessageKind::Confirmation, MessageButtons::YesNo) !=
            MessageAnswer::Yes)
        return false;
    // The second judgement can refuse what the first let through, so its kind is checked again.
    // From here on handOver, not judged, supplies the address and the text shown.
    const DesktopHandOver handOver = desktopHandOverConfirmed(url, judged);
    if (handOver.kind == DesktopHandOver::Kind::Refuse) {
        notifier_->show(desktopHandOverRefusal(handOver), MessageKind::Warning);
        return false;
    }
    const QUrl handed = desktopHandOverUrl(url, handOver);
    // The window that asked is the active one (a button is clicked in it); a failure said later is its own
    // message box.
    QPointer<QWidget> asker = this;
    if (QWidget* active = QApplication::activeWindow()) {
        // Climbs the parent chain to accept the active window only if it is this window or
        // descends from it; otherwise the main window stays the asker.
        for (QWidget* w = active; w; w = w->parentWidget())
            if (w == this) {
                asker = active;
                break;
            }
    }
    const QString shown = handOver.shown;
    // May run after this function has returned, so it captures copies and a QPointer. If the
    // asking window has been destroyed by then, the pointer is null and the main window becomes
    // the parent of the message box. A notifier supplied from outside gets the text instead of a
    // box.
    auto say = [this, asker, message, shown](const QString& why) {
        const QString text = message ? message(shown, why) : desktopOpenFailedMessage(shown, why);
        if (ownNotifier_)
            MessageBoxNotifier(asker ? asker.data() : this)
                .show(text, MessageKind::Error, MessageButtons::Ok);
        else
            notifier_->show(text, MessageKind::Error);
    };
    // A test opener replaces the desktop but still receives only addresses that passed the checks
    // above, and its failure is reported through the same callback.
    if (testOpener_) {
        if (testOpener_(handed))
            return true;
        say(QStringLiteral("программа системы не запустилась"));
        return false;
    }
    return desktopOpener_->open(handed, say);
}

void MainWindow::runStartup() {
    if (startupDone_)
        return;
    // Set before the startup work, so that a second queued call, or one made while F1OnStart is
    // running, returns at once.
    startupDone_ = true;
    setUpdatesEnabled(false);
    session_->F1OnStart(startupArguments_);
    setUpdatesEnabled(true);
}

SheetPage* MainWindow::activePage() const {
    return pages_.value(workspace_->activeIndex());
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Queued so that the show event finishes before the startup work begins. Several show events
    // may each queue a call; runStartup lets only the first through.
    if (!startupDone_)
        QTimer::singleShot(0, this, &MainWindow::runStartup);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (workspace_->anyBusy()) {
        // The run is further up this very call stack: it must stop and return before the window goes.
        event->ignore();
        if (notifier_->show(kStopBeforeCloseQuestion, MessageKind::Confirmation, MessageButtons::YesNo) ==
            MessageAnswer::Yes) {
            // Set before the stop request, since a run that ends during requestStopAll would
            // otherwise report idle while the flag is still false and the window would stay open.
            closeWhenIdle_ = true;
            workspace_->requestStopAll();
        }
        return;
    }
    // The session has the last word once nothing is running: a false result keeps the window open.
    if (session_->FormClose())
        event->accept();
    else
        event->ignore();
}

void MainWindow::RePaintCurrentSG() {
    if (SheetPage* page = activePage())
        page->view()->repaintNow();
}

void MainWindow::ResetSGHighLight() {
    if (gridViewState_->ResetSGHighLight())
        RePaintCurrentSG();
}

void MainWindow::addColumnTaker(std::function<bool(int col)> taker) {
    columnTakers_.append(std::move(taker));
}

// The action is remembered for tabs created later and also added to the grids that already exist;
// addSheetTab covers the later ones.
void MainWindow::addGridMenuAction(QAction* action) {
    gridMenuActions_.append(action);
    for (SheetPage* page : std::as_const(pages_))
        page->view()->addAction(action);
}

// The page is stored in pages_ before it is wired up and inserted, because refreshTab at the end
// finds it there by slot.
void MainWindow::addSheetTab(int slot) {
    auto* page = new SheetPage(*workspace_, slot, *gridViewState_);
    pages_.insert(slot, page);
    page->view()->setCellPictures(cellPictures_);
    page->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    page->view()->addActions(gridMenuActions_);
    textPaneZoom_->attach(page->editor());
    // A background tab's cell changes are not passed on, so listeners hear only about the tab in
    // view.
    connect(page, &SheetPage::currentCellChanged, this, [this](int s, int col, int row) {
        if (s == workspace_->activeIndex())
            emit currentCellChanged(s, col, row);
    });
    connect(page, &SheetPage::rowMarksPanelRequested, this, &MainWindow::rowMarksPanelRequested);
    connect(page, &SheetPage::sortPanelRequested, this, &MainWindow::sortPanelRequested);
    connect(page, &SheetPage::quickPasteRequested, this, &MainWindow::quickPasteRequested);
    connect(page, &SheetPage::setTextRequested, this, &MainWindow::setTextRequested);
    connect(page, &SheetPage::editorMenuRequested, this, &MainWindow::cellEditorMenuRequested);
    connect(page, &SheetPage::gridCommandKey, this, [this](GridKeyCommand command) {
        if (command == GridKeyCommand::UndoTableEdit)
            undoActiveTab();
    });
    connect(page, &SheetPage::refusedWhileBusy, this,
            [this] { notifier_->show(kTableBusyMessage, MessageKind::Warning); });
    page->setColumnTaker([this](int col) {
        bool taken = false;
        // The call stands left of || on purpose: with the operands swapped, the first taker to
        // answer true would stop the rest from being called. Answers of true and then false still
        // give true.
        for (const auto& taker : std::as_const(columnTakers_))
            taken = taker(col) || taken; // every shown tool window receives the column
        return taken;
    });
    // Inserting the first tab makes it current, and the tab widget would report that as a user's
    // switch.
    const QSignalBlocker block(tabs_);
    tabs_->insertTab(tabPositionOfSlot(*workspace_, slot), page, kUnnamedCaption);
    refreshTab(slot);
}

// Taking the page out of pages_ first makes later signals for this slot find nothing. A slot
// without a page is ignored.
void MainWindow::removeSheetTab(int slot) {
    SheetPage* page = pages_.take(slot);
    if (!page)
        return;
    // Focus moves away while the page is still whole, instead of being passed on by Qt as the
    // focused editor disappears.
    if (page->editor()->hasFocus())
        tabs_->setFocus();
    {
        const QSignalBlocker block(tabs_);
        // removeTab only detaches the page, so it is deleted separately below. Removing the
        // current tab selects a neighbour, and the blocker keeps that from changing the active
        // slot, which is the workspace's decision.
        tabs_->removeTab(tabs_->indexOf(page));
    }
    delete page;
}

// Brings the window into line with the workspace's active slot, whether a click or a command
// changed it. The cell text and the current row and column are reloaded, as they belong to the
// page now in front.
void MainWindow::followActiveSlot(int slot) {
    if (slot != runEndSlot_)
        clearRunEnd();
    if (SheetPage* page = pages_.value(slot)) {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentWidget(page);
        page->loadeditcelltext();
        page->ObtainCurrentRowAndColumnValues();
        page->view()->updateDecorations();
    }
    CheckUndoButtonEnability();
}

void MainWindow::onTabChangedByUser(int position) {
    // Tab positions and workspace slots are different numbers, so the position is translated
    // first; a negative result means that no slot belongs to it.
    const int wanted = slotAtTabPosition(*workspace_, position);
    ResetSGHighLight();
    if (progressWindowShown()) {
        // No switching while a long operation shows its progress: put the tab bar back.
        const QSignalBlocker block(tabs_);
        // The widget has already switched by the time this runs, so the refusal has to move it
        // back, with signals blocked to avoid coming here again.
        tabs_->setCurrentIndex(activeTabPosition(*workspace_));
        return;
    }
    if (wanted >= 0)
        workspace_->setActiveIndex(wanted);
}

void MainWindow::closeTabAt(int position) {
    if (progressWindowShown())
        return;
    const int slot = slotAtTabPosition(*workspace_, position);
    if (slot < 0)
        return;
    // closeActiveTab works only on the active slot, so the clicked tab is activated first.
    // Painting is off meanwhile, which hides the short switch.
    workspace_->setActiveIndex(slot);
    setUpdatesEnabled(false);
    closeActiveTab(*workspace_, *notifier_);
    setUpdatesEnabled(true);
}

void MainWindow::refreshTab(int slot) {
    SheetPage* page = pages_.value(slot);
    // Change signals can name a slot that has no page or is no longer alive, and reading its sheet
    // is then avoided.
    if (!page || !workspace_->isAlive(slot))
        return;
    const int position = tabs_->indexOf(page);
    const Sheet& sheet = workspace_->sheet(slot);
    tabs_->setTabText(position, tabCaption(sheet));
    tabs_->setTabToolTip(position, sheet.partOfFile().isEmpty() ? tabCaption(sheet) : sheet.partOfFile());
    // Built once, on the first refresh, and shared by all tabs. A local static also delays the
    // pixmap until the application object exists, which QPixmap requires.
    static const QIcon modifiedIcon = modifiedMarkIcon();
    tabs_->setTabIcon(position, sheet.modified() ? modifiedIcon : QIcon());
    if (slot == workspace_->activeIndex())
        CheckUndoButtonEnability();
}

// The single rule for the button: there is an active sheet, it has something to undo, and its slot
// is not busy. Handlers call this after a change instead of setting the button themselves.
void MainWindow::CheckUndoButtonEnability() {
    const Sheet* active = workspace_->activeSheet();
    undoAction_->setEnabled(active && active->undoAvailable() &&
                            !workspace_->isBusy(workspace_->activeIndex()));
}

} // namespace gridora::app::ui
