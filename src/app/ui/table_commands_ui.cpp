/*
 * Builds the commands of the active table as QActions and puts them on the table toolbar and in
 * the grid's context menu. A toolbar button, a menu entry and a grid key all end in the same
 * QAction, whose lambda looks up the active page, its selection and its current cell at the moment
 * it runs. Changing commands pass through editablePage(), and updateEnabled() greys them out while
 * the active table is busy. The constructor sets the order: toolbar, actions, sort panel, then the
 * pages, whose connections use all of these.
 */
#include "app/ui/table_commands_ui.h"

#include "app/cell_clipboard.h"
#include "app/notifier.h"
#include "app/table_commands.h"
#include "app/ui/command_icons.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/sort_panel.h"
#include "app/ui/system_clipboard.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

namespace gridora::app::ui {

namespace {

// Goes on the toolbar button alone and not on the action, because the right click it mentions
// works only on that button.
const QString kSelectTableHint = QStringLiteral("Выделить всю таблицу (Ctrl+A)\r\n\r\nВыделить выбранные "
                                                "строки целиком - правый клик!");
// The button has only a menu and no default action, so it has no tool tip to take over and needs
// this one.
const QString kSpreadsheetButtonHint =
    QStringLiteral("Копировать таблицу в Excel / Вставить таблицу из Excel");

} // namespace

// The order of steps matters: buildActions() fills toolBar_, so the toolbar must exist first, and
// attachToPage() connects Escape to sortPanel_, so the panel must exist before any page is
// attached.
TableCommandsUi::TableCommandsUi(MainWindow& window)
    : QObject(&window), window_(window), clipboard_(std::make_unique<SystemClipboard>()) {
    toolBar_ = new QToolBar(QStringLiteral("Таблица"), &window);
    toolBar_->setObjectName(QStringLiteral("tableToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));
    // A row of its own under the main toolbar, so that neither folds its buttons away on a narrow screen.
    window.addToolBarBreak(Qt::TopToolBarArea);
    window.addToolBar(Qt::TopToolBarArea, toolBar_);
    // A command chosen from a toolbar that did not fit (its overflow shown over the grid) folds it again.
    connect(toolBar_, &QToolBar::actionTriggered, this, [this] { collapseOverflow(*toolBar_); });
    buildActions();
    // Made after buildActions(), so that its toggle comes last on the toolbar, behind a separator
    // of its own.
    sortPanel_ = new SortPanel(window);
    toolBar_->addSeparator();
    toolBar_->addAction(sortPanel_->toggleAction());

    Workspace& ws = window.workspace();
    // Sheets created later are attached through this signal, those that exist already by the loop
    // below.
    connect(&ws, &Workspace::sheetCreated, this, &TableCommandsUi::attachToPage);
    for (int slot = 0; slot < ws.slotCount(); ++slot)
        attachToPage(slot);
    // The enabled state depends both on which tab is active and on whether that tab is busy, so
    // either change has to refresh it.
    connect(&ws, &Workspace::busyChanged, this, &TableCommandsUi::updateEnabled);
    connect(&ws, &Workspace::activeChanged, this, &TableCommandsUi::updateEnabled);
}

TableCommandsUi::~TableCommandsUi() = default;

// Makes an action owned by this object, with the caption as text and as tool tip; a caller that
// wants another tool tip sets it afterwards. Keys named in a caption are only text: no shortcut is
// set here, and the grid's keys arrive through attachToPage(). Pass true for changesTable when the
// command alters cells, or updateEnabled() will leave it enabled on a busy table.
QAction* TableCommandsUi::command(const QString& caption, const QIcon& icon, std::function<void()> run,
                                  bool changesTable) {
    auto* action = new QAction(icon, caption, this);
    action->setToolTip(caption);
    connect(action, &QAction::triggered, this, std::move(run));
    if (changesTable)
        changingActions_.append(action);
    return action;
}

// The lambdas stored in actions outlive this method, so they capture the local helpers by value;
// only the workspace, the notifier and this object are held by reference or pointer.
void TableCommandsUi::buildActions() {
    Workspace& ws = window_.workspace();
    // Resolves the active sheet at each call, so an action follows the user from tab to tab. It
    // makes no check of its own: each command that uses it asks for activePage() first.
    const auto grid = [&ws]() -> const Grid& { return ws.sheet(ws.activeIndex()).grid(); };
    // Gives 0, 0 when there is no page, so callers still have to check for one before using the
    // result.
    const auto current = [this](int& col, int& row) {
        SheetPage* page = window_.activePage();
        col = page ? page->view()->currentGridColumn() : 0;
        row = page ? page->view()->currentGridRow() : 0;
    };
    // Runs `edit` on the active tab when it may change, with the current cell.
    const auto onCurrent = [this, current](auto edit) {
        // With the current cell in column 3, row 2, the returned function calls edit(slot, 3, 2).
        // The cell is read only after editablePage() has agreed, and nothing is called when it
        // returns null.
        return [this, current, edit] {
            SheetPage* page = editablePage();
            if (!page)
                return;
            int col = 0;
            int row = 0;
            current(col, row);
            edit(page->slot(), col, row);
        };
    };
    Notifier& notifier = window_.notifier();

    copyCells_ = command(
        QStringLiteral("Копировать ячейки (Ctrl+C)"),
        themedIcon(QStringLiteral("edit-copy"), QStyle::SP_FileIcon),
        [this, grid] {
            // Copying leaves the table as it is, so an active page is enough and a busy table is
            // not refused.
            if (window_.activePage())
                copySGCells(grid(), selection(), *clipboard_);
        },
        false);
    cutCells_ = command(
        QStringLiteral("Вырезать ячейки (Ctrl+X)"), themedIcon(QStringLiteral("edit-cut")),
        [this, &ws] {
            // The busy state is asked again here, at the moment of running, although
            // updateEnabled() already disables the action: that state changes only when a
            // workspace signal arrives.
            if (SheetPage* page = editablePage())
                cutSGCells(ws, page->slot(), selection(), *clipboard_);
        },
        true);
    pasteCells_ = command(
        QStringLiteral("Вставить ячейки/текст в ячейку (Ctrl+V)"), themedIcon(QStringLiteral("edit-paste")),
        [this, &ws] {
            if (SheetPage* page = editablePage())
                pasteSGCells(ws, page->slot(), selection(), *clipboard_);
        },
        true);
    clearCells_ = command(
        QStringLiteral("Очистить выделенные ячейки (Del)"),
        themedIcon(QStringLiteral("edit-delete"), QStyle::SP_DialogDiscardButton),
        [this, &ws] {
            if (SheetPage* page = editablePage())
                clearSGCells(ws, page->slot(), selection());
        },
        true);
    copyCellsText_ = command(
        QStringLiteral("Копировать текст выделенных ячеек"),
        themedIcon(QStringLiteral("accessories-text-editor")),
        [this, grid] {
            if (window_.activePage())
                copySGCellsText(grid(), selection(), *clipboard_);
        },
        false);
    copyColumnText_ = command(
        QStringLiteral("Копировать текст выбранного столбца (без ячейки заголовка)"),
        gridPictureIcon(GridPicture::CopyColumnText),
        [this, grid, current] {
            int col = 0;
            int row = 0;
            current(col, row);
            // The column is that of the current cell, not of the selection, so with several
            // columns selected just one is copied.
            if (window_.activePage())
                copySGColumnText(grid(), col, *clipboard_);
        },
        false);
    pasteLines_ =
        command(QStringLiteral("Вставить многострочный текст в разные ячейки столбца"),
                gridPictureIcon(GridPicture::PasteLines), onCurrent([this, &ws](int slot, int col, int row) {
                    pasteLinesToSGColumn(ws, slot, col, row, *clipboard_);
                }),
                true);
    pasteValue_ = command(
        QStringLiteral("Вставить одно и то же значение во все выделенные ячейки (Shift+Ctrl+V)"),
        gridPictureIcon(GridPicture::PasteValue),
        [this, &ws] {
            // Works on the whole selection, unlike the neighbouring paste of lines, which starts
            // from the current cell.
            if (SheetPage* page = editablePage())
                pasteValueToSGCells(ws, page->slot(), selection(), *clipboard_);
        },
        true);
    pasteValue_->setToolTip(
        QStringLiteral("Вставить одно и то же значение во все выделенные ячейки (shift+ctrl+v)"));
    copyForSpreadsheet_ = command(
        QStringLiteral("Копировать таблицу для вставки в Excel"), gridPictureIcon(GridPicture::Spreadsheet),
        [this, grid] {
            if (!window_.activePage())
                return;
            const Grid table = grid(); // what is copied is the table as it is now
            CopyTableToClipboard(table, *clipboard_, window_.progressWindow());
        },
        false);
    pasteFromSpreadsheet_ = command(
        QStringLiteral("Вставить таблицу, скопированную из Excel"), gridPictureIcon(GridPicture::Spreadsheet),
        [this, &ws, &notifier] {
            // The page's editing is switched on again only when the paste reports success; after a
            // failed one the page is left as it was.
            if (SheetPage* page = editablePage())
                if (PasteClipboardExcelTableToStringGrid(ws, page->slot(), *clipboard_, notifier,
                                                         window_.progressWindow()))
                    page->enableeditcelltext();
        },
        true);

    selectTable_ = command(
        QStringLiteral("Выделить таблицу (Ctrl+A)"), themedIcon(QStringLiteral("edit-select-all")),
        [this, grid] {
            if (SheetPage* page = window_.activePage())
                afterSelection(page, tableSelectionOfSG(grid(), true));
        },
        false);
    selectTableWithoutHeader_ = command(
        QStringLiteral("Выделить таблицу без строки заголовка"),
        gridPictureIcon(GridPicture::SelectTableWithoutHeader),
        [this, grid] {
            if (SheetPage* page = window_.activePage())
                afterSelection(page, tableSelectionOfSG(grid(), false));
        },
        false);
    selectRow_ = command(
        QStringLiteral("Выделить строку (Сtrl+Сlick по левому столбцу с номерами)"),
        gridPictureIcon(GridPicture::SelectRow),
        [this] {
            if (SheetPage* page = window_.activePage()) {
                // Rows and columns are selected by the page itself, so these commands do not go
                // through afterSelection() and have to refresh the page's current row and column
                // values themselves.
                page->SelectSGRow(page->view()->currentGridRow());
                page->ObtainCurrentRowAndColumnValues();
            }
        },
        false);
    selectColumn_ = command(
        QStringLiteral("Выделить столбец (Сtrl+Сlick по верхрей строке с номерами)"),
        gridPictureIcon(GridPicture::SelectColumn),
        [this] {
            if (SheetPage* page = window_.activePage()) {
                // Here true takes the header cell into the selection; the command without the
                // header passes false.
                page->SelectSGColumn(page->view()->currentGridColumn(), true);
                page->ObtainCurrentRowAndColumnValues();
            }
        },
        false);
    // Replaces the long caption that command() set as the tool tip; the action's text keeps it.
    selectColumn_->setToolTip(QStringLiteral("Выделить столбец"));
    selectColumnWithoutHeader_ = command(
        QStringLiteral("Выделить столбец без ячейки заголовка (Ctrl+Click по верхней строке с нумерацией)"),
        gridPictureIcon(GridPicture::SelectColumnWithoutHeader),
        [this] {
            if (SheetPage* page = window_.activePage()) {
                page->SelectSGColumn(page->view()->currentGridColumn(), false);
                page->ObtainCurrentRowAndColumnValues();
            }
        },
        false);
    selectColumnWithoutHeader_->setToolTip(
        QStringLiteral("Выделить столбец без ячейки заголовка (Сtrl+Сlick по верхрей строке с номерами)"));

    // Shared by the six commands that insert or delete a row or column. It may capture by
    // reference because it is called only inside buildActions(), but the inner lambda is stored in
    // the action and so holds its edit by value. Both column and row are passed on, whichever the
    // edit concerns.
    const auto rowColumn = [&](const QString& caption, GridPicture picture, RowColumnEdit edit) {
        return command(caption, gridPictureIcon(picture),
                       onCurrent([&ws, &notifier, edit](int slot, int col, int row) {
                           runRowColumnEdit(ws, slot, edit, col, row, notifier);
                       }),
                       true);
    };
    insertColumnLeft_ = rowColumn(QStringLiteral("Вставить столбец левее выбранного"),
                                  GridPicture::InsertColumnLeft, RowColumnEdit::InsertColumnLeft);
    insertColumnRight_ = rowColumn(QStringLiteral("Вставить столбец правее выбранного"),
                                   GridPicture::InsertColumnRight, RowColumnEdit::InsertColumnRight);
    insertRowAbove_ = rowColumn(QStringLiteral("Вставить строку выше выбранной"), GridPicture::InsertRowAbove,
                                RowColumnEdit::InsertRowAbove);
    insertRowBelow_ = rowColumn(QStringLiteral("Вставить строку ниже выбранной"), GridPicture::InsertRowBelow,
                                RowColumnEdit::InsertRowBelow);
    deleteColumn_ = rowColumn(QStringLiteral("Удалить выбранный столбец"), GridPicture::DeleteColumn,
                              RowColumnEdit::DeleteColumn);
    deleteRow_ = rowColumn(QStringLiteral("Удалить выбранную строку"), GridPicture::DeleteRow,
                           RowColumnEdit::DeleteRow);

    duplicateColumn_ = command(
        QStringLiteral("Создать дубликат столбца"), gridPictureIcon(GridPicture::DuplicateColumn),
        onCurrent([&ws, &notifier](int slot, int col, int) { duplicateSGColumn(ws, slot, col, notifier); }),
        true);
    // Shared by the four copies into the column on the right, which differ only in mode and
    // caption. As in rowColumn, the mode is captured by value because the action outlives this
    // call.
    const auto copyRight = [&](const QString& caption, ColumnCopy mode) {
        return command(caption, gridPictureIcon(GridPicture::CopyColumnRight),
                       onCurrent([&ws, &notifier, mode](int slot, int col, int) {
                           copySGColumnToRight(ws, slot, col, mode, notifier);
                       }),
                       true);
    };
    copyColumnRight_ =
        copyRight(QStringLiteral("Скопировать содержимое столбца в соседний (правый)"), ColumnCopy::All);
    copyColumnRightSkipEmpty_ = copyRight(
        QStringLiteral("Скопировать содержимое столбца в соседний (правый, не копируя пустые ячейки)"),
        ColumnCopy::SkipEmptySource);
    copyColumnRightKeepFilled_ =
        copyRight(QStringLiteral("Скопировать содержимое столбца в соседний (правый) без замены содержимого"),
                  ColumnCopy::KeepFilledTarget);
    emptyRightWhereEmpty_ =
        copyRight(QStringLiteral("Оставить в столбце правее только те ячейки, которые не пустые в выбранном"),
                  ColumnCopy::EmptyWhereNoSource);
    sortColumns_ = command(
        QStringLiteral("Сортировка столбцов в алфавитном порядке (правее выбранного)"),
        themedIcon(QStringLiteral("view-sort-ascending")),
        onCurrent([&ws, &notifier](int slot, int col, int) { sortSGColumnsByName(ws, slot, col, notifier); }),
        true);
    transpose_ = command(
        QStringLiteral("Выполнить инверсию таблицы (преобразовать строки в столбцы, а столбцы в строки)"),
        gridPictureIcon(GridPicture::Transpose),
        [this, &ws] {
            SheetPage* page = editablePage();
            if (!page)
                return;
            GridView* view = page->view();
            // The selection and the scroll position are read before transposing, since the table's
            // shape changes under the view.
            const GridSelection kept = view->gridSelection();
            const int left = view->horizontalScrollBar()->value();
            const int top = view->verticalScrollBar()->value();
            // When nothing was transposed the view is left alone, so there is nothing to restore.
            if (!transposeSG(ws, page->slot()))
                return;
            // The same coordinates are selected again, not the cells that moved. The scroll bars
            // are set after it, so that any scrolling caused by selecting is overridden; Qt clamps
            // a value that lies beyond the new range.
            view->selectGridRange(kept);
            view->horizontalScrollBar()->setValue(left);
            view->verticalScrollBar()->setValue(top);
            page->enableeditcelltext();
        },
        true);

    // The grid's context menu holds the commands that are not reached only by keys and buttons.
    for (QAction* a :
         {copyCellsText_, copyColumnText_, pasteLines_, copyForSpreadsheet_, pasteFromSpreadsheet_,
          selectColumnWithoutHeader_, insertRowAbove_, insertRowBelow_, insertColumnLeft_, insertColumnRight_,
          deleteColumn_, deleteRow_, duplicateColumn_, copyColumnRight_, copyColumnRightSkipEmpty_,
          copyColumnRightKeepFilled_, emptyRightWhereEmpty_, sortColumns_}) {
        // The list returned by gridMenuActions() and the window's menu are filled in one pass, so
        // they share the order written above.
        gridMenuActions_.append(a);
        window_.addGridMenuAction(a);
    }

    // The table toolbar: the clipboard, the selections, the rows and the columns; the less used commands
    // of a group are in the drop-down of its button.
    for (QAction* a : {copyCells_, cutCells_, pasteCells_, clearCells_})
        toolBar_->addAction(a);
    // The first argument runs on a plain click. It is repeated in the menu list, so that the
    // drop-down shows the whole group.
    addGroupButton(copyCellsText_, {copyCellsText_, copyColumnText_}, QStringLiteral("copyTextButton"));
    addGroupButton(pasteLines_, {pasteLines_, pasteValue_}, QStringLiteral("pasteSpecialButton"));
    auto* spreadsheetMenu = new QMenu(&window_);
    spreadsheetMenu->addAction(copyForSpreadsheet_);
    spreadsheetMenu->addAction(pasteFromSpreadsheet_);
    auto* spreadsheetButton = new QToolButton(toolBar_);
    spreadsheetButton->setIcon(gridPictureIcon(GridPicture::Spreadsheet));
    spreadsheetButton->setToolTip(kSpreadsheetButtonHint);
    spreadsheetButton->setMenu(spreadsheetMenu);
    // There is no main command here, so a press anywhere on the button opens the menu.
    spreadsheetButton->setPopupMode(QToolButton::InstantPopup);
    spreadsheetButton->setObjectName(QStringLiteral("spreadsheetButton"));
    toolBar_->addWidget(spreadsheetButton);
    // A button added with addWidget() does not take part in the toolbar's actionTriggered signal,
    // so the overflow has to be folded from the menu.
    connect(spreadsheetMenu, &QMenu::triggered, this, [this] { collapseOverflow(*toolBar_); });
    toolBar_->addSeparator();
    toolBar_->addAction(selectTable_);
    // addAction() makes the button itself, so it has to be asked for before a hint and a
    // right-press handler can be put on it.
    if (QWidget* button = toolBar_->widgetForAction(selectTable_)) {
        button->setToolTip(kSelectTableHint);
        onRightPress(*button, [this] { SelectEntireRows(); });
    }
    addGroupButton(selectRow_, {selectRow_, selectTableWithoutHeader_}, QStringLiteral("selectRowsButton"));
    addGroupButton(selectColumn_, {selectColumn_, selectColumnWithoutHeader_},
                   QStringLiteral("selectColumnsButton"));
    toolBar_->addSeparator();
    // A plain click inserts below, and for columns to the right, although the menu lists above and
    // left first.
    addGroupButton(insertRowBelow_, {insertRowAbove_, insertRowBelow_}, QStringLiteral("insertRowButton"));
    addGroupButton(insertColumnRight_, {insertColumnLeft_, insertColumnRight_},
                   QStringLiteral("insertColumnButton"));
    toolBar_->addAction(deleteRow_);
    toolBar_->addAction(deleteColumn_);
    toolBar_->addAction(transpose_);
}

// The button takes its icon, tool tip and enabled state from main, so it greys out together with
// that action.
QToolButton* TableCommandsUi::addGroupButton(QAction* main, const QList<QAction*>& menuActions,
                                             const QString& name) {
    auto* button = new QToolButton(toolBar_);
    button->setObjectName(name);
    button->setDefaultAction(main);
    // setMenu() does not take ownership, so the button is made the menu's parent and deletes it.
    auto* menu = new QMenu(button);
    menu->addActions(menuActions);
    button->setMenu(menu);
    // Splits the button: the main part runs the default action and the arrow opens the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    toolBar_->addWidget(button);
    // Needed for the same reason as with the spreadsheet menu: the toolbar does not report actions
    // of widgets added to it.
    connect(button, &QToolButton::triggered, this, [this] { collapseOverflow(*toolBar_); });
    return button;
}

// Finds the extension button by Qt's internal object name and does nothing if there is none. A
// click toggles it, so it is clicked only while checked; otherwise the call would open the
// overflow instead of folding it.
void collapseOverflow(QToolBar& toolBar) {
    // The overflow is the toolbar's own checkable extension button: checked while it shows the rest.
    if (auto* more = toolBar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        if (more->isChecked())
            more->click();
}

// Connects one page to the shared actions; a slot without a page is skipped. Call it once per
// page, because a second call would connect the keys again and run each command twice.
void TableCommandsUi::attachToPage(int slot) {
    SheetPage* page = window_.pageOfSlot(slot);
    if (!page)
        return;
    GridView* view = page->view();
    // The grid's command keys, which the page reads by the physical key (so they work under any layout).
    connect(page, &SheetPage::gridCommandKey, this, [this](GridKeyCommand command) {
        // For a paste key the page sends PasteCells, the target becomes pasteCells_, and its
        // lambda goes on to editablePage() and pasteSGCells(). Values without a case leave the
        // target null and are ignored.
        QAction* target = nullptr;
        switch (command) {
        case GridKeyCommand::CopyCells:
            target = copyCells_;
            break;
        case GridKeyCommand::PasteCells:
            target = pasteCells_;
            break;
        case GridKeyCommand::PasteValue:
            target = pasteValue_;
            break;
        case GridKeyCommand::CutCells:
            target = cutCells_;
            break;
        case GridKeyCommand::ClearCells:
            target = clearCells_;
            break;
        case GridKeyCommand::SelectTable:
            target = selectTable_;
            break;
        default:
            break;
        }
        // Going through the action keeps keys and buttons alike: trigger() does nothing on a
        // disabled action.
        if (target)
            target->trigger();
    });
    // WidgetShortcut limits Escape to the moments when the view itself has the focus, so other
    // widgets keep their own use of the key. The view owns the shortcut, which goes away with it.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), view, nullptr, nullptr, Qt::WidgetShortcut);
    connect(esc, &QShortcut::activated, sortPanel_, &QWidget::hide);
}

// Only the active tab counts. If tab 2 is busy while tab 0 is active, the commands stay enabled,
// and switching to tab 2 disables them through activeChanged. Copying and selecting are not in the
// list and stay available.
void TableCommandsUi::updateEnabled() {
    const bool busy = window_.workspace().isBusy(window_.workspace().activeIndex());
    for (QAction* action : std::as_const(changingActions_))
        action->setEnabled(!busy);
}

// Returns null in two cases: silently without an active page, and with a warning when its table is
// busy. Every changing command must test the result before touching the table.
SheetPage* TableCommandsUi::editablePage() {
    SheetPage* page = window_.activePage();
    if (!page)
        return nullptr;
    if (window_.workspace().isBusy(page->slot())) {
        window_.notifier().show(kTableBusyMessage, MessageKind::Warning);
        return nullptr;
    }
    return page;
}

// Without an active page the result is a default GridSelection, so callers that act on it check
// for a page themselves.
GridSelection TableCommandsUi::selection() const {
    SheetPage* page = window_.activePage();
    return page ? page->view()->gridSelection() : GridSelection{};
}

// The selection is set first, because the page's refresh calls after it are meant to see the new
// one. The page must not be null.
void TableCommandsUi::afterSelection(SheetPage* page, const GridSelection& selection) {
    page->view()->selectGridRange(selection);
    page->view()->viewport()->update();
    page->loadeditcelltext();
    page->ObtainCurrentRowAndColumnValues();
}

void TableCommandsUi::SelectEntireRows() {
    SheetPage* page = window_.activePage();
    if (!page)
        return;
    // Kept so that it can serve both as the input for the widening and as the selection to put
    // back when there is nothing to widen.
    const GridSelection current = page->view()->gridSelection();
    const std::optional<GridSelection> rows =
        entireRowsSelection(window_.workspace().sheet(page->slot()).grid(), current);
    // An empty optional means that no whole rows could be derived from the selection: the user
    // gets a message, and the earlier selection is set again after it.
    if (!rows) {
        window_.notifier().show(kSelectRowsFirstMessage, MessageKind::Information);
        page->view()->selectGridRange(current);
        return;
    }
    afterSelection(page, *rows);
}

} // namespace gridora::app::ui
