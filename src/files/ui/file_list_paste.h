#pragma once

#include "text/string_core.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>

namespace gridora::files::ui {

// Adds every non-blank line of the clipboard to a list of file paths, trimmed of surrounding blanks.
inline void pastePathsFromClipboard(QListWidget& list) {
    for (const QString& line : text::splitLines(QApplication::clipboard()->text())) {
        const QString path = text::ClearStringTails(line);
        if (!path.isEmpty())
            list.addItem(path);
    }
}

// Swaps the selected current item of a file list with the one above it; it stays selected.
inline void moveCurrentItemUp(QListWidget& list) {
    const int row = list.currentRow();
    if (row <= 0 || !list.currentItem()->isSelected())
        return;
    QListWidgetItem* item = list.takeItem(row);
    list.insertItem(row - 1, item);
    list.clearSelection();
    list.setCurrentRow(row - 1);
}

// The texts of all items of a list, each followed by CR LF, for the clipboard.
inline QString listItemLines(const QListWidget& list) {
    QString text;
    for (int i = 0; i < list.count(); ++i)
        text += list.item(i)->text() + QStringLiteral("\r\n");
    return text;
}

} // namespace gridora::files::ui
