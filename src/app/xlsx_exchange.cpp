#include "app/xlsx_exchange.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "app/xls_reader.h"
#include "app/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

#include <filesystem>

namespace gridora::app {

namespace {

constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

} // namespace

XlsxImportResult Xls_To_StringGrid(Workspace& workspace, int slot, const QString& xlsxFile,
                                   ProgressSink& progress, Notifier& notifier) {
    BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        notifier.show(kTableBusyMessage, MessageKind::Warning);
        return XlsxImportResult::Busy;
    }
    GuardedProgress sink(progress, guard);
    sink.start();
    sink.setPercent(0);
    WorkbookReader reader; // ".xls" or ".xlsx" by the name
    if (!reader.open(xlsxFile)) {
        sink.finish();
        notifier.show(kXlsxOpenErrorPrefix + reader.errorText() + QStringLiteral(")!"), MessageKind::Error);
        return XlsxImportResult::Failed;
    }

    // Rows arrive in order; the gaps between them are empty rows.
    Grid table(1, 1);
    GridRowBuilder builder;
    const auto result = reader.readRows(
        [&](const XlsxReader::Row& row) {
            while (table.rowCount() < row.number)
                table.appendRow(GridRow());
            int column = 1;
            for (qsizetype i = 0; i < row.columns.size(); ++i) {
                for (; column < row.columns[i]; ++column)
                    builder.appendEmpty();
                builder.append(row.texts[i]);
                ++column;
            }
            table.appendRow(builder.build());
            return true;
        },
        sink);
    sink.finish();

    // The used range reaches the largest cell reference met, also of cells without a value.
    const int lastRow = std::max({reader.lastRow(), table.rowCount() - 1, 1});
    const int lastColumn = std::max(reader.lastColumn(), 1);
    table.resize(std::max(lastColumn + 1, table.colCount()), lastRow + 3);
    guard.editTable(
        TableExtent::wholeTable(),
        [&table](Grid& grid) {
            grid = std::move(table);
            return false;
        },
        SnapshotPolicy::Keep);
    guard.release();

    if (result == XlsxReader::ReadResult::Failed) {
        workspace.markPartlyLoaded(slot, QFileInfo(xlsxFile).fileName());
        notifier.show(kXlsxOpenErrorPrefix + reader.errorText() + QStringLiteral(")!"), MessageKind::Error);
        return XlsxImportResult::Failed;
    }
    workspace.markModified(slot);
    return result == XlsxReader::ReadResult::Stopped ? XlsxImportResult::Stopped : XlsxImportResult::Imported;
}

XlsxExportResult writeTableToXlsx(const Grid& grid, const QString& path, ProgressSink& progress) {
    XlsxExportResult out;
    int lastRow = 0, lastColumn = 0;
    GETLastCell(grid, lastRow, lastColumn);
    if (lastRow > kMaxSheetRows || lastColumn > kMaxSheetColumns) {
        out.error = QStringLiteral("таблица больше листа книги (") + QString::number(kMaxSheetRows) +
                    QStringLiteral(" строк, ") + QString::number(kMaxSheetColumns) +
                    QStringLiteral(" столбцов)");
        return out;
    }
    const QFileInfo target(path);
    const QString partial =
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    QFile::remove(partial);
    const QByteArray partialName = QFile::encodeName(partial);
    QByteArray tmpdir = QFile::encodeName(target.absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(partialName.constData(), &options);
    if (!workbook) {
        out.error = QStringLiteral("не удалось создать файл ") + partial;
        return out;
    }
    const QByteArray sheetName = kXlsxSheetName.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.constData());

    progress.start();
    ProgressTicker ticker(progress, lastRow, 100);
    lxw_error failure = LXW_NO_ERROR;
    for (int r = 1; r <= lastRow && failure == LXW_NO_ERROR; ++r) {
        if (!ticker.tick(r)) {
            out.stopped = true;
            break;
        }
        const GridRow& row = grid.row(r);
        const int length = std::min(row.length(), lastColumn);
        for (int i = 0; i < length; ++i) {
            if (row.cellIsEmpty(i))
                continue;
            QString text = row.text(i);
            if (text.size() > kXlsxCellTextMax) {
                int keep = kXlsxCellTextMax;
                if (text[keep - 1].isHighSurrogate())
                    --keep;
                text.truncate(keep);
                ++out.shortenedCells;
            }
            const QByteArray utf8 = text.toUtf8();
            failure =
                worksheet_write_string(sheet, lxw_row_t(r - 1), lxw_col_t(i), utf8.constData(), nullptr);
            if (failure != LXW_NO_ERROR)
                break;
        }
    }
    progress.finish();
    const lxw_error closed = workbook_close(workbook);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (out.stopped || failure != LXW_NO_ERROR) {
        QFile::remove(partial);
        if (failure != LXW_NO_ERROR)
            out.error = QString::fromUtf8(lxw_strerror(failure));
        return out;
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(partialName.toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec) {
        QFile::remove(partial);
        out.error = QString::fromLocal8Bit(ec.message().c_str());
        return out;
    }
    out.written = true;
    return out;
}

} // namespace gridora::app
