/*
 * Converts workbooks into CSV files placed in the workbooks' own folders. convertWorkbooksToCsv
 * goes through the list and gives each call of convertWorkbookToCsv a collecting notifier, so the
 * messages end up in one summary. For one workbook the reader pushes its rows one by one into
 * CsvLineSink, which builds CSV lines in a buffer and writes them to the file in blocks. The file
 * gets its final name only when the last block is written. The rows sink both receives the
 * progress and carries the request to stop.
 */
#include "files/xlsx_csv_converter.h"

#include "app/folder_handle.h"
#include "app/xls_reader.h"
#include "files/files_log.h"
#include "files/result_names.h"
#include "text/cp1251_codec.h"
#include "text/string_core.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <exception>
#include <limits>
#include <new>

namespace gridora::files {

namespace {

// The buffer is measured after a row is added, so a block may exceed this by part of a row.
constexpr qsizetype kFlushBytes = 1 << 20;

// An old binary workbook by its name or its content says "XLS", the rest "XLSX".
QString openFailedMessage(const QString& path, const QString& why, bool xls) {
    return xls ? app::xlsOpenErrorMessage(path, why)
               : QStringLiteral("Ошибка открытия XLSX файла ") + path + QStringLiteral(" (") + why +
                     QStringLiteral(")!");
}

// An empty reason is replaced by a general list of likely causes.
QString saveFailedMessage(const QString& path, const QString& why) {
    return QStringLiteral("Не удалось сохранить файл ") + path + QStringLiteral(" (") +
           (why.isEmpty() ? QStringLiteral("кончилось место на диске, файл слишком большой или занят другой "
                                           "программой")
                          : why) +
           QStringLiteral(")!");
}

// Keeps the messages of one workbook for the run's summary.
class CollectingNotifier final : public app::Notifier {
public:
    // Answers Ok at once without showing anything; the kind and the buttons are ignored.
    app::MessageAnswer show(const QString& text, app::MessageKind, app::MessageButtons) override {
        texts.append(text);
        return app::MessageAnswer::Ok;
    }
    QStringList texts;
};

constexpr int kSummaryFailuresShown = 5;

// Five characters are enough for both endings: "Book.XLSX" gives ".xlsx", and "book.xls" gives
// "k.xls", which still ends with ".xls".
bool isWorkbookPath(const QString& path) {
    const QString lower = path.right(5).toLower();
    return lower == QStringLiteral(".xlsx") || lower.endsWith(QStringLiteral(".xls"));
}

// Writes the CSV lines of streamed rows: rows without a value only count until a row with one follows,
// so the file ends at the last row that holds anything.
class CsvLineSink {
public:
    // Only references to the file and the settings are kept, so both must outlive the sink. In
    // UTF-8 mode the byte order mark goes into the buffer first, ahead of any row.
    CsvLineSink(app::FolderFile& file, const XlsxCsvSettings& settings) : file_(file), settings_(settings) {
        if (settings_.utf8)
            buffer_.append("\xEF\xBB\xBF");
    }

