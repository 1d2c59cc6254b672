#include "app/ui/table_commands_ui.h"

#include "app/cell_clipboard.h"
#include "app/notifier.h"
#include "app/table_commands.h"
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

const QString kSelectTableHint = QStringLiteral("Выделить всю таблицу (Ctrl+A)\r\n\r\nВыделить выбранные "
                                                "строки целиком - правый клик!");
const QString kSpreadsheetButtonHint =
    QStringLiteral("Копировать таблицу в Excel / Вставить таблицу из Excel");

// A toolbar picture made of a short text, so every command has a button that says what it does.
QIcon glyphIcon(const QString& glyph) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(glyph.size() > 2 ? 9 : 14);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x40, 0x80));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

} // namespace

TableCommandsUi::TableCommandsUi(MainWindow& window)
    : QObject(&window), window_(window), clipboard_(std::make_unique<SystemClipboard>()) {
    toolBar_ = new QToolBar(QStringLiteral("Таблица"), &window);
    toolBar_->setObjectName(QStringLiteral("tableToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));
    window.addToolBar(Qt::TopToolBarArea, toolBar_);
    buildActions();
    sortPanel_ = new SortPanel(window);
    toolBar_->addSeparator();
    toolBar_->addAction(sortPanel_->toggleAction());

    Workspace& ws = window.workspace();
    connect(&ws, &Workspace::sheetCreated, this, &TableCommandsUi::attachToPage);
    for (int slot = 0; slot < ws.slotCount(); ++slot)
        attachToPage(slot);
    connect(&ws, &Workspace::busyChanged, this, &TableCommandsUi::updateEnabled);
    connect(&ws, &Workspace::activeChanged, this, &TableCommandsUi::updateEnabled);
}

TableCommandsUi::~TableCommandsUi() = default;

QAction* TableCommandsUi::command(const QString& caption, const QString& glyph, std::function<void()> run,
                                  bool changesTable) {
    auto* action = new QAction(glyphIcon(glyph), caption, this);
    action->setToolTip(caption);
    connect(action, &QAction::triggered, this, std::move(run));
    if (changesTable)
        changingActions_.append(action);
    return action;
}

void TableCommandsUi::buildActions() {
    Workspace& ws = window_.workspace();
    const auto grid = [&ws]() -> const Grid& { return ws.sheet(ws.activeIndex()).grid(); };
    const auto current = [this](int& col, int& row) {
        SheetPage* page = window_.activePage();
        col = page ? page->view()->currentGridColumn() : 0;
        row = page ? page->view()->currentGridRow() : 0;
    };
    // Runs `edit` on the active tab when it may change, with the current cell.
    const auto onCurrent = [this, current](auto edit) {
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
        QStringLiteral("Копировать ячейки (Ctrl+C)"), QStringLiteral("⎘"),
        [this, grid] {
            if (window_.activePage())
                copySGCells(grid(), selection(), *clipboard_);
        },
        false);
    cutCells_ = command(
        QStringLiteral("Вырезать ячейки (Ctrl+X)"), QStringLiteral("✂"),
        [this, &ws] {
            if (SheetPage* page = editablePage())
                cutSGCells(ws, page->slot(), selection(), *clipboard_);
        },
        true);
    pasteCells_ = command(
        QStringLiteral("Вставить ячейки/текст в ячейку (Ctrl+V)"), QStringLiteral("⎀"),
        [this, &ws] {
            if (SheetPage* page = editablePage())
                pasteSGCells(ws, page->slot(), selection(), *clipboard_);
        },
        true);
    clearCells_ = command(
        QStringLiteral("Очистить выделенные ячейки (Del)"), QStringLiteral("⌫"),
        [this, &ws] {
            if (SheetPage* page = editablePage())
                clearSGCells(ws, page->slot(), selection());
        },
        true);
    copyCellsText_ = command(
        QStringLiteral("Копировать текст выделенных ячеек"), QStringLiteral("T⎘"),
        [this, grid] {
            if (window_.activePage())
                copySGCellsText(grid(), selection(), *clipboard_);
        },
        false);
    copyColumnText_ = command(
        QStringLiteral("Копировать текст выбранного столбца (без ячейки заголовка)"), QStringLiteral("|⎘"),
        [this, grid, current] {
            int col = 0;
            int row = 0;
            current(col, row);
            if (window_.activePage())
                copySGColumnText(grid(), col, *clipboard_);
        },
        false);
    pasteLines_ = command(QStringLiteral("Вставить многострочный текст в разные ячейки столбца"),
                          QStringLiteral("≡↓"), onCurrent([this, &ws](int slot, int col, int row) {
                              pasteLinesToSGColumn(ws, slot, col, row, *clipboard_);
                          }),
                          true);
    pasteValue_ = command(
        QStringLiteral("Вставить одно и то же значение во все выделенные ячейки (Shift+Ctrl+V)"),
        QStringLiteral("⎀⎀"),
        [this, &ws] {
            if (SheetPage* page = editablePage())
                pasteValueToSGCells(ws, page->slot(), selection(), *clipboard_);
        },
        true);
    pasteValue_->setToolTip(
        QStringLiteral("Вставить одно и то же значение во все выделенные ячейки (shift+ctrl+v)"));
    copyForSpreadsheet_ = command(
        QStringLiteral("Копировать таблицу для вставки в Excel"), QStringLiteral("XL"),
        [this, grid] {
            if (!window_.activePage())
                return;
            const Grid table = grid(); // what is copied is the table as it is now
            CopyTableToClipboard(table, *clipboard_, window_.progressWindow());
        },
        false);
    pasteFromSpreadsheet_ = command(
        QStringLiteral("Вставить таблицу, скопированную из Excel"), QStringLiteral("XL"),
        [this, &ws, &notifier] {
            if (SheetPage* page = editablePage())
                if (PasteClipboardExcelTableToStringGrid(ws, page->slot(), *clipboard_, notifier,
                                                         window_.progressWindow()))
                    page->enableeditcelltext();
        },
        true);

    selectTable_ = command(
        QStringLiteral("Выделить таблицу (Ctrl+A)"), QStringLiteral("▦"),
        [this, grid] {
            if (SheetPage* page = window_.activePage())
                afterSelection(page, tableSelectionOfSG(grid(), true));
        },
        false);
    selectTableWithoutHeader_ = command(
        QStringLiteral("Выделить таблицу без строки заголовка"), QStringLiteral("▦₂"),
        [this, grid] {
            if (SheetPage* page = window_.activePage())
                afterSelection(page, tableSelectionOfSG(grid(), false));
        },
        false);
    selectRow_ = command(
        QStringLiteral("Выделить строку (Сtrl+Сlick по левому столбцу с номерами)"), QStringLiteral("▭"),
        [this] {
            if (SheetPage* page = window_.activePage()) {
                page->SelectSGRow(page->view()->currentGridRow());
                page->ObtainCurrentRowAndColumnValues();
            }
        },
        false);
    selectColumn_ = command(
        QStringLiteral("Выделить столбец (Сtrl+Сlick по верхрей строке с номерами)"), QStringLiteral("▯"),
        [this] {
            if (SheetPage* page = window_.activePage()) {
                page->SelectSGColumn(page->view()->currentGridColumn(), true);
                page->ObtainCurrentRowAndColumnValues();
            }
        },
        false);
    selectColumn_->setToolTip(QStringLiteral("Выделить столбец"));
    selectColumnWithoutHeader_ = command(
        QStringLiteral("Выделить столбец без ячейки заголовка (Ctrl+Click по верхней строке с нумерацией)"),
        QStringLiteral("▯₂"),
        [this] {
            if (SheetPage* page = window_.activePage()) {
                page->SelectSGColumn(page->view()->currentGridColumn(), false);
                page->ObtainCurrentRowAndColumnValues();
            }
        },
        false);
    selectColumnWithoutHeader_->setToolTip(
        QStringLiteral("Выделить столбец без ячейки заголовка (Сtrl+Сlick по верхрей строке с номерами)"));

    const auto rowColumn = [&](const QString& caption, const QString& glyph, RowColumnEdit edit) {
        return command(caption, glyph, onCurrent([&ws, &notifier, edit](int slot, int col, int row) {
                           runRowColumnEdit(ws, slot, edit, col, row, notifier);
                       }),
                       true);
    };
    insertColumnLeft_ = rowColumn(QStringLiteral("Вставить столбец левее выбранного"), QStringLiteral("+|◂"),
                                  RowColumnEdit::InsertColumnLeft);
    insertColumnRight_ = rowColumn(QStringLiteral("Вставить столбец правее выбранного"),
                                   QStringLiteral("▸|+"), RowColumnEdit::InsertColumnRight);
    insertRowAbove_ = rowColumn(QStringLiteral("Вставить строку выше выбранной"), QStringLiteral("+▴"),
                                RowColumnEdit::InsertRowAbove);
    insertRowBelow_ = rowColumn(QStringLiteral("Вставить строку ниже выбранной"), QStringLiteral("+▾"),
                                RowColumnEdit::InsertRowBelow);
    deleteColumn_ = rowColumn(QStringLiteral("Удалить выбранный столбец"), QStringLiteral("−|"),
                              RowColumnEdit::DeleteColumn);
    deleteRow_ =
        rowColumn(QStringLiteral("Удалить выбранную строку"), QStringLiteral("−▭"), RowColumnEdit::DeleteRow);

    duplicateColumn_ = command(
        QStringLiteral("Создать дубликат столбца"), QStringLiteral("||"),
        onCurrent([&ws, &notifier](int slot, int col, int) { duplicateSGColumn(ws, slot, col, notifier); }),
        true);
    const auto copyRight = [&](const QString& caption, ColumnCopy mode) {
        return command(caption, QStringLiteral("→|"),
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
        QStringLiteral("Сортировка столбцов в алфавитном порядке (правее выбранного)"), QStringLiteral("A→Z"),
        onCurrent([&ws, &notifier](int slot, int col, int) { sortSGColumnsByName(ws, slot, col, notifier); }),
        true);
    transpose_ = command(
        QStringLiteral("Выполнить инверсию таблицы (преобразовать строки в столбцы, а столбцы в строки)"),
        QStringLiteral("⤡"),
        [this, &ws] {
            SheetPage* page = editablePage();
            if (!page)
                return;
            GridView* view = page->view();
            const GridSelection kept = view->gridSelection();
            const int left = view->horizontalScrollBar()->value();
            const int top = view->verticalScrollBar()->value();
            if (!transposeSG(ws, page->slot()))
                return;
            view->selectGridRange(kept);
            view->horizontalScrollBar()->setValue(left);
            view->verticalScrollBar()->setValue(top);
            page->enableeditcelltext();
        },
        true);

    // The grid's context menu holds the commands that are not reached only by keys and buttons.
    for (QAction* a : {copyCellsText_, copyColumnText_, pasteLines_, copyForSpreadsheet_,
                       pasteFromSpreadsheet_, selectColumnWithoutHeader_, insertColumnRight_, deleteColumn_,
                       deleteRow_, duplicateColumn_, copyColumnRight_, copyColumnRightSkipEmpty_,
                       copyColumnRightKeepFilled_, emptyRightWhereEmpty_, sortColumns_}) {
        gridMenuActions_.append(a);
        window_.addGridMenuAction(a);
    }

    // The table toolbar: every button runs its command.
    for (QAction* a :
         {copyCells_, cutCells_, pasteCells_, clearCells_, copyCellsText_, pasteLines_, pasteValue_})
        toolBar_->addAction(a);
    auto* spreadsheetMenu = new QMenu(&window_);
    spreadsheetMenu->addAction(copyForSpreadsheet_);
    spreadsheetMenu->addAction(pasteFromSpreadsheet_);
    auto* spreadsheetButton = new QToolButton(toolBar_);
    spreadsheetButton->setIcon(glyphIcon(QStringLiteral("XL")));
    spreadsheetButton->setToolTip(kSpreadsheetButtonHint);
    spreadsheetButton->setMenu(spreadsheetMenu);
    spreadsheetButton->setPopupMode(QToolButton::InstantPopup);
    spreadsheetButton->setObjectName(QStringLiteral("spreadsheetButton"));
    toolBar_->addWidget(spreadsheetButton);
    toolBar_->addSeparator();
    for (QAction* a :
         {selectTable_, selectTableWithoutHeader_, selectRow_, selectColumn_, selectColumnWithoutHeader_})
        toolBar_->addAction(a);
    if (QWidget* button = toolBar_->widgetForAction(selectTable_)) {
        button->setToolTip(kSelectTableHint);
        onRightPress(*button, [this] { SelectEntireRows(); });
    }
    toolBar_->addSeparator();
    for (QAction* a : {insertColumnLeft_, insertColumnRight_, insertRowAbove_, insertRowBelow_, deleteColumn_,
                       deleteRow_, transpose_})
        toolBar_->addAction(a);
}

void TableCommandsUi::attachToPage(int slot) {
    SheetPage* page = window_.pageOfSlot(slot);
    if (!page)
        return;
    GridView* view = page->view();
    // The grid's command keys, which the page reads by the physical key (so they work under any layout).
    connect(page, &SheetPage::gridCommandKey, this, [this](GridKeyCommand command) {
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
        if (target)
            target->trigger();
    });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), view, nullptr, nullptr, Qt::WidgetShortcut);
    connect(esc, &QShortcut::activated, sortPanel_, &QWidget::hide);
}

void TableCommandsUi::updateEnabled() {
    const bool busy = window_.workspace().isBusy(window_.workspace().activeIndex());
    for (QAction* action : std::as_const(changingActions_))
        action->setEnabled(!busy);
}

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

GridSelection TableCommandsUi::selection() const {
    SheetPage* page = window_.activePage();
    return page ? page->view()->gridSelection() : GridSelection{};
}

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
    const GridSelection current = page->view()->gridSelection();
    const std::optional<GridSelection> rows =
        entireRowsSelection(window_.workspace().sheet(page->slot()).grid(), current);
    if (!rows) {
        window_.notifier().show(kSelectRowsFirstMessage, MessageKind::Information);
        page->view()->selectGridRange(current);
        return;
    }
    afterSelection(page, *rows);
}

} // namespace gridora::app::ui
