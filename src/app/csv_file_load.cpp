/*
 * Loads CSV text into a grid in two ways: parsed piece by piece straight from the file, or, when
 * that way does not fit, read whole and then parsed. The streaming attempt reports an outcome that
 * decides whether the load ends there, is retried as ANSI or falls back to the whole-file reading.
 * The tab loader runs all this on a separate grid while it holds the tab's busy guard, then moves
 * the result into the tab and only afterwards marks the tab as loaded or partly loaded. Error
 * texts are shown where the failure is met, stop messages by the tab loader.
 */
#include "app/csv_file_load.h"

#include "app/app_log.h"
#include "app/csv_reader.h"
#include "app/file_text_io.h"
#include "app/grid_primitives.h"
#include "app/table_file.h"
#include "app/workspace.h"
#include "text/exception_text.h"
#include "text/utf8_lossless.h"

#include <QFile>
#include <exception>
#include <new>

namespace gridora::app {

namespace {

QString openErrorMessage(const QString& fileName, const QString& errorText) {
    return QStringLiteral("Ошибка открытия файла ") + fileName + QStringLiteral(" (") + errorText +
           QStringLiteral(")!");
}

bool hasLineBreak(QByteArrayView bytes) {
    return bytes.contains('\r') || bytes.contains('\n');
}

// NotTried and NotUtf8 send the caller on to another way of reading, while the other three end the
// load. NotTried is returned before the grid is touched.
enum class StreamOutcome { Loaded, Stopped, Failed, NotUtf8, NotTried };

// Reads the colour block at the start of an own table file and moves the file past it. False when the
// text does not start with a whole block (it is then searched for in the whole text).
bool skipLeadingOwnFileBlock(QFile& file, bool strictUtf8, QByteArray& colourText, bool& notUtf8) {
    constexpr QByteArrayView open("[GRIDORAFILEDATA]");
    constexpr QByteArrayView close("[/GRIDORAFILEDATA]");
    const qint64 start = file.pos();
    // Peeking leaves the position where it was, just after a byte order mark if there was one.
    if (file.peek(open.size()) != open)
        return false;
    QByteArray head;
    qsizetype closeAt = -1;
    while (closeAt < 0) {
        const QByteArray piece = file.read(qint64(1) << 20);
        // The file ended, or could not be read further, without a closing marker. The position has
        // moved by now, which does no harm because the fallback opens the file anew by its name.
        if (piece.isEmpty())
            return false;
        // The closing marker may be split between two pieces, so the search steps back by one byte
        // less than its length. The marker has 18 bytes: with 1048576 bytes already held, the
        // search resumes at 1048559. On the first pass the difference is negative and is raised to
        // 0.
        const qsizetype from = std::max<qsizetype>(0, head.size() - close.size() + 1);
        head += piece;
        closeAt = head.indexOf(close, from);
    }
    const QByteArrayView block = QByteArrayView(head).first(closeAt + close.size());
    // The block never reaches the parser, so its bytes must be checked here for strict UTF-8 to
    // cover the whole file.
    if (strictUtf8 && !isValidUtf8(block)) {
        notUtf8 = true;
        return false;
    }
    colourText = findOwnFileBlock(block).colourText;
    // Reading by pieces usually runs past the block, so the position is set back to the first byte
    // after it. The start is added because it is 3, not 0, after a UTF-8 mark.
    return file.seek(start + block.size());
}

// The usual cases, UTF-8 and Windows-1251 files: parsed while they are read, a piece at a time, so a
// file is never held whole. UTF-16 files, and UTF-8 that turns out not to be, are left to the
// whole-file reading and its fallbacks.
StreamOutcome streamFile(const QString& fileName, int encoding, const QByteArray& sep,
                         const QByteArray& quote, Grid& grid, ProgressSink& progress, QString& errorText,
                         QByteArray* ownFileColourText, CsvParseReport& report) {
    QFile file(fileName);
    // A file that cannot be opened is reported by the whole-file reading, which fills in the error
    // text. A sequential device has no size to measure and no position to return to.
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return StreamOutcome::NotTried;
    const QByteArray head = file.peek(3);
    const bool utf8Bom = head == QByteArray("\xEF\xBB\xBF");
    const bool utf16Bom = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    CsvStreamEncoding mode = CsvStreamEncoding::StrictUtf8;
    // A UTF-8 mark overrides the requested encoding. With UTF-8 requested, a UTF-16 mark is not
    // looked at here: its bytes FF and FE cannot occur in valid UTF-8, so the strict reading is
    // the one to turn the file down.
    if (encoding != kEncodingUtf8 && !utf8Bom) {
        if (utf16Bom)
            return StreamOutcome::NotTried;
        mode = CsvStreamEncoding::Ansi;
    }
    if (utf8Bom)
        file.skip(3);
    if (ownFileColourText) {
        ownFileColourText->clear();
        bool notUtf8 = false;
        if (!skipLeadingOwnFileBlock(file, mode == CsvStreamEncoding::StrictUtf8, *ownFileColourText,
                                     notUtf8)) {
            ownFileColourText->clear();
            // An own file whose block stands further on, or is missing, goes to the whole-file
            // reading, which can cut the block out of the middle.
            return notUtf8 ? StreamOutcome::NotUtf8 : StreamOutcome::NotTried;
        }
    }
    // Only what is left to parse counts: a file of 1000 bytes with a 3-byte mark and a 200-byte
    // block gives 797.
    const qint64 size = file.size() - file.pos();
    ClearGrid(grid, Grid::kFreshCount, Grid::kFreshCount);
    progress.start();
    progress.setPercent(0);
    const CsvParseEnd end =
        parseCsvStream(file, size, mode, sep, quote, grid, progress, errorText, qsizetype(4) << 20, &report);
    progress.finish();
    switch (end) {
    case CsvParseEnd::Done:
        return StreamOutcome::Loaded;
    case CsvParseEnd::Stopped:
        return StreamOutcome::Stopped;
    case CsvParseEnd::NotUtf8:
        // Rows parsed before the invalid bytes were met must not stay in front of those of the
        // next attempt.
        ClearGrid(grid, Grid::kFreshCount, Grid::kFreshCount);
        return StreamOutcome::NotUtf8;
    case CsvParseEnd::ReadError:
        break;
    }
    return StreamOutcome::Failed;
}

} // namespace

QString droppedTextMessage(const QString& fileName, const CsvParseReport& report) {
    return QStringLiteral("При загрузке файла ") + fileName +
           QStringLiteral(" отброшен текст, стоявший в ячейке вне ограничителей (ячеек: ") +
           QString::number(report.droppedCells) + QStringLiteral(", первая в строке ") +
           QString::number(report.firstDroppedRow) +
           QStringLiteral(").\r\nТак бывает, когда «Ограничитель ячеек» встречается внутри текста ячейки, "
                          "например знак дюйма в названии. Таблица загружена так, как велят настройки CSV; "
                          "чтобы сохранить этот текст, загрузите файл с другим ограничителем ячеек.");
}

CsvLoadResult loadCsvFileIntoGrid(const QString& fileName, int encoding, const QString& separator,
                                  const QString& container, Grid& grid, ProgressSink& progress,
                                  Notifier& notifier, QByteArray* ownFileColourText) {
    const QByteArray sep = text::toUtf8Lossless(separator.isEmpty() ? QStringLiteral(";") : separator);
    const QByteArray quote = text::toUtf8Lossless(container);
    // Such a separator or quote must meet the text with its line breaks already made CR LF.
    const bool lineBreakInDialect = hasLineBreak(sep) || hasLineBreak(quote);
    QString errorText;
    CsvParseReport report;
    // Said once, after the table is in place.
    const auto loaded = [&] {
        if (report.droppedCells > 0)
            notifier.show(droppedTextMessage(fileName, report), MessageKind::Warning);
        return CsvLoadResult::Loaded;
    };
    try {
        int wholeFileEncoding = encoding;
        if (!lineBreakInDialect) {
            StreamOutcome outcome = streamFile(fileName, encoding, sep, quote, grid, progress, errorText,
                                               ownFileColourText, report);
            // With another encoding requested, NotUtf8 can only come from a file with a UTF-8
            // mark. It is not streamed again but read whole with the encoding asked for.
            if (outcome == StreamOutcome::NotUtf8 && encoding == kEncodingUtf8) {
                // Strict UTF-8 failed: the second attempt reads the file as ANSI (or by its mark).
                wholeFileEncoding = kEncodingAnsi;
                outcome = streamFile(fileName, kEncodingAnsi, sep, quote, grid, progress, errorText,
                                     ownFileColourText, report);
            }
            switch (outcome) {
            case StreamOutcome::Loaded:
                return loaded();
            case StreamOutcome::Stopped:
                return CsvLoadResult::Stopped;
            // A read error in the middle of the file is final, and the grid keeps the rows parsed
            // before it.
            case StreamOutcome::Failed:
                notifier.show(openErrorMessage(fileName, errorText), MessageKind::Error);
                return CsvLoadResult::Failed;
            case StreamOutcome::NotUtf8:
            case StreamOutcome::NotTried:
                break;
            }
        }

        TableFileText text;
        // This must come before the grid is cleared, so that an unreadable file leaves the grid as
        // it was.
        if (!readTableFileText(fileName, wholeFileEncoding, text, errorText)) {
            notifier.show(openErrorMessage(fileName, errorText), MessageKind::Error);
            return CsvLoadResult::Failed;
        }
        ClearGrid(grid, Grid::kFreshCount, Grid::kFreshCount);
        if (ownFileColourText) {
            ownFileColourText->clear();
            const OwnFileBlock block = findOwnFileBlock(text.text());
            if (block.found()) {
                *ownFileColourText = block.colourText;
                // A block at the very start is skipped in place. One further on needs a new text
                // joined from both sides: "ab", block, "cd" becomes "abcd".
                if (block.begin == 0) {
                    text.skipPrefix(block.end);
                } else {
                    QByteArray rest = text.text().first(block.begin).toByteArray();
                    rest += text.text().sliced(block.end);
                    text.setOwnedText(std::move(rest));
                }
            }
        }
        progress.start();
        progress.setPercent(0);
        bool done;
        if (lineBreakInDialect) {
            const QByteArray normalized = normalizeLineBreaksUtf8(text.text());
            // The original text is let go before parsing, which needs only the normalized copy.
            text.setOwnedText(QByteArray());
            done = parseCsvUtf8(normalized, sep, quote, CsvLineEnds::CrLfOnly, grid, progress, &report);
        } else {
            done = parseCsvUtf8(text.text(), sep, quote, CsvLineEnds::Any, grid, progress, &report);
        }
        progress.finish();
        return done ? loaded() : CsvLoadResult::Stopped;
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the one for std::exception, the base class of
        // bad_alloc, which would otherwise take the error. The finish() below stands in for the
        // one that the exception jumped over.
        qCWarning(appLog) << "loading" << fileName << "ran out of memory";
        progress.finish();
        notifier.show(openErrorMessage(fileName, QStringLiteral("Недостаточно памяти")), MessageKind::Error);
    } catch (const std::exception& e) {
        qCWarning(appLog) << "loading" << fileName << "failed:" << text::exceptionText(e);
        progress.finish();
        notifier.show(openErrorMessage(fileName, QString::fromLocal8Bit(e.what())), MessageKind::Error);
    }
    return CsvLoadResult::Failed;
}

bool LoadCSVFileToaStringGrid(const QString& fileName, int encoding, const QString& separator,
                              const QString& container, Grid& grid, ProgressSink& progress,
                              Notifier& notifier) {
    return loadCsvFileIntoGrid(fileName, encoding, separator, container, grid, progress, notifier) ==
           CsvLoadResult::Loaded;
}

bool LoadCSVFileToStringGrid(Workspace& workspace, int slot, const QString& fileName, int encoding,
                             const QString& separator, const QString& container, ProgressSink& progress,
                             Notifier& notifier) {
    if (!workspace.isAlive(slot))
        return false;
    // The guard lives until this function returns, so the tab stays marked busy through the load,
    // the edit and the marking.
    BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        notifier.show(kTableBusyMessage, MessageKind::Warning);
        return false;
    }
    // The file is read into a table of its own and replaces the tab's table in one edit, so that the
    // tab never shows a half-read table while the load pumps events, and a load that reads nothing keeps
    // the table the tab had.
    Grid loaded;
    QByteArray colourText;
    GuardedProgress guarded(progress, guard);
    const CsvLoadResult result =
        loadCsvFileIntoGrid(fileName, encoding, separator, container, loaded, guarded, notifier,
                            IsGRIDORAFile(fileName) ? &colourText : nullptr);
    // Any size other than the fresh one, or a used column above 0, counts as something read. The
    // test relies on a new Grid having the fresh size, since a file that cannot be opened leaves
    // it untouched.
    const bool readSomething = loaded.rowCount() != Grid::kFreshCount ||
                               loaded.colCount() != Grid::kFreshCount || loaded.lastUsedColumn() > 0;
    if (result != CsvLoadResult::Loaded && !readSomething) {
        // A failure has already shown its own message inside loadCsvFileIntoGrid.
        if (result == CsvLoadResult::Stopped)
            notifier.show(stoppedLoadMessage(fileName, 0), MessageKind::Warning);
        return false;
    }
    guard.editTable(
        TableExtent::wholeTable(),
        [&loaded](Grid& grid) {
            grid = std::move(loaded);
            return false; // a table read from a file is no unsaved change
        },
        SnapshotPolicy::Keep);
    if (result != CsvLoadResult::Loaded) {
        // Part of a file: not the tab's old file any more, and not that file either.
        workspace.markPartlyLoaded(slot, fileName);
        // The rows are counted in the tab's grid because the local one was moved away by the edit.
        if (result == CsvLoadResult::Stopped)
            notifier.show(stoppedLoadMessage(fileName, GETLastRow(workspace.sheet(slot).grid())),
                          MessageKind::Warning);
        return false;
    }
    if (colourText.isEmpty()) {
        workspace.markLoaded(slot, fileName);
    } else {
        ColourMarks colours;
        StrToColorArray(QString::fromLatin1(colourText), colours, notifier);
        workspace.markLoaded(slot, fileName, &colours);
    }
    return true;
}

QString stoppedLoadMessage(const QString& fileName, int rowsRead) {
    const QString stopped =
        QStringLiteral("Загрузка файла ") + fileName + QStringLiteral(" остановлена.\r\n");
    // LoadCSVFileToStringGrid passes 0 when it returns before touching the tab.
    if (rowsRead == 0)
        return stopped + QStringLiteral("Не прочитано ни одной строки, вкладка осталась прежней.");
    return stopped + QStringLiteral("Прочитано строк: ") + QString::number(rowsRead) +
           QStringLiteral(". Во вкладке только часть таблицы, и вкладка не связана с файлом: сохранение "
                          "не перезапишет его.");
}

} // namespace gridora::app
