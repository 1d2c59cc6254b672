#include "files/csv_table_writer.h"

#include "app/file_text_io.h"
#include "text/utf8_lossless.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace gridora::files {

namespace {
constexpr qsizetype kFlushSize = qsizetype(1) << 20;
}

void appendWithQuotesDoubled(QByteArray& out, QByteArrayView cell, QByteArrayView quote) {
    if (quote.isEmpty()) {
        out.append(cell);
        return;
    }
    qsizetype pos = 0;
    for (;;) {
        const qsizetype hit = cell.indexOf(quote, pos);
        if (hit < 0)
            break;
        out.append(cell.sliced(pos, hit - pos + quote.size()));
        out.append(quote);
        pos = hit + quote.size();
    }
    out.append(cell.sliced(pos));
}

void appendCsvTableRow(QByteArray& out, const CsvRow& row, QByteArrayView separator, QByteArrayView quote) {
    for (int c = 0; c < row.width; ++c) {
        if (c > 0)
            out.append(separator);
        const QByteArrayView cell = row.utf8(c);
        if (cell.isEmpty())
            continue;
        out.append(quote);
        appendWithQuotesDoubled(out, cell, quote);
        out.append(quote);
    }
}

bool hasFolderPart(const QString& path) {
    return path.contains(u'/') || path.contains(u'\\');
}

CsvTableFileWriter::CsvTableFileWriter(const QString& path, const QString& separator,
                                       const QString& container)
    : path_(path), sep_(text::toUtf8Lossless(separator)), quote_(text::toUtf8Lossless(container)) {}

CsvTableFileWriter::CsvTableFileWriter(const app::FolderHandle& folder, const QString& name,
                                       const QString& separator, const QString& container)
    : path_(folder.path() + name), name_(name), folder_(&folder), sep_(text::toUtf8Lossless(separator)),
      quote_(text::toUtf8Lossless(container)) {}

CsvTableFileWriter::~CsvTableFileWriter() = default; // an uncommitted file is thrown away

bool CsvTableFileWriter::open() {
    if (!folder_) {
        app::CreatePath(QFileInfo(path_).absolutePath());
        ownFolder_ = app::openFolderOf(path_, name_);
        folder_ = &ownFolder_;
    }
    file_ = std::make_unique<app::FolderFile>(*folder_, name_);
    if (!file_->begin()) {
        errorText_ = file_->reason();
        failed_ = true;
        return false;
    }
    return true;
}

bool CsvTableFileWriter::flush() {
    if (failed_)
        return false;
    if (!buffer_.isEmpty() && !file_->writeAll(buffer_)) {
        errorText_ = file_->reason();
        failed_ = true;
        return false;
    }
    buffer_.resize(0);
    return true;
}

bool CsvTableFileWriter::writeRow(const CsvRow& row) {
    if (failed_ || !file_)
        return false;
    if (rows_ > 0)
        buffer_.append("\r\n", 2);
    appendCsvTableRow(buffer_, row, sep_, quote_);
    ++rows_;
    return buffer_.size() < kFlushSize || flush();
}

bool CsvTableFileWriter::writeText(QByteArrayView utf8) {
    if (failed_ || !file_)
        return false;
    buffer_.append(utf8);
    return buffer_.size() < kFlushSize || flush();
}

bool CsvTableFileWriter::writeRows(QByteArrayView utf8, qint64 count) {
    if (failed_ || !file_)
        return false;
    if (count <= 0)
        return true;
    if (rows_ > 0)
        buffer_.append("\r\n", 2);
    rows_ += count;
    buffer_.append(utf8);
    return buffer_.size() < kFlushSize || flush();
}

bool CsvTableFileWriter::finish(bool placed) {
    if (!placed) {
        errorText_ = file_->reason();
        failed_ = true;
    }
    path_ = file_->path();
    file_.reset();
    return placed;
}

bool CsvTableFileWriter::commit() {
    if (!file_ || !flush())
        return false;
    return finish(file_->commit(app::FolderFile::Put::Replace));
}

bool CsvTableFileWriter::commitFree(const app::FolderFile::NameAt& nameAt, qint64 first) {
    if (!file_ || !flush())
        return false;
    return finish(file_->commitFree(nameAt, first, std::numeric_limits<qint64>::max()));
}

bool SaveStrToNewFile(const QString& Str, const QString& FN, app::Notifier& notifier) {
    CsvTableFileWriter writer(FN, QString(), QString());
    if (writer.open() && writer.writeText(text::toUtf8Lossless(Str)) && writer.commit())
        return true;
    notifier.show(writer.errorText(), app::MessageKind::Error);
    return false;
}

bool saveCsvTable(const CsvTable& table, const QString& path, const QString& separator,
                  const QString& container, bool skipWhenEmpty, app::Notifier& notifier) {
    const QString target = QDir::fromNativeSeparators(path);
    if (!hasFolderPart(target))
        return false;
    if (skipWhenEmpty && table.textIsEmpty())
        return false;
    CsvTableFileWriter writer(target, separator, container);
    bool ok = writer.open();
    for (int r = 0; ok && r < table.rowCount(); ++r)
        ok = writer.writeRow(table.row(r));
    if (ok && writer.commit())
        return true;
    notifier.show(writer.errorText(), app::MessageKind::Error);
    return false;
}

} // namespace gridora::files
