// The XLSX reader over packages the fuzzer lays out: the input is a few parts, each a name line and its
// bytes, separated by a line "=====", zipped in memory with libzip and read as a workbook. Whatever the
// parts hold, the reader ends with rows in order inside the sheet's limits or with a Russian error text,
// within its bounds (made small here).
#include "fuzz_support.h"

#include "app/progress.h"
#include "app/xlsx_reader.h"

#include <zip.h>

using gridora::app::XlsxReader;

namespace {

// Builds the package in memory for fuzzXlsxReader. libzip writes the archive into a growable
// buffer source, which is then reopened and read back into a byte array. An empty result means the
// buffer could not be made, reopened, or read in full.
QByteArray zipped(const QList<QPair<QByteArray, QByteArray>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    QByteArray out;
    if (!buffer)
        return out;
    // Closing or discarding the archive gives up its reference to the buffer; this extra one keeps
    // the written bytes alive for reading back.
    zip_source_keep(buffer);
    if (zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error)) {
        for (const auto& [name, bytes] : parts) {
            // The final 0 leaves the bytes owned by the parts list, which must outlive zip_close
            // because libzip reads them only then.
            zip_source_t* part = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
            // A repeated name replaces the earlier part. libzip takes over the source only when
            // the add succeeds, so a refused one is freed here.
            if (part && zip_file_add(zip, name.constData(), part, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0)
                zip_source_free(part);
        }
        // A failed close leaves the archive open, so it must be discarded.
        if (zip_close(zip) != 0)
            zip_discard(zip);
    }
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            out.resize(size);
            if (zip_source_read(buffer, out.data(), zip_uint64_t(size)) != size)
                out.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

int fuzzXlsxReader(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QPair<QByteArray, QByteArray>> parts;
    qsizetype from = 0;
    while (from <= input.size() && parts.size() < 12) {
        qsizetype end = input.indexOf("\n=====\n", from);
        if (end < 0)
            end = input.size();
        const QByteArray piece = input.mid(from, end - from);
        const qsizetype line = piece.indexOf('\n');
        const QByteArray name = line < 0 ? piece : piece.left(line);
        // The name goes to libzip as a C string, which a zero byte would cut short.
        if (!name.isEmpty() && !name.contains('\0'))
            parts.append({name, line < 0 ? QByteArray() : piece.mid(line + 1)});
        // Skips the seven-byte separator. For "a\nX\n=====\nb" the first end is 3 and from becomes
        // 10; the last piece ends at 11, so from becomes 18 and the loop stops.
        from = end + 7;
    }
    const QByteArray package = zipped(parts);

    XlsxReader reader;
    XlsxReader::Limits limits;
    limits.sheetXml = 8 << 20;
    limits.sharedStrings = 4 << 20;
    limits.otherPart = 1 << 20;
    limits.total = 12 << 20;
    limits.text = 1 << 20;
    reader.setLimits(limits);
    if (!reader.openData(package)) {
        FUZZ_CHECK(russian(reader.errorText()));
        return 0;
    }
    gridora::app::NullProgress progress;
    // Gathered in a flag because FUZZ_CHECK may return 0, which inside the callback would not
    // leave the target.
    bool ordered = true;
    const auto result = reader.readRows(
        [&](const XlsxReader::Row& row) {
            ordered = ordered && row.number >= 1 && row.number <= gridora::app::kXlsxMaxSheetRows &&
                      row.columns.size() == row.texts.size();
            // Columns count from 1 and rise strictly, so 2, 2 fails, and empty cells must not be
            // reported.
            for (qsizetype i = 0; i < row.columns.size(); ++i)
                ordered = ordered && row.columns[i] >= 1 &&
                          row.columns[i] <= gridora::app::kXlsxMaxSheetColumns &&
                          (i == 0 || row.columns[i - 1] < row.columns[i]) && !row.texts[i].isEmpty();
            return true;
        },
        progress);
    FUZZ_CHECK(ordered);
    // The callback always asks for more, so a stop is wrong, while a failure after a good open is
    // allowed if it is explained.
    FUZZ_CHECK(result != XlsxReader::ReadResult::Stopped);
    if (result == XlsxReader::ReadResult::Failed)
        FUZZ_CHECK(russian(reader.errorText()));
    FUZZ_CHECK(reader.lastRow() <= gridora::app::kXlsxMaxSheetRows);
    FUZZ_CHECK(reader.lastColumn() <= gridora::app::kXlsxMaxSheetColumns);
    return 0;
}

} // namespace

GRIDORA_FUZZ_TARGET(xlsx_reader, fuzzXlsxReader)
