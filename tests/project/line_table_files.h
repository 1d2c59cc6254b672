#pragma once

// Table files for tests of the project files and the session: one cell per line, in column 1. Stand-ins
// for the CSV loader and writer, with the same effects on a slot's record.
#include "app/notifier.h"
#include "app/workspace.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace testfiles {

inline bool writeLines(const QString& path, const QStringList& lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lines.join(QStringLiteral("\n")).toUtf8());
    return true;
}

inline QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Loads the file's lines into column 1 and binds the slot to the file; reports a file it cannot read.
inline bool loadLines(gridora::app::Workspace& ws, gridora::app::Notifier& notifier, int slot,
                      const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        notifier.show(QStringLiteral("Не удалось загрузить файл ") + path, gridora::app::MessageKind::Error);
        return false;
    }
    const QStringList lines = readLines(path);
    ws.editTable(
        slot, gridora::app::TableExtent::wholeTable(),
        [&lines](gridora::app::Grid& grid) {
            grid = gridora::app::Grid(33, std::max(33, int(lines.size()) + 1));
            for (int i = 0; i < lines.size(); ++i)
                grid.setCellAtColRow(1, i + 1, lines.at(i));
            return false;
        },
        gridora::app::SnapshotPolicy::Keep);
    ws.markLoaded(slot, path);
    return true;
}

// Saves column 1 over the slot's file, or to `dialogAnswer` when it has none ("" = the dialog was
// cancelled); false when nothing was saved.
inline bool saveLines(gridora::app::Workspace& ws, int slot, const QString& dialogAnswer = {}) {
    const gridora::app::Sheet& s = ws.sheet(slot);
    const quint64 revision = s.revision();
    const QString path = s.path().isEmpty() ? dialogAnswer : s.path();
    if (path.isEmpty())
        return false;
    QStringList lines;
    for (int r = 1; r < s.grid().rowCount(); ++r)
        lines.append(s.grid().cellAtColRow(1, r));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lines.join(QStringLiteral("\n")).toUtf8());
    if (!file.commit())
        return false;
    ws.markSaved(slot, path, revision);
    return true;
}

} // namespace testfiles
