#include "app/xlsx_exchange.h"

#include "app/csv_file_load.h"
#include "app/grid_primitives.h"
#include "app/safe_save.h"
#include "app/workspace.h"
#include "app/xls_reader.h"
#include "app/xlsx_reader.h"
#include "text/utf8_lossless.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <xlsxwriter.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>

namespace gridora::app {

namespace {

constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;

} // namespace

QString workbookTooLargeText(const QString& fileName, const WorkbookImportLimits& limits) {
    const QLocale russian(QLocale::Russian);
    return QStringLiteral("книга ") + fileName +
           QStringLiteral(" слишком велика для вкладки: в её ячейках больше ") +
           russian.toString(limits.characters) +
           QStringLiteral(" символов (общая строка считается в "
                          "каждой ячейке, где она стоит) или больше ") +
           russian.toString(limits.cells) +
           QStringLiteral(" ячеек; преобразуйте её в CSV конвертером XLSX CSV Converter");
}

QString lateStopMessage(int rows) {
    return QStringLiteral(
               "Остановка пришла слишком поздно: лист прочитан целиком, импортированы все строки (") +
           QString::number(rows) + QStringLiteral(").");
}

namespace {

// A sheet row's cells appended to `table` as grid row `number` (the rows before it empty); the grid row
// it went to (the end of the table when the sheet gave its rows out of order).
template <typename AppendCell>
int appendSheetRow(Grid& table, GridRowBuilder& builder, int number, const QList<int>& columns,
                   const AppendCell& appendCell) {
    while (table.rowCount() < number)
        table.appendRow(GridRow());
    int column = 1;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        builder.appendEmpty(columns[i] - column);
        appendCell(i);
        column = columns[i] + 1;
    }
    table.appendRow(builder.build());
    return table.rowCount() - 1;
}

// How much of the table the rows that waited (LaterCells) take before a stop is heard while they are put
// in: 32 MB, well within a second's work even where each new page of memory costs the system dear.
constexpr qint64 kLaterCellsStopBytes = qint64(32) << 20;

// The cells of a sheet's rows put into the table once the sheet is read and counted: those that hold an
// XLSX shared string, by the string's index, and every cell of a row whose empty cells before its values
// would take more of the table than its values take here. The other rows go into the table as they are
// read, holding their own texts (the only copy of them), their shared-string cells left empty. So a shared
// string used by a million cells is held once until then, and a row with one value in the sheet's last
// column (16,384 cells in a tab, 64 KB) takes a few bytes: a sheet whose cells pass the import's bounds
// is refused with memory and time for what it holds, not for the table it would make.
class LaterCells {
public:
    explicit LaterCells(const WorkbookReader& reader) : reader_(reader) {}

    // Whether `row` waits here whole rather than going into the table as it is read: its empty cells
    // before its last value take 4 bytes each in a tab, a cell here 16 bytes and its text.
    static bool waitsWhole(const XlsxReader::Row& row) {
        return !row.columns.isEmpty() && row.columns.constLast() > 4 * row.columns.size() + 64;
    }

    // Notes the cells of `row` that wait (all of them when `whole`, else its shared-string ones), the row
    // having gone into the table as grid row `gridRow` (empty when `whole`).
    void add(int gridRow, const XlsxReader::Row& row, bool whole) {
        const qsizetype before = cells_.size();
        const qsizetype chunk = rows_.size() / kRowsPerChunk;
        for (qsizetype i = 0; i < row.columns.size(); ++i) {
            const int shared = row.shared.value(i, -1);
            if (shared < 0 && !whole)
                continue;
            if (own_.size() <= chunk)
                own_.resize(chunk + 1);
            if (shared < 0)
                text::appendUtf8Lossless(own_[chunk], row.texts[i]);
            bytes_ += shared < 0 ? 0 : reader_.sharedStringUtf8(shared).size();
            cells_.append({row.columns[i], shared, own_[chunk].size()});
        }
        if (cells_.size() == before)
            return;
        rows_.append({gridRow, whole, cells_.size()});
        bytes_ += 4 * qint64(row.columns.constLast());
    }