    // Expects rows in ascending order, numbered from 1. Returns false only when writing a full
    // block fails, which tells the caller to end the reading.
    bool addRow(const app::XlsxReader::Row& row) {
        // Rows the reader leaves out count as empty: if row 6 follows row 2, nextRow_ is 3 and
        // rows 3, 4 and 5 add 3.
        if (row.number > nextRow_)
            pendingEmpty_ += row.number - nextRow_;
        nextRow_ = row.number + 1;
        bool anyValue = false;
        int lastFilled = -1; // index into the row's cells of the last one with a trimmed text
        for (int i = 0; i < row.texts.size(); ++i) {
            if (row.texts[i].isEmpty())
                continue;
            anyValue = true;
            // A text made only of characters that trimming removes makes the row count as filled,
            // but does not move lastFilled.
            if (!text::ClearStringTails(QStringView(row.texts[i])).isEmpty())
                lastFilled = i;
        }
        if (!anyValue) {
            ++pendingEmpty_;
            return true;
        }
        // This row shows that the empty rows held back lie inside the table, so they are written
        // now. Those after the last filled row never get here and are dropped.
        for (; pendingEmpty_ > 0; --pendingEmpty_)
            buffer_.append("\r\n");
        line_.clear();
        cellsInLine_ = 0;
        // A row whose texts all trim to nothing skips this block and comes out as a bare line
        // break.
        if (lastFilled >= 0) {
            int column = 1;
            for (int i = 0; i <= lastFilled; ++i) {
                // Fills the columns without a stored cell, which needs columns numbered from 1 in
                // ascending order. With ";" and a double quote, "a" in column 1 and "d" in column
                // 4 give "a";"";"";"d". Cells after the last filled one are left out, so lines may
                // differ in length.
                for (; column < row.columns[i]; ++column)
                    appendCell(QStringView());
                appendCell(text::ClearStringTails(QStringView(row.texts[i])));
                ++column;
            }
        }
        line_.append(u"\r\n");
        // UTF-8 can hold every character, so losses are counted only for the one-byte encoding.
        if (!settings_.utf8)
            countGaps(row);
        if (settings_.utf8)
            buffer_.append(line_.toUtf8());
        else
            buffer_.append(text::encodeAnsi(line_));
        return buffer_.size() < kFlushBytes || flush();
    }

    // The buffer is emptied even when the write fails, so a block is never written twice. One more
    // call is needed after the last row, as the remainder is still in memory.
    bool flush() {
        const bool ok = file_.writeAll(buffer_);
        buffer_.clear();
        return ok;
    }

    const app::AnsiLoss& replaced() const { return replaced_; }

private:
    // The characters of the row's cells that Windows-1251 cannot hold (each becomes "?", a character
    // beyond the basic plane "??"), and the sheet row and column of the first.
    void countGaps(const app::XlsxReader::Row& row) {
        for (int i = 0; i < row.texts.size(); ++i) {
            const QString& cell = row.texts[i];
            for (qsizetype k = 0; k < cell.size(); ++k) {
                // Joins a surrogate pair into one code point, so a character beyond the basic
                // plane is counted once; an unpaired surrogate is examined as it stands.
                const char32_t c =
                    cell[k].isHighSurrogate() && k + 1 < cell.size() && cell[k + 1].isLowSurrogate()
                        ? QChar::surrogateToUcs4(cell[k], cell[k + 1])
                        : cell[k].unicode();
                if (c > 0xFFFF)
                    ++k;
                // A result of 0 means that there is no such character in the code page. U+0000 is
                // exempt, since 0 is its proper value.
                if (c > 0xFFFF || (c != 0 && text::unicodeToAnsi(c) == 0))
                    replaced_.add({1, row.number, row.columns[i], c});
            }
        }
    }

    // Puts the separator before every cell but the first of the line and doubles quotes inside the
    // text: 5" pipe becomes "5"" pipe". With an empty quote there is nothing to double and the
    // text goes in unchanged.
    void appendCell(QStringView cell) {
        if (cellsInLine_++ > 0)
            line_.append(settings_.separator);
        line_.append(settings_.quote);
        if (settings_.quote.isEmpty())
            line_.append(cell);
        else
            line_.append(cell.toString().replace(settings_.quote, settings_.quote + settings_.quote));
        line_.append(settings_.quote);
    }

