#include "app/ui/cell_hooks.h"

#include "app/cell_links.h"
#include "app/notifier.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_launchers.h"
#include "app/workspace.h"

#include <QAction>

namespace gridora::app::ui {

CellHooks::CellHooks(MainWindow& window, ToolLaunchers& launchers) : QObject(&window), window_(window) {
    const QList<QPair<Key, Qt::Key>> keys = {
        {Key::F1, Qt::Key_F1}, {Key::F2, Qt::Key_F2}, {Key::F3, Qt::Key_F3},
        {Key::F6, Qt::Key_F6}, {Key::F7, Qt::Key_F7},
    };
    for (const auto& [key, qtKey] : keys) {
        auto* action = new QAction(this);
        action->setShortcut(qtKey);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false); // the key stays free until its tool takes it
        const Key k = key;
        connect(action, &QAction::triggered, this, [this, k] {
            const auto handler = handlers_.value(k);
            SheetPage* page = window_.activePage();
            if (!handler || !page)
                return;
            handler(page->slot(), page->view()->currentGridColumn(), page->view()->currentGridRow());
        });
        window.addAction(action);
        keys_.insert(key, action);
    }
    openInBrowser_ = new QAction(QStringLiteral("Открыть содержимое ячейки в браузере"), this);
    openInBrowser_->setObjectName(QStringLiteral("N124"));
    connect(openInBrowser_, &QAction::triggered, this, &CellHooks::N124Click);
    connect(&launchers, &ToolLaunchers::cellImagesRequested, this, &CellHooks::ViewSGSelectedCellImages);

    window.addGridMenuAction(openInBrowser_); // the grid's pop-up menu
}

void CellHooks::setHandler(Key key, Handler handler) {
    keys_.value(key)->setEnabled(bool(handler));
    handlers_.insert(key, std::move(handler));
}

void CellHooks::N124Click() {
    SheetPage* page = window_.activePage();
    const Sheet* sheet = window_.workspace().activeSheet();
    if (!page || !sheet)
        return;
    const int col = page->view()->currentGridColumn();
    const int row = page->view()->currentGridRow();
    if (col < 1 || row < 1)
        return;
    const auto& open = window_.urlOpener();
    if (!open)
        return;
    const QString text = sheet->grid().cellAtColRow(col, row);
    // Relative references (the image download window writes "images/a1.jpg") are looked for beside the
    // table's file and in the download folder; a reference found nowhere is said, never searched for.
    const QList<ReferenceFolder> folders =
        window_.localReferences().foldersFor(sheet->path(), &sheet->grid(), row);
    const QList<QUrl> pages = cellBrowserPages(text, folders);
    const QStringList missing = missingLocalReferences(text, folders);
    if (!missing.isEmpty())
        window_.notifier().show(QStringLiteral("Не найдены ни файл, ни его папка: ") +
                                    missing.join(QStringLiteral(", ")),
                                MessageKind::Warning);
    // Each goes through the main window's way to the desktop: programs and desktop entries are refused,
    // files that are neither documents nor images are asked about, and failures are said.
    for (const QUrl& url : pages)
        open(url);
}

void CellHooks::ViewSGSelectedCellImages() {
    SheetPage* page = window_.activePage();
    const Sheet* sheet = window_.workspace().activeSheet();
    const int col = page ? page->view()->currentGridColumn() : 0;
    const int row = page ? page->view()->currentGridRow() : 0;
    if (!sheet || col < 1 || row < 1) {
        window_.notifier().show(kSelectImageCellMessage, MessageKind::Information);
        return;
    }
    if (cellImagesViewer_)
        cellImagesViewer_(sheet->grid().cellAtColRow(col, row));
}

} // namespace gridora::app::ui
