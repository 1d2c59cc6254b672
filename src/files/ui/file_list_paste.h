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

} // namespace gridora::files::ui
