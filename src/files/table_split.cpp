#include "files/table_split.h"

#include "app/ansi_losses.h"
#include "app/failed_files.h"
#include "app/file_text_io.h"
#include "app/folder_handle.h"
#include "app/grid_primitives.h"
#include "files/csv_table_reader.h"
#include "files/csv_table_writer.h"
#include "files/files_log.h"
#include "files/result_names.h"
#include "text/cp1251_codec.h"
#include "text/exception_text.h"
#include "text/letter_classes.h"
#include "text/number_format.h"
#include "text/string_core.h"
#include "text/utf8_lossless.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace gridora::files {

namespace {

constexpr qsizetype kWriteBlock = qsizetype(1) << 20;
constexpr int kCategoryNameLimit = 87;
constexpr int kManyFiles = 1000;
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

int roundedPercent(qint64 done, qint64 total) {
    return total > 0 ? int(text::roundHalfEven(double(done) / double(total) * 100.0)) : 0;
}

int lastTextCell(const app::GridRow& row) {
    int last = row.length();
    while (last > 0 && row.cellIsEmpty(last - 1))
        --last;
    return last;
}

// The row's line in UTF-8 (see GETSGRowCSVDATA).
void appendRowLine(QByteArray& out, const app::GridRow& row, QByteArrayView quote, QByteArrayView sep) {
    const int last = lastTextCell(row);
    for (int c = 0; c < last; ++c) {
        if (c > 0)
            out.append(sep);
        out.append(quote);
        appendWithQuotesDoubled(out, row.utf8(c), quote);
        out.append(quote);
    }
}

// Appends a line as the pieces are written: every line break inside it as CR LF, and CR LF after it.
void appendWrittenLine(QByteArray& out, QByteArrayView line) {
    if (line.contains('\r') || line.contains('\n'))
        out.append(app::normalizeLineBreaksUtf8(line));
    else {
        out.append(line);
        out.append("\r\n", 2);
    }
}

// One output file of a run: its category key (emptied when the file is full), its category's name as a
// file name, and its rows.
struct Piece {
    QString key;
    QString name;
    QList<int> rows;
};

constexpr qint64 kLastFileNumber = 99999999;

// The file name `n` of a category: the name cut to 87 characters, "_", the number and ".csv".
QString categoryFileName(const QString& name, qint64 n) {
    return name.left(kCategoryNameLimit) + QLatin1Char('_') + QString::number(n) + QStringLiteral(".csv");
}

// A category as its rows name it: the file name part and the key that groups rows (the name in lower case).
struct Category {
    QString name;
    QString key;
};

// A file written through its folder opened once (see app::FolderFile).
class PieceWriter {
public:
    PieceWriter(const app::FolderHandle& folder, const QString& name, bool utf8)
        : file_(folder, name), utf8_(utf8) {}

    bool begin() {
        if (!file_.begin())
            return false;
        if (utf8_)
            buffer_.append(kUtf8Bom);
        return true;
    }
    // Takes UTF-8 text made of whole lines.
    bool write(QByteArrayView utf8) {
        if (utf8_)
            buffer_.append(utf8);
        else
            text::appendUtf8AsAnsi(buffer_, utf8.data(), utf8.size());
        return buffer_.size() < kWriteBlock || flush();
    }
    // In place of the file of its name (not of a link or folder put there).
    bool commit() { return flush() && file_.commit(app::FolderFile::Put::Replace); }
    // Under the first free name of the category `name`: a name anything bears (a link too) is passed over.
    bool commitFree(const QString& name) {
        return flush() &&
               file_.commitFree([&](qint64 n) { return categoryFileName(name, n); }, 1, kLastFileNumber);
    }
    QString errorText() const { return file_.reason(); }
    const QString& path() const { return file_.path(); }

private:
    bool flush() {
        const bool ok = buffer_.isEmpty() || file_.writeAll(buffer_);
        buffer_.resize(0);
        return ok;
    }

