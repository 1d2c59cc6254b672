#pragma once

#include "app/progress.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace gridora::app {

// A streaming reader of the first worksheet of an XLSX workbook (an Office Open XML package), without any
// spreadsheet program: the zip is read with libzip and every XML part with QXmlStreamReader, fed in
// blocks, so the worksheet itself is never held in memory. The shared strings are kept in one packed UTF-8
// buffer (one offset per string), so memory follows the strings' own size, not their number.
//
// Usage:
//     XlsxReader reader;
//     if (!reader.open(path)) { show reader.errorText(); }
//     reader.readRows([](const XlsxRow& row) { ...; return true; }, progress);
//
// "The first worksheet" is the first sheet in the workbook's order (the order of its tabs), whatever its
// file name inside the package. Cell texts:
// - shared and inline strings as they are (rich-text runs joined, phonetic hints dropped, the package's
//   "_xHHHH_" escapes decoded, line breaks as CR LF);
// - numbers in the program's number format ("3,5"; up to 15 significant digits);
// - numbers with a date format as "dd.MM.yyyy", with " hh:mm:ss" when they carry a time of day, and a
//   time alone as "hh:mm:ss" (both the 1900 and the 1904 date systems);
// - booleans as "ИСТИНА" and "ЛОЖЬ", errors as their code ("#DIV/0!");
// - formulas by the value the writing program cached with them (nothing when it cached none).
class XlsxReader {
public:
    // One row of the sheet: its 1-based number, and the cells that hold a value, by 1-based column, in
    // increasing column order.
    struct Row {
        int number = 0;
        QList<int> columns;
        QStringList texts;
    };
    using RowHandler = std::function<bool(const Row& row)>; // false stops the reading
    enum class ReadResult { Done, Stopped, Failed };

    XlsxReader();
    ~XlsxReader();
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    // Opens the package and reads everything but the worksheet itself (the workbook, its relations, the
    // styles and the shared strings). False with errorText() when it is not a readable workbook.
    bool open(const QString& path);
    QString errorText() const { return error_; }
    QString sheetName() const { return sheetName_; }
    int sharedStringCount() const;
    // The bytes the shared strings take in this reader.
    qint64 sharedStringMemory() const;

    // Streams the first worksheet's rows in order. Rows without any cell are not reported. Progress goes
    // by the worksheet's bytes; a stopped sink stops the reading (Stopped), as does a handler returning
    // false. Failed with errorText() on broken XML or a broken package; the rows before it were reported.
    ReadResult readRows(const RowHandler& handler, ProgressSink& progress);

    // The largest row and column referenced by any cell of the sheet (empty styled cells included), as
    // the last readRows found them: the sheet's used range is A1 to that cell. 0 when there was none.
    int lastRow() const { return lastRow_; }
    int lastColumn() const { return lastColumn_; }

    // "B12" -> column 2, row 12; false for anything else.
    static bool parseCellReference(QStringView reference, int& column, int& row);
    // The text of a date serial number ("dd.MM.yyyy[ hh:mm:ss]" or "hh:mm:ss").
    static QString dateText(double serial, bool date1904);
    // Whether a number format shows a date or a time: a built-in format id, or a custom format's code
    // (used when the code is not empty).
    static bool numberFormatIsDate(int builtInId, QStringView customCode);

private:
    struct Package;
    bool fail(const QString& text);
    bool readRelations(const QString& part, QList<QPair<QString, QString>>& typeAndTarget);
    bool readWorkbook(const QString& part);
    bool readStyles(const QString& part);
    bool readSharedStrings(const QString& part);
    QString cellText(QStringView type, int style, const QString& value) const;

    std::unique_ptr<Package> package_;
    QString error_;
    QString sheetName_;
    QString sheetPart_;
    bool date1904_ = false;
    QList<bool> dateStyles_; // by cell style index: the number is a date or a time
    QByteArray sharedUtf8_;  // the shared strings, one after another
    QList<quint32> sharedEnds_;
    int lastRow_ = 0;
    int lastColumn_ = 0;
};

} // namespace gridora::app
