/*
 * Shows two numbered lists, the tabs and the active table's columns, with jump buttons between
 * them. Workspace signals refill both lists while the window is visible, and each show refills
 * them as well, which covers changes made while it was hidden. Clicks work the other way: a tab
 * line changes the active slot, and a column line scrolls the grid and highlights the column. That
 * highlight is kept in the main window's grid view state, so it is ended here whenever the column
 * list is refilled or this window stops being the active one.
 */
#include "app/ui/navigation_window.h"

#include "app/grid_primitives.h"
#include "app/grid_view_state.h"
#include "app/tabs.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace gridora::app::ui {

namespace {

// List lines with their 1-based number in front: lime on the selected line, grey elsewhere.
class NumberedLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class draws the text in a rectangle moved 29 pixels to the right, and the number is
    // drawn in the strip this leaves free.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.adjust(29, 0, 0, 0);
        // The whole line is filled first: the base class gets only the shifted rectangle, and a
        // later fill would cover its text.
        painter->fillRect(option.rect, (option.state & QStyle::State_Selected) ? option.palette.highlight()
                                                                               : option.palette.base());
        QStyledItemDelegate::paint(painter, shifted, index);
        // A line that has the focus without being selected gets the lime number too.
        const bool marked = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        painter->setPen(marked ? QColor(0, 255, 0) : QColor(128, 128, 128));
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          QString::number(index.row() + 1));
    }
};

QListWidget* numberedList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    // A view does not own its delegate, so the list is made the parent and deletes it.
    list->setItemDelegate(new NumberedLineDelegate(list));
    list->setUniformItemSizes(true);
    return list;
}

} // namespace

// Computes the target from the mode, the last row and column and the visible part of the grid,
// then scrolls there. It does nothing without an active page and sheet, so callers need not check.
void navigateActiveGrid(MainWindow& mainWindow, NavigateMode mode) {
    SheetPage* page = mainWindow.activePage();
    const Sheet* sheet = mainWindow.workspace().activeSheet();
    if (!page || !sheet)
        return;
    const Grid& grid = sheet->grid();
    const ScrollPosition p =
        NavigateTable(mode, GETLastRow(grid), GETLastColumn(grid), page->view()->gridViewport());
    page->view()->scrollToGridPosition(p.topRow, p.leftCol);
}

NavigationWindow::NavigationWindow(MainWindow& mainWindow)
    : QWidget(&mainWindow), mainWindow_(mainWindow), tabList_(numberedList(this)),
      columnList_(numberedList(this)) {
    setWindowTitle(QStringLiteral("Навигация по таблицам"));
    resize(300, 600);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabList_, 1);

    // The ten jumps, as the window lays them out: top row, middle row, bottom row, then the halves.
    struct Jump {
        const char* caption;
        NavigateMode mode;
        int row, col;
    };
    // The middle cells of rows 1 and 3 have no button and stay empty.
    const Jump jumps[] = {
        {"Верх-лево", NavigateMode::TopLeft, 0, 0},   {"Верх", NavigateMode::Top, 0, 1},
        {"Верх-право", NavigateMode::TopRight, 0, 2}, {"Лево", NavigateMode::Left, 1, 0},
        {"Право", NavigateMode::Right, 1, 2},         {"Низ-лево", NavigateMode::BottomLeft, 2, 0},
        {"Низ", NavigateMode::Bottom, 2, 1},          {"Низ-право", NavigateMode::BottomRight, 2, 2},
        {"W/2", NavigateMode::MiddleColumn, 3, 0},    {"H/2", NavigateMode::MiddleRow, 3, 2},
    };
    auto* jumpsGrid = new QGridLayout;
    for (const Jump& jump : jumps) {
        auto* link = new QPushButton(QString::fromUtf8(jump.caption), this);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        // A click on a jump leaves the keyboard focus where it was.
        link->setFocusPolicy(Qt::NoFocus);
        // The lambda outlives the local table of jumps, so it keeps its own copy of the mode.
        const NavigateMode mode = jump.mode;
        connect(link, &QPushButton::clicked, this, [this, mode] { navigateActiveGrid(mainWindow_, mode); });
        jumpsGrid->addWidget(link, jump.row, jump.col);
    }
    layout->addLayout(jumpsGrid);
    // Stretch 2 against the tab list's 1 gives the columns about two thirds of the height the
    // lists share.
    layout->addWidget(columnList_, 2);

    auto* bottom = new QHBoxLayout;
    auto* sideBySide = new QPushButton(QStringLiteral("Расположить окна рядом"), this);
    sideBySide->setFlat(true);
    connect(sideBySide, &QPushButton::clicked, this, &NavigationWindow::placeWindowsSideBySide);
    auto* help = new QPushButton(QStringLiteral("Справка"), this);
    help->setFlat(true);
    connect(help, &QPushButton::clicked, this, &NavigationWindow::helpRequested);
    bottom->addWidget(sideBySide);
    bottom->addStretch();
    bottom->addWidget(help);
    layout->addLayout(bottom);

    // Under this policy the actions added to the list form its right-click menu.
    columnList_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* refreshColumns = new QAction(QStringLiteral("Обновить список столбцов"), columnList_);
    connect(refreshColumns, &QAction::triggered, this, &NavigationWindow::UPDateSGColumnNamesList);
    columnList_->addAction(refreshColumns);
    auto* esc = new QAction(this);
    esc->setShortcut(Qt::Key_Escape);
    // Escape works wherever in the window the focus is.
    esc->setShortcutContext(Qt::WindowShortcut);
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);

    // Clicks are followed rather than changes of the current row, because refilling the list sets
    // the current row and must not act as a choice of tab.
    connect(tabList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectTabLine(tabList_->row(item)); });
    connect(columnList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectColumnLine(columnList_->row(item)); });

    // The lists follow the tabs while the window is shown.
    Workspace& ws = mainWindow_.workspace();
    auto refresh = [this] {
        if (isVisible())
            UPDateTablesTabsData();
    };
    connect(&ws, &Workspace::sheetCreated, this, refresh);
    connect(&ws, &Workspace::sheetClosed, this, refresh);
    connect(&ws, &Workspace::activeChanged, this, refresh);
    connect(&ws, &Workspace::recordChanged, this, refresh);
}

void NavigationWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs from the event loop after the show event has been handled; with `this` as context it is
    // dropped if the window is deleted first.
    QTimer::singleShot(0, this, [this] {
        UPDateTablesTabsData();
        // The lists are refilled at each show, but the window is docked only while the flag is
        // off.
        if (t_F40_WindowPosWasSet || !screen())
            return;
        const QRect area = screen()->availableGeometry();
        // Leaves 20 pixels free at the right and the bottom: in a 1920 by 1040 area at 0,0, a
        // window 300 wide goes to x 1600 and becomes 1020 high.
        setGeometry(area.left() + area.width() - width() - 20, area.top(), width(), area.height() - 20);
        t_F40_WindowPosWasSet = true;
    });
}

void NavigationWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event also comes when the window gains activation, and the highlight must survive that.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        endColumnFrame();
}

void NavigationWindow::mousePressEvent(QMouseEvent* event) {
    t_F40_WindowPosWasSet = false; // the next show docks the window at the right edge again
    QWidget::mousePressEvent(event);
}

void NavigationWindow::UPDateTablesTabsData() {
    tabList_->clear();
    QTabWidget* tabs = mainWindow_.tabs();
    // Lines are added in tab order, so a line number is also a tab position; selectTabLine depends
    // on this.
    for (int i = 0; i < tabs->count(); ++i)
        tabList_->addItem(tabListName(tabs->tabText(i)));
    const int active = activeTabPosition(mainWindow_.workspace());
    if (active >= 0 && active < tabList_->count())
        tabList_->setCurrentRow(active);
    UPDateSGColumnNamesList();
}

// Without an active sheet the list stays empty. The highlight ends in either case, as its column
// number may belong to a table that is no longer active.
void NavigationWindow::UPDateSGColumnNamesList() {
    columnList_->clear();
    if (const Sheet* sheet = mainWindow_.workspace().activeSheet())
        columnList_->addItems(columnNamesList(sheet->grid()));
    endColumnFrame();
}

void NavigationWindow::endColumnFrame() {
    // Column -1 stands for no highlight; the repaint follows so that the grid is drawn from the
    // new state.
    mainWindow_.gridViewState().setHighlightedColumn(-1);
    mainWindow_.RePaintCurrentSG();
}

void NavigationWindow::selectTabLine(int line) {
    Workspace& ws = mainWindow_.workspace();
    const int slot = slotAtTabPosition(ws, line);
    // Returning here for the tab that is already active keeps its row highlight and header
    // captions.
    if (slot < 0 || slot == ws.activeIndex())
        return;
    if (mainWindow_.progressWindowShown())
        return; // no switching while a long operation shows its progress
    // Comes before the switch, while the tab showing the highlight is still the active one.
    mainWindow_.ResetSGHighLight();
    ws.setActiveIndex(slot);
}

void NavigationWindow::selectColumnLine(int line) {
    SheetPage* page = mainWindow_.activePage();
    if (!page || line < 0)
        return;
    const int col = line + 1;
    const GridViewport v = page->view()->gridViewport();
    // The top row is passed back unchanged, so the grid moves only sideways.
    page->view()->scrollToGridPosition(v.topRow, leftColumnShowing(col, v));
    mainWindow_.gridViewState().setHighlightedColumn(col);
    mainWindow_.RePaintCurrentSG();
}

void NavigationWindow::placeWindowsSideBySide() {
    if (!screen())
        return;
    const QRect area = screen()->availableGeometry();
    // Comes before setGeometry, which is meant for a window that is neither maximised nor
    // minimised.
    mainWindow_.showNormal();
    // The main window gets the width this window's frame leaves: in an area 1920 wide at x 0, with
    // a window 300 wide and no side borders, it is 1620 wide and this window starts at x 1620.
    mainWindow_.setGeometry(area.left(), area.top(), area.width() - frameGeometry().width(), area.height());
    setGeometry(area.left() + area.width() - width(), area.top(), width(), area.height());
}

} // namespace gridora::app::ui
