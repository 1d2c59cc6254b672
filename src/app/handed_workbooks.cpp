#include "app/handed_workbooks.h"

#include "app/private_folder.h"
#include "app/xlsx_exchange.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

namespace gridora::app {

namespace {

// The list of the workbooks the program wrote, in the workbooks folder: a line each, "<device> <inode>
// <size> <last change in ns> <name, percent-encoded>", as the workbook was when written.
const QString kListName = QStringLiteral(".handed-workbooks.list");
constexpr qint64 kListBytesMax = qint64(16) << 20;

struct Record {
    EntryStamp stamp;
    QString name;
};

QByteArray recordLine(const Record& record) {
    const EntryStamp& s = record.stamp;
    return QByteArray::number(s.device) + ' ' + QByteArray::number(s.inode) + ' ' +
           QByteArray::number(s.size) + ' ' + QByteArray::number(s.modifiedNs) + ' ' +
           record.name.toUtf8().toPercentEncoding() + '\n';
}

bool parseRecord(const QByteArray& line, Record& record) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 5)
        return false;
    bool ok[4] = {};
    record.stamp = {fields[0].toULongLong(&ok[0]), fields[1].toULongLong(&ok[1]),
                    fields[2].toLongLong(&ok[2]), fields[3].toLongLong(&ok[3])};
    record.name = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[4]));
    return ok[0] && ok[1] && ok[2] && ok[3] && FolderHandle::plainName(record.name);
}

// `text` cut to at most `bytes` bytes of its file name, between characters.
QString cutToBytes(const QString& text, qsizetype bytes) {
    QString cut = text;
    while (!cut.isEmpty() && QFile::encodeName(cut).size() > bytes) {
        cut.chop(1);
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return cut;
}

} // namespace

QString handedWorkbookName(const QString& tabName, const QDateTime& at) {
    const QString tail = u' ' + at.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) + QStringLiteral(".xlsx");
    QString base = QFileInfo(tabName).completeBaseName();
    if (base.isEmpty())
        base = kXlsxSheetName;
    return cutToBytes(base, kHandedWorkbookNameBytesMax - QFile::encodeName(tail).size()) + tail;
}

bool recordHandedWorkbook(const QString& folder, const QString& name) {
    const FolderHandle workbooks(folder);
    Record record{{}, name};
    if (!workbooks.ownFileStamp(name, record.stamp))
        return false;
    return workbooks.updateFile(kListName, kListBytesMax,
                                [&](const QByteArray& list) { return list + recordLine(record); });
}

int removeOldHandedWorkbooks(const QDateTime& now) {
    const FolderHandle workbooks = existingLastingFolder(kHandedWorkbooksFolder);
    if (!workbooks.isOpen())
        return 0;
    const qint64 before = now.addDays(-kHandedWorkbookDays).toMSecsSinceEpoch() * 1'000'000;
    int removed = 0;
    workbooks.updateFile(kListName, kListBytesMax, [&](const QByteArray& list) {
        QByteArray kept;
        for (const QByteArray& line : list.split('\n')) {
            Record record;
            EntryStamp there;
            // A workbook gone, or changed since it was written (the user's now), leaves the list.
            if (!parseRecord(line, record) || !workbooks.ownFileStamp(record.name, there) ||
                there != record.stamp)
                continue;
            if (record.stamp.modifiedNs < before &&
                workbooks.removeFileIfUnchanged(record.name, record.stamp))
                ++removed;
            else
                kept += line + '\n';
        }
        return kept;
    });
    // The folders of writes that broke off.
    static const QRegularExpression workFolder(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kXlsxWorkFolderPrefix) + QStringLiteral("[A-Za-z0-9]{6}")));
    QStringList names;
    workbooks.names(names);
    for (const QString& name : names)
        if (workFolder.match(name).hasMatch() && workbooks.removeOwnFolder(name, before))
            ++removed;
    return removed;
}

} // namespace gridora::app
