#pragma once

#include "app/folder_handle.h"
#include "app/notifier.h"
#include "files/csv_table.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace gridora::files {

// Appends `cell` with every occurrence of `quote` doubled (nothing is doubled for an empty quote).
void appendWithQuotesDoubled(QByteArray& out, QByteArrayView cell, QByteArrayView quote);

// Appends one row as the file tools write it: cells joined by the separator, each cell with its quotes
// doubled and enclosed in quotes unless it is empty (an empty cell is written as nothing). Neither
// numbers nor blanks get any treatment of their own. An empty quote writes cells as they are.
void appendCsvTableRow(QByteArray& out, const CsvRow& row, QByteArrayView separator, QByteArrayView quote);

// Writes rows into a file one at a time, in UTF-8 without a byte-order mark, rows joined by CR LF with
// no line break after the last, through its folder opened once (see app::FolderFile): the file is written
// beside its target and put in its place only by a commit that checked everything, so a failed or
// abandoned write leaves an existing file as it was, and a link put at the name is never written through.
class CsvTableFileWriter {
public:
    // The file `path`; missing folders are created.
    CsvTableFileWriter(const QString& path, const QString& separator, const QString& container);
    // The file `name` in `folder`, which must outlive the writer.
    CsvTableFileWriter(const app::FolderHandle& folder, const QString& name, const QString& separator,
                       const QString& container);
    ~CsvTableFileWriter();
    CsvTableFileWriter(const CsvTableFileWriter&) = delete; // the file keeps a reference to its folder
    CsvTableFileWriter& operator=(const CsvTableFileWriter&) = delete;

    bool open();
    bool writeRow(const CsvRow& row);
    bool writeText(QByteArrayView utf8);
    // Writes `count` rows put into text by appendCsvTableRow and joined by CR LF, as writeRow would.
    bool writeRows(QByteArrayView utf8, qint64 count);
    // Puts the file in place of a file of its name, or of none (a link or folder bearing it fails it);
    // false (with errorText) when anything failed.
    bool commit();
    // Puts the file under the first name `nameAt(n)`, n from `first`, that nothing bears (a link too, a
    // dangling one): names taken are passed over (see app::FolderFile::commitFree).
    bool commitFree(const app::FolderFile::NameAt& nameAt, qint64 first);
    // The file's path: once commitFree succeeded, under the name it took.
    QString path() const { return file_ ? file_->path() : path_; }
    QString errorText() const { return errorText_; }
    qint64 rowsWritten() const { return rows_; }

private:
    bool flush();
    bool finish(bool placed);

    QString path_;
    QString name_;
    app::FolderHandle ownFolder_; // the folder of `path_`, when the writer was given a path
    const app::FolderHandle* folder_ = nullptr;
    QByteArray sep_;
    QByteArray quote_;
    std::unique_ptr<app::FolderFile> file_;
    QByteArray buffer_;
    QString errorText_;
    qint64 rows_ = 0;
    bool failed_ = false;
};

// True when `path` names a file inside a folder, the only paths the writers of the file tools write to.
bool hasFolderPart(const QString& path);

// Creates or replaces the file with the text in UTF-8 without a byte-order mark. A failure shows the
// system's error text and gives false.
bool SaveStrToNewFile(const QString& Str, const QString& FN, app::Notifier& notifier);

// Writes a table (see CsvTableFileWriter). With `skipWhenEmpty` a table whose text would be empty is not
// written and gives false. A path without a folder writes nothing and gives false; a failure shows the
// system's error text and gives false.
bool saveCsvTable(const CsvTable& table, const QString& path, const QString& separator,
                  const QString& container, bool skipWhenEmpty, app::Notifier& notifier);

} // namespace gridora::files