    app::FolderFile& file_;
    const XlsxCsvSettings& settings_;
    QByteArray buffer_;
    QString line_;
    int cellsInLine_ = 0;
    int nextRow_ = 1;
    // Empty rows met since the last written line and not yet written.
    qint64 pendingEmpty_ = 0;
    app::AnsiLoss replaced_;
};

} // namespace

// Shows the first messages and counts the rest: with 7 messages, 5 are listed and the last line
// says 2.
QString conversionSummary(int failed, int tried, const QStringList& messages) {
    QString text = QStringLiteral("Не удалось преобразовать книг: ") + QString::number(failed) +
                   QStringLiteral(" из ") + QString::number(tried) + QStringLiteral(".");
    for (int i = 0; i < messages.size() && i < kSummaryFailuresShown; ++i)
        text += QStringLiteral("\r\n") + messages[i];
    if (messages.size() > kSummaryFailuresShown)
        text += QStringLiteral("\r\n… и ещё сообщений: ") +
                QString::number(messages.size() - kSummaryFailuresShown);
    return text;
}

QString emptyWorkbookListMessage() {
    return QStringLiteral("Добавьте хотя бы один файл для конвертации!");
}

QString emptyConversionResultMessage() {
    return QStringLiteral(
        "Список файлов с результатом пустой. Сначала добавьте файлы и выполните их преобразование.");
}

// Both outputs are reset first and filled only for Written, so after any other outcome the path is
// empty. Standard exceptions do not leave the function; they are logged, reported and returned as
// Failed.
XlsxCsvOutcome convertWorkbookToCsv(const QString& workbook, const XlsxCsvSettings& settings,
                                    app::Notifier& notifier, app::ProgressSink& rows, QString& csvPath,
                                    app::AnsiLoss* replaced) {
    csvPath.clear();
    if (replaced)
        *replaced = {};
    const QString path = text::ClearStringTails(workbook);
    if (!isWorkbookPath(path))
        return XlsxCsvOutcome::Skipped;
    rows.setPercent(0);
    try {
        app::WorkbookReader reader; // an XLSX package or an old binary workbook by its content
        // open() also returns false when the user stops it, so stopped() is asked before an error
        // is reported.
        if (!reader.open(path, rows)) {
            if (reader.stopped())
                return XlsxCsvOutcome::Stopped;
            notifier.show(openFailedMessage(path, reader.errorText(), reader.isXls()),
                          app::MessageKind::Error);
            return XlsxCsvOutcome::Failed;
        }
        // The CSV is made through the workbook's folder opened once and takes the first name of its row
        // that nothing bears (a link too, a dangling one): a link another user puts there is passed over,
        // never written through.
        QString workbookName;
        const app::FolderHandle folder = app::openFolderOf(path, workbookName);
        // Captures the workbook name by reference, so it may be called only after openFolderOf has
        // filled that name.
        const auto nameAt = [&](qint64 n) { return csvNameFromWorkbookName(workbookName, n); };
        app::FolderFile file(folder, nameAt(0));
        const QString target = file.path();
        // Begun before any row is read, so a file that cannot be created is reported without going
        // through the workbook.
        if (!file.begin()) {
            notifier.show(saveFailedMessage(target, file.reason()), app::MessageKind::Error);
            return XlsxCsvOutcome::Failed;
        }
        CsvLineSink lines(file, settings);
        bool writeFailed = false;
        // A false from the callback ends the reading. writeFailed records that a write was the
        // cause, which lets the code below tell a disk error from a stop by the user.
        const auto result = reader.readRows(
            [&](const app::XlsxReader::Row& row) {
                writeFailed = !lines.addRow(row);
                return !writeFailed;
            },
            rows);
        if (result == app::WorkbookReader::ReadResult::Failed) {
            file.cancel();
            notifier.show(openFailedMessage(path, reader.errorText(), reader.isXls()),
                          app::MessageKind::Error);
            return XlsxCsvOutcome::Failed;
        }
        if (result == app::WorkbookReader::ReadResult::Stopped && !writeFailed) {
            file.cancel();
            return XlsxCsvOutcome::Stopped;
        }
        // The order matters: the remainder is flushed before the file gets its name, and after a
        // failed write neither step is tried. Names are numbered from 0 upward.
        if (writeFailed || !lines.flush() ||
            !file.commitFree(nameAt, 0, std::numeric_limits<qint64>::max())) {
            qCWarning(filesLog) << "writing" << file.path() << "failed:" << file.errorText();
            notifier.show(saveFailedMessage(file.path(), file.reason()), app::MessageKind::Error);
            return XlsxCsvOutcome::Failed;
        }
        rows.setPercent(100);
        // Read after the commit, because the name taken may be a later one than nameAt(0).
        csvPath = file.path();
        if (replaced)
            *replaced = lines.replaced();
        return XlsxCsvOutcome::Written;
    } catch (const std::bad_alloc&) {
        qCWarning(filesLog) << "converting" << path << "failed: out of memory";
        // The reader no longer exists here, so the kind of workbook is judged by the file name
        // instead of its content.
        notifier.show(openFailedMessage(path,
                                        QStringLiteral("недостаточно памяти, чтобы прочитать книгу: она "
                                                       "слишком велика или повреждена"),
                                        app::isXlsFileName(path)),
                      app::MessageKind::Error);
        return XlsxCsvOutcome::Failed;
    } catch (const std::exception& e) {
        qCWarning(filesLog) << "converting" << path << "failed:" << e.what();
        notifier.show(
            openFailedMessage(path, QStringLiteral("внутренняя ошибка: ") + QString::fromLocal8Bit(e.what()),
                              app::isXlsFileName(path)),
            app::MessageKind::Error);
        return XlsxCsvOutcome::Failed;
    }
}

// A stop is noticed before each workbook, and files already written stay in the result.
XlsxCsvRun convertWorkbooksToCsv(const XlsxCsvSettings& settings, app::Notifier& notifier,
                                 app::ProgressSink& rows,
                                 const std::function<void(int percent)>& workbooksDone) {
    XlsxCsvRun run;
    if (settings.workbooks.isEmpty()) {
        notifier.show(emptyWorkbookListMessage(), app::MessageKind::Warning);
        return run;
    }
    // A workbook that fails does not hold up the others: its messages are kept and said once, at the end.
    const qsizetype total = settings.workbooks.size();
    QStringList failures;
    int failed = 0, tried = 0;
    for (qsizetype i = 0; i < total && !rows.stopped(); ++i) {
        QString csv;
        CollectingNotifier said;
        app::AnsiLoss replaced;
        const XlsxCsvOutcome outcome =
            convertWorkbookToCsv(settings.workbooks[i], settings, said, rows, csv, &replaced);
        // Files with another extension do not count: of four entries with one text file among
        // them, three are tried.
        if (outcome != XlsxCsvOutcome::Skipped)
            ++tried;
        if (outcome == XlsxCsvOutcome::Written)
            run.written.append(csv);
        if (outcome == XlsxCsvOutcome::Written && replaced.any())
            run.replaced.append(app::ansiReplacedReport(replaced, QDir::toNativeSeparators(csv)));
        // A message counts the workbook as failed whatever its outcome, while a stop without a
        // message does not.
        if (outcome == XlsxCsvOutcome::Failed || !said.texts.isEmpty()) {
            ++failed;
            failures += said.texts;
        }
        // Skipped entries advance the gauge too, so a full run ends at 100. The first of three
        // gives 33.
        if (workbooksDone)
            workbooksDone(int(std::nearbyint(double(i + 1) * 100.0 / double(total))));
    }
    run.stopped = rows.stopped();
    run.failed = failed;
    if (failed > 0)
        notifier.show(conversionSummary(failed, tried, failures), app::MessageKind::Error);
    // Only files that were written can appear here, and only in ANSI mode, where the sink counts
    // replaced characters.
    if (!run.replaced.isEmpty())
        notifier.show(run.replaced.join(QStringLiteral("\r\n")) +
                          QStringLiteral("\r\nЧтобы сохранить все символы, выберите UTF-8."),
                      app::MessageKind::Warning);
    return run;
}

} // namespace gridora::files