    // Puts the waiting cells into their rows of the table, in order. Once the rows put in took
    // kLaterCellsStopBytes of the table, a stop ends it: the table is cut before the next row that waits
    // and that row's grid index returned (-1 when every row was put in). After a stop while the sheet was
    // read (`stopped`) the rows read are put in up to that point, so the stop is heard within that much
    // work; a stop that comes later never keeps fewer rows, as the cut lies at the same place or further.
    int fillInto(Grid& table, ProgressSink& progress, bool stopped) {
        GridRowBuilder builder;
        ProgressTicker ticker(progress, bytes_ + 1, 1 << 20);
        qint64 built = 0;
        qsizetype cell = 0;
        qsizetype ownAt = 0; // where the next own text begins in its chunk
        int cut = -1;
        for (qsizetype r = 0; r < rows_.size(); ++r) {
            const RowCells& row = rows_[r];
            if (built >= kLaterCellsStopBytes && (stopped || progress.stopped())) {
                cut = row.gridRow;
                break;
            }
            const qsizetype chunk = r / kRowsPerChunk;
            if (r % kRowsPerChunk == 0) {
                if (chunk > 0)
                    own_[chunk - 1] = QByteArray(); // its texts are in the table now
                ownAt = 0;
            }
            // the row's own cells as the table holds them (none for a row that waited whole)
            const GridRow own = row.whole ? GridRow() : table.row(row.gridRow);
            int column = 1;
            auto copyOwnUpTo = [&](int end) { // columns [column, end)
                for (const int copied = std::min(end, own.length() + 1); column < copied; ++column)
                    builder.appendUtf8(own.utf8(column - 1));
                builder.appendEmpty(end - column);
                column = std::max(column, end);
            };
            for (; cell < row.end; ++cell) {
                const Cell& c = cells_[cell];
                copyOwnUpTo(c.column);
                if (c.shared >= 0) {
                    builder.appendUtf8(reader_.sharedStringUtf8(c.shared));
                } else {
                    builder.appendUtf8(QByteArrayView(own_[chunk]).sliced(ownAt, c.ownEnd - ownAt));
                    ownAt = c.ownEnd;
                }
                ++column;
            }
            copyOwnUpTo(own.length() + 1);
            GridRow filled = builder.build();
            built += filled.byteSize();
            ticker.tick(built);
            table.setRow(row.gridRow, std::move(filled));
        }
        if (cut >= 0)
            table.removeRows(cut, table.rowCount() - cut);
        clear();
        progress.setPercent(100);
        return cut;
    }

    void clear() {
        cells_ = {};
        rows_ = {};
        own_ = {};
        bytes_ = 0;
    }

private:
    struct Cell {
        int column;
        int shared;       // the shared string's index, or -1 for a text of the row's own:
        qsizetype ownEnd; // where that text ends in its chunk of own_ (it begins where the one before ends)
    };
    struct RowCells {
        int gridRow;
        bool whole;
        qsizetype end; // where its cells end in cells_
    };
    // The own texts of the rows that wait, as UTF-8, a buffer for each kRowsPerChunk rows of rows_: each is
    // freed once its rows are in the table, so those texts are not held twice.
    static constexpr qsizetype kRowsPerChunk = 1024;
    const WorkbookReader& reader_;
    QList<Cell> cells_;
    QList<RowCells> rows_;
    QList<QByteArray> own_;
    qint64 bytes_ = 0; // what the noted rows will take in the table, about
};

// Hands a stretch of the gauge on and hears no Stop: the stretch of an import that comes after the last
// row was read, where a stop is too late (the import says so at its end).
class PastStopProgress final : public ProgressSink {
public:
    explicit PastStopProgress(ProgressSink& sink) : sink_(sink) {}
    void setPercent(int percent) override { sink_.setPercent(percent); }
    bool stopped() const override { return false; }

private:
    ProgressSink& sink_;
};

// The stretch of the gauge the reading of a workbook takes; putting an XLSX sheet's shared strings into its
// rows the rest.
constexpr int kWorkbookReadingPercent = 90;

} // namespace