    app::FolderFile file_;
    bool utf8_;
    QByteArray buffer_;
};

// The tidied text of a table, every row followed by CR LF.
QByteArray tidiedText(const CsvTable& table, int rowsToSkip, bool deleteEmptyColumns, QByteArrayView sep,
                      QByteArrayView quote) {
    int widest = 0;
    for (int r = 0; r < table.rowCount(); ++r)
        widest = std::max(widest, table.row(r).width);
    QList<int> kept;
    if (deleteEmptyColumns) {
        QList<bool> used(widest, false);
        for (int r = std::max(0, rowsToSkip); r < table.rowCount(); ++r) {
            const CsvRow& row = table.row(r);
            for (int c = 0; c < row.width; ++c)
                if (!used[c] && !row.cells.cellIsEmpty(c))
                    used[c] = true;
        }
        for (int c = 0; c < widest; ++c)
            if (used[c])
                kept.append(c);
    } else {
        for (int c = 0; c < widest; ++c)
            kept.append(c);
    }

    // Trailing rows without text are dropped.
    int rowEnd = table.rowCount();
    auto rowHasText = [&](const CsvRow& row) {
        for (int c : kept)
            if (c < row.width && !row.cells.cellIsEmpty(c))
                return true;
        return false;
    };
    while (rowEnd > 0 && !rowHasText(table.row(rowEnd - 1)))
        --rowEnd;

    QByteArray out;
    QByteArray line;
    for (int r = 0; r < rowEnd; ++r) {
        const CsvRow& row = table.row(r);
        app::GridRowBuilder cells;
        int width = 0;
        int lastText = 0;
        for (int c : kept) {
            if (c >= row.width)
                break;
            const QByteArrayView cell = row.cells.utf8(c);
            cells.appendUtf8(cell);
            ++width;
            if (!cell.isEmpty())
                lastText = width;
        }
        // A row with text ends at its last non-empty cell; a row without text keeps its cells.
        CsvRow tidied{cells.build(), lastText > 0 ? lastText : width};
        line.resize(0);
        appendCsvTableRow(line, tidied, sep, quote);
        appendWrittenLine(out, line);
    }
    return out;
}

// The encoding the pieces are written in: an ANSI split of a table with characters Windows-1251 cannot
// hold asks first (UTF-8, "?" in their place, or nothing). False when the user chose to write nothing.
bool chooseSplitEncoding(const app::Grid& grid, const QString& folder, TableSplitFormat& format,
                         app::Notifier& notifier) {
    if (format.utf8)
        return true;
    const app::AnsiLoss loss = app::findAnsiLoss(grid); // every row with text is written, the header too
    if (!loss.any())
        return true;
    switch (app::askAnsiLossForFiles(notifier, loss, QDir::toNativeSeparators(folder))) {
    case app::AnsiLossChoice::SaveUtf8:
        format.utf8 = true;
        return true;
    case app::AnsiLossChoice::SaveReplaced:
        return true;
    case app::AnsiLossChoice::DontSave:
        break;
    }
    return false;
}

} // namespace

QString tableSplitSummary(const TableSplitOutcome& outcome) {
    return QStringLiteral("полученные файлы (") + QString::number(outcome.files.size()) +
           QStringLiteral("), всего записано строк: ") + QString::number(outcome.writtenLines) +
           QStringLiteral(" (без учета шапок CSV)");
}

QString GETSGRowCSVDATA(const app::Grid& SG, int RowNumber, const QString& CellContainer,
                        const QString& CellSeparator) {
    if (RowNumber < 1 || RowNumber >= SG.rowCount())
        return {};
    QByteArray line;
    appendRowLine(line, SG.row(RowNumber), text::toUtf8Lossless(CellContainer),
                  text::toUtf8Lossless(CellSeparator));
    return QString::fromUtf8(line);
}

QString MakeCatNameStamp(const QString& Str) {
    QString kept;
    kept.reserve(Str.size());
    const QString flat = text::FastReplace(Str, u"\r\n", u" ");
    for (QChar c : flat) {
        if (c == u'_')
            c = u'-';
        if (c == u'\r' || c == u'\n')
            c = u' ';
        if (text::isLetterChar(c) || text::isDigitChar(c) || c == u' ' || c == u'-' || c == u'(' || c == u')')
            kept.append(c);
    }
    return text::ALLSpacesClear(text::DeleteDoubledChars(kept, u" "));
}

QString GETUnassignedFileNameForCSVSplitting(const QString& SaveDirPath, const QString& CatName,
                                             QSet<QString>& given) {
    for (qint64 n = 1; n <= kLastFileNumber; ++n) {
        const QString candidate = SaveDirPath + categoryFileName(CatName, n);
        if (given.contains(candidate) || app::pathTaken(candidate))
            continue;
        given.insert(candidate);
        return candidate;
    }
    return {};
}

bool AfterPROceedResultCSVDoc(const QString& FN, const QString& Container, const QString& Separator,
                              int RowsToSkip, bool DODeleteEmptyColumns, int EncodingType) {
    try {
        const QString path = QDir::fromNativeSeparators(FN.trimmed());
        const QString sep = Separator.isEmpty() ? QStringLiteral(";") : Separator;
        CsvTable table;
        CsvTableReader reader(path, app::kEncodingAuto, sep, Container);
        CsvRow row;
        while (reader.next(row))
            table.appendRow(std::move(row));
        if (!reader.errorText().isEmpty()) {
            qCWarning(filesLog) << "tidying" << path << "not read:" << reader.errorText();
            return false;
        }
        const QByteArray text = tidiedText(table, RowsToSkip, DODeleteEmptyColumns, text::toUtf8Lossless(sep),
                                           text::toUtf8Lossless(Container));
        QString name;
        const app::FolderHandle folder = app::openFolderOf(path, name);
        PieceWriter writer(folder, name, EncodingType != app::kEncodingAnsi);
        if (writer.begin() && writer.write(text) && writer.commit())
            return true;
        qCWarning(filesLog) << "tidying" << path << "not written:" << writer.errorText();
    } catch (...) {
        qCWarning(filesLog) << "tidying" << FN << "failed:" << text::currentExceptionText();
    }
    return false;
}

QString tableSplitFolder(const QString& tabPath) {
    const QString path = QDir::fromNativeSeparators(tabPath.trimmed());
    if (path.isEmpty() || !path.contains(u'/'))
        return contentFolder(QStringLiteral("CSV"));
    return path.left(path.lastIndexOf(u'/') + 1);
}