XlsxImportResult Xls_To_StringGrid(Workspace& workspace, int slot, const QString& xlsxFile,
                                   ProgressSink& progress, Notifier& notifier,
                                   const WorkbookImportLimits& limits) {
    BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        notifier.show(kTableBusyMessage, MessageKind::Warning);
        return XlsxImportResult::Busy;
    }
    GuardedProgress sink(progress, guard);
    sink.start();
    sink.setPercent(0);
    ScaledProgress reading(sink, 0, kWorkbookReadingPercent);
    WorkbookReader reader; // an XLSX package or an old binary workbook by its content
    reader.setSharedStringsByIndex(true);
    // An old binary workbook's message says "XLS" and names the file, as the converter's does.
    auto openErrorMessage = [&](const QString& why) {
        return reader.isXls() ? xlsOpenErrorMessage(xlsxFile, why)
                              : kXlsxOpenErrorPrefix + why + QStringLiteral(")!");
    };
    auto refuse = [&](const QString& why) {
        sink.finish();
        notifier.show(openErrorMessage(why), MessageKind::Error);
        return XlsxImportResult::Failed;
    };
    // A stop before any row leaves the tab as it was, and says so as a stopped CSV load does.
    auto stoppedEmpty = [&] {
        sink.finish();
        notifier.show(stoppedLoadMessage(xlsxFile, 0), MessageKind::Warning);
        return XlsxImportResult::Stopped;
    };
    const QString tooLarge = workbookTooLargeText(QFileInfo(xlsxFile).fileName(), limits);
    try {
        if (!reader.open(xlsxFile, reading)) {
            if (reader.stopped())
                return stoppedEmpty();
            return refuse(reader.errorText());
        }
        if (reader.knownTextCharacters() > limits.characters)
            return refuse(tooLarge);
    } catch (const std::bad_alloc&) {
        return refuse(kXlsxOutOfMemoryText);
    } catch (const std::exception& e) {
        return refuse(QStringLiteral("внутренняя ошибка: ") + QString::fromLocal8Bit(e.what()));
    }

    // Rows arrive in order; the gaps between them are empty rows. Each row goes into the table as it comes,
    // its shared strings (an XLSX sheet's) and a row whose values lie far out whole left for LaterCells to
    // put in once the sheet is read and counted. An old binary book was read whole by open(): handing its
    // rows out is past the last point where a stop keeps fewer of them.
    Grid table(1, 1);
    GridRowBuilder builder;
    LaterCells laterCells(reader);
    PastStopProgress handingOut(reading);
    XlsxReader::ReadResult result = XlsxReader::ReadResult::Failed;
    // What the rows hand over, counted before each row is kept: past the limits the reading stops.
    qint64 characters = 0, cells = 0;
    bool overLimits = false;
    bool stopped = false;
    // What was read goes, with the cells noted for later.
    auto dropRead = [&] {
        laterCells.clear();
        table = Grid();
    };
    try {
        result = reader.readRows(
            [&](const XlsxReader::Row& row) {
                if (!row.columns.isEmpty())
                    cells += row.columns.constLast();
                for (qsizetype i = 0; i < row.columns.size(); ++i) {
                    const int shared = row.shared.value(i, -1);
                    characters += shared >= 0 ? reader.sharedStringLength(shared) : row.texts[i].size();
                }
                if (characters > limits.characters || cells > limits.cells) {
                    overLimits = true;
                    return false;
                }
                const bool whole = LaterCells::waitsWhole(row);
                const int gridRow = appendSheetRow(table, builder, row.number,
                                                   whole ? QList<int>() : row.columns, [&](qsizetype i) {
                                                       if (row.shared.value(i, -1) >= 0)
                                                           builder.appendEmpty();
                                                       else
                                                           builder.append(row.texts[i]);
                                                   });
                laterCells.add(gridRow, row, whole);
                return true;
            },
            reader.isXls() ? static_cast<ProgressSink&>(handingOut) : reading);
        if (overLimits) {
            dropRead();
            return refuse(tooLarge);
        }
        stopped = result == XlsxReader::ReadResult::Stopped;
        ScaledProgress building(sink, kWorkbookReadingPercent, 100);
        if (laterCells.fillInto(table, building, stopped) >= 0 && result == XlsxReader::ReadResult::Done) {
            // Stop came while the rows that waited were put in, and the table was cut before one of them
            // (a sheet that broke off keeps its message, and the part before the cut).
            stopped = true;
            result = XlsxReader::ReadResult::Stopped;
        }
    } catch (const std::bad_alloc&) {
        dropRead(); // there is no memory to keep it
        return refuse(kXlsxOutOfMemoryText);
    } catch (const std::exception& e) {
        dropRead();
        return refuse(QStringLiteral("внутренняя ошибка: ") + QString::fromLocal8Bit(e.what()));
    }
    if (stopped && table.rowCount() <= 1)
        return stoppedEmpty();
    // A stop asked for after the last row was read came too late to leave out any: the whole sheet is
    // kept, and that is said.
    const bool stopCameLate = !stopped && result == XlsxReader::ReadResult::Done && sink.stopped();
    sink.finish();

    // The used range reaches the largest cell reference met, also of cells without a value; a part read
    // before a stop reaches its own last row.
    const int lastRow =
        stopped ? std::max(table.rowCount() - 1, 1) : std::max({reader.lastRow(), table.rowCount() - 1, 1});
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
        notifier.show(openErrorMessage(reader.errorText()), MessageKind::Error);
        return XlsxImportResult::Failed;
    }
    if (stopped) {
        // A part of the book, as a stopped CSV load leaves a part of its file: named so, bound to no file.
        workspace.markPartlyLoaded(slot, QFileInfo(xlsxFile).fileName());
        notifier.show(stoppedLoadMessage(xlsxFile, GETLastRow(workspace.sheet(slot).grid())),
                      MessageKind::Warning);
        return XlsxImportResult::Stopped;
    }
    workspace.markModified(slot);
    if (stopCameLate)
        notifier.show(lateStopMessage(GETLastRow(workspace.sheet(slot).grid())), MessageKind::Warning);
    return XlsxImportResult::Imported;
}