TableSplitOutcome splitTableIntoFiles(const app::Grid& grid, const QString& outputFolder,
                                      const TableSplitSettings& settings, const TableSplitFormat& format,
                                      app::ProgressSink& progress, app::Notifier& notifier) {
    TableSplitOutcome outcome;
    QString folder = QDir::fromNativeSeparators(outputFolder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    TableSplitFormat written = format;
    if (!chooseSplitEncoding(grid, folder, written, notifier)) {
        outcome.notSaved = true;
        return outcome;
    }
    progress.start();
    app::CreatePath(folder);
    // Every file is made through the folder opened once: another user who may write there cannot lead a
    // file elsewhere by a link put at its name, and the folder may itself be reached through a link.
    const app::FolderHandle saveFolder(folder);

    const QByteArray quote = text::toUtf8Lossless(written.container);
    const QByteArray sep =
        text::toUtf8Lossless(written.separator.isEmpty() ? QStringLiteral(";") : written.separator);
    const int lastRow = app::GETLastRow(grid);

    // The header lines: leading empty ones are dropped, later ones kept.
    QByteArray headerText;
    QByteArray line;
    for (int r = 1; r <= settings.headerRows && r <= lastRow; ++r) {
        line.resize(0);
        appendRowLine(line, grid.row(r), quote, sep);
        if (headerText.isEmpty())
            headerText = line;
        else
            headerText += "\r\n" + line;
    }
    const QByteArray headerLines =
        headerText.isEmpty() ? QByteArray() : app::normalizeLineBreaksUtf8(headerText + "\r\n");

    // Rows to pieces. A category cell's text is stamped once, however many rows repeat it.
    QList<Piece> pieces;
    QHash<QString, int> openPiece; // key -> index of the piece taking its rows
    QHash<QByteArray, Category> stamps;
    QSet<QString> givenNames;
    bool askAtManyFiles = true;
    const int categoryIndex = settings.categoryColumn - 1;
    app::ProgressTicker rowTicker(progress, lastRow, 1000);
    const int firstDataRow = std::max(settings.headerRows, 0) + 1;
    for (int r = firstDataRow; r <= lastRow; ++r) {
        if (!rowTicker.tick(r)) {
            outcome.stopped = true;
            progress.finish();
            return outcome;
        }
        const app::GridRow& row = grid.row(r);
        if (lastTextCell(row) == 0)
            continue; // nothing to write
        const QByteArrayView categoryCell = row.utf8(categoryIndex);
        auto stamp = stamps.constFind(categoryCell.toByteArray());
        if (stamp == stamps.constEnd()) {
            Category category{MakeCatNameStamp(QString::fromUtf8(categoryCell)), {}};
            if (category.name.isEmpty())
                category.name = kSplitUnassigned;
            category.key = text::lowerCaseUnits(category.name);
            stamp = stamps.insert(categoryCell.toByteArray(), category);
        }
        const QString& name = stamp->name;
        const QString& key = stamp->key;

        int index = openPiece.value(key, -1);
        if (index >= 0 && settings.maxRowsPerFile > 0 &&
            pieces[index].rows.size() >= settings.maxRowsPerFile) {
            pieces[index].key.clear();
            openPiece.remove(key);
            index = -1;
        }
        bool endRows = false;
        if (index < 0) {
            const QString path = GETUnassignedFileNameForCSVSplitting(folder, name, givenNames);
            if (path.isEmpty()) {
                notifier.show(kSplitNoNameMessage, app::MessageKind::Error);
                break;
            }
            pieces.append({key, name, {}});
            index = int(pieces.size()) - 1;
            openPiece.insert(key, index);
            if (askAtManyFiles && pieces.size() == kManyFiles) {
                askAtManyFiles = false;
                endRows = notifier.show(kSplitManyFilesQuestion, app::MessageKind::Confirmation,
                                        app::MessageButtons::YesNo) != app::MessageAnswer::Yes;
            }
        }
        pieces[index].rows.append(r);
        if (endRows)
            break;
    }

    // Writing: each piece as a whole through the open folder, under the first free name of its category. A
    // piece that cannot be written is skipped and the failures are told once, after the last piece. A piece
    // to be tidied is made whole in memory and tidied before it is written: it is never read back from a
    // folder others may write.
    app::FailedFiles failed;
    QByteArray block;
    const QByteArray sepForTidying = written.separator.isEmpty() ? QByteArrayLiteral(";") : sep;
    for (qsizetype p = 0; p < pieces.size(); ++p) {
        progress.setPercent(roundedPercent(p, pieces.size()));
        if (progress.stopped()) {
            outcome.stopped = true;
            break;
        }
        const Piece& piece = pieces[p];
        PieceWriter writer(saveFolder, categoryFileName(piece.name, 1), written.utf8);
        bool ok = writer.begin();
        block = headerLines;
        for (qsizetype i = 0; ok && i < piece.rows.size(); ++i) {
            line.resize(0);
            appendRowLine(line, grid.row(piece.rows[i]), quote, sep);
            appendWrittenLine(block, line);
            if (!settings.deleteEmptyColumns && block.size() >= kWriteBlock) {
                ok = writer.write(block);
                block.resize(0);
            }
            if ((i & 1023) == 1023 && progress.stopped()) {
                outcome.stopped = true;
                break;
            }
        }
        if (outcome.stopped)
            break; // the unfinished piece is thrown away
        if (ok && settings.deleteEmptyColumns) {
            CsvTable table;
            CsvTableReader reader(block, sepForTidying, quote);
            CsvRow row;
            while (reader.next(row))
                table.appendRow(std::move(row));
            block = tidiedText(table, settings.headerRows, true, sepForTidying, quote);
        }
        ok = ok && writer.write(block) && writer.commitFree(piece.name);
        if (!ok) {
            qCWarning(filesLog) << "split piece not written:" << writer.path() << writer.errorText();
            failed.add(writer.path(), writer.errorText());
            continue;
        }
        outcome.files.append(writer.path());
        outcome.writtenLines += piece.rows.size();
    }
    progress.finish();
    if (!failed.isEmpty())
        notifier.show(failed.summary(kSplitFailedFilesHeading, pieces.size()), app::MessageKind::Error);
    return outcome;
}

} // namespace gridora::files