namespace {

// The Russian text of a libxlsxwriter error, its own text in brackets.
QString xlsxWriterErrorText(lxw_error error) {
    QString why;
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        why = QStringLiteral("недостаточно памяти");
        break;
    case LXW_ERROR_CREATING_XLSX_FILE:
        why = QStringLiteral("не удалось создать файл книги");
        break;
    case LXW_ERROR_CREATING_TMPFILE:
        why = QStringLiteral("не удалось создать временный файл");
        break;
    case LXW_ERROR_READING_TMPFILE:
        why = QStringLiteral("не удалось прочитать временный файл");
        break;
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
        why = QStringLiteral(
            "не удалось записать архив книги (кончилось место на диске или файл слишком большой)");
        break;
    default:
        why = QStringLiteral("ошибка записи книги");
        break;
    }
    return why + QStringLiteral(" [") + QString::fromUtf8(lxw_strerror(error)) + u']';
}

// Counts the occurrences of a short pattern in a stream of blocks, also across their edges.
class PatternCounter {
public:
    explicit PatternCounter(QByteArrayView pattern) : pattern_(pattern.toByteArray()) {}
    void feed(QByteArrayView block) {
        // a pattern across the edge of the previous block and this one, then those inside this one
        const qsizetype keep = std::min<qsizetype>(block.size(), pattern_.size() - 1);
        const QByteArray edge = carry_ + block.first(keep).toByteArray();
        count_ += QByteArrayView(edge).count(pattern_) + block.count(pattern_);
        carry_ = (carry_ + block.last(keep).toByteArray()).right(pattern_.size() - 1);
    }
    qint64 count() const { return count_; }

private:
    QByteArray pattern_;
    QByteArray carry_;
    qint64 count_ = 0;
};

// Checks a written workbook before it replaces anything: the zip's central directory lists the workbook
// and the sheet, and the sheet inflates (its checksum holding) to well-formed end with every row and
// cell that was written. libxlsxwriter does not check the writes of its temporary files, so a full disk
// or a file size limit would otherwise give a workbook cut off in the middle of the sheet.
QString checkWrittenWorkbook(const QString& file, qint64 rows, qint64 cells) {
    if (QFileInfo(file).size() < 22) // the end of central directory record alone
        return QStringLiteral("записанный файл книги пуст");
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return QStringLiteral("записанный файл книги повреждён: ") + zipErrorText(code);
    QString problem;
    for (const char* part : {"[Content_Types].xml", "xl/workbook.xml"})
        if (zip_name_locate(zip, part, 0) < 0)
            problem = QStringLiteral("в записанной книге нет части ") + QString::fromLatin1(part);
    zip_file_t* sheet = problem.isEmpty() ? zip_fopen(zip, "xl/worksheets/sheet1.xml", 0) : nullptr;
    if (problem.isEmpty() && !sheet)
        problem = QStringLiteral("в записанной книге нет листа");
    if (sheet) {
        PatternCounter rowCount("<row ");
        PatternCounter cellCount("<c ");
        QByteArray block(256 * 1024, Qt::Uninitialized);
        QByteArray tail;
        zip_int64_t n = 0;
        while ((n = zip_fread(sheet, block.data(), zip_uint64_t(block.size()))) > 0) {
            const QByteArrayView got(block.constData(), n);
            rowCount.feed(got);
            cellCount.feed(got);
            tail = (tail + got.toByteArray()).right(64);
        }
        if (n < 0)
            problem = QStringLiteral("лист записанной книги повреждён: ") +
                      zipErrorText(zip_error_code_zip(zip_file_get_error(sheet)));
        else if (!tail.trimmed().endsWith("</worksheet>") || rowCount.count() != rows ||
                 cellCount.count() != cells)
            problem = QStringLiteral("лист записан не полностью (строк ") +
                      QString::number(rowCount.count()) + QStringLiteral(" из ") + QString::number(rows) +
                      QStringLiteral("): кончилось место на диске или файл слишком большой");
        zip_fclose(sheet);
    }
    zip_discard(zip);
    return problem;
}

// Copies the checked workbook over `path` through the safe save: the old file stays whole on failure.
QString saveCopyOver(const QString& source, const QString& path) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("не удалось прочитать записанную книгу");
    SafeSaveFile out(path);
    if (!out.begin())
        return out.errorText();
    QByteArray block;
    while (!in.atEnd()) {
        block = in.read(qint64(4) << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancel();
            return QStringLiteral("не удалось прочитать записанную книгу");
        }
        if (!out.writeBlock(block))
            break;
    }
    if (!out.commit())
        return out.errorText();
    return {};
}

} // namespace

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
    // The workbook and libxlsxwriter's temporary files go to a folder of their own beside the target
    // (same disk, so a full disk shows here), removed with everything in it at the end.
    const QFileInfo target(path);
    QTemporaryDir work(target.absolutePath() + u'/' + kXlsxWorkFolderPrefix + QStringLiteral("XXXXXX"));
    if (!work.isValid()) {
        out.error = QStringLiteral("не удалось создать временную папку в ") + target.absolutePath() +
                    QStringLiteral(" (") + describeWriteError(errno, work.errorString()) + u')';
        return out;
    }
    const QString partial = work.filePath(QStringLiteral("book.xlsx"));
    const QByteArray partialName = QFile::encodeName(partial);
    QByteArray tmpdir = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(partialName.constData(), &options);
    if (!workbook) {
        out.error = QStringLiteral("не удалось создать файл книги в ") + work.path();
        return out;
    }
    const QByteArray sheetName = kXlsxSheetName.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.constData());
    if (!sheet) {
        workbook_close(workbook);
        out.error = QStringLiteral("не удалось создать лист книги (временный файл в ") + work.path() + u')';
        return out;
    }

    progress.start();
    ProgressTicker ticker(progress, lastRow, 100);
    lxw_error failure = LXW_NO_ERROR;
    qint64 rowsWritten = 0, cellsWritten = 0;
    // In constant-memory mode each finished row goes to a temporary file whose writes libxlsxwriter does
    // not check: its error flag is looked at as the rows go.
    auto temporaryFileFailed = [&] {
        if (!sheet->optimize_tmpfile || !ferror(sheet->optimize_tmpfile))
            return false;
        out.error =
            QStringLiteral("не удалось записать временный файл книги в ") + work.path() +
            QStringLiteral(" (") +
            describeWriteError(errno, QStringLiteral("кончилось место на диске или файл слишком большой")) +
            u')';
        return true;
    };
    for (int r = 1; r <= lastRow && failure == LXW_NO_ERROR; ++r) {
        if (!ticker.tick(r)) {
            out.stopped = true;
            break;
        }
        if (r % 64 == 0 && temporaryFileFailed())
            break;
        const GridRow& row = grid.row(r);
        const int length = std::min(row.length(), lastColumn);
        bool anyCell = false;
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
            anyCell = true;
            ++cellsWritten;
        }
        rowsWritten += anyCell ? 1 : 0;
    }
    progress.finish();
    const bool temporaryFailed = out.error.isEmpty() && temporaryFileFailed();
    const lxw_error closed = workbook_close(workbook);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (out.stopped)
        return out;
    if (!out.error.isEmpty() || temporaryFailed)
        return out;
    if (failure != LXW_NO_ERROR) {
        out.error = xlsxWriterErrorText(failure);
        return out;
    }
    out.error = checkWrittenWorkbook(partial, rowsWritten, cellsWritten);
    if (!out.error.isEmpty())
        return out;
    out.error = saveCopyOver(partial, path);
    out.written = out.error.isEmpty();
    return out;
}

} // namespace gridora::app
