#pragma once

#include "app/progress.h"
#include "app/xlsx_reader.h"

#include <QHash>
#include <QString>
#include <memory>

namespace gridora::app {

// Reads the first worksheet of an old binary workbook (".xls", BIFF5 to BIFF8) with FreeXL and gives its
// rows exactly as XlsxReader gives a worksheet's: numbers in the program's number format, dates as
// "dd.MM.yyyy" (with " hh:mm:ss" when they carry a time of day), a time alone as "hh:mm:ss", texts with CR
// LF between lines; booleans "ИСТИНА"/"ЛОЖЬ" and errors by their code. FreeXL keeps no formula results and
// no boolean or error cells: those are read from the workbook's records (readXlsFormulaCells). FreeXL
// loads the whole sheet when opening (a BIFF sheet holds at most 65,536 rows of 256 columns).
class XlsReader {
public:
    using Row = XlsxReader::Row;
    using RowHandler = XlsxReader::RowHandler;
    using ReadResult = XlsxReader::ReadResult;

    XlsReader();
    ~XlsReader();
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    // Opens the workbook and selects its first worksheet. False with errorText() when it cannot be read.
    bool open(const QString& path);
    QString errorText() const { return error_; }

    // Streams the rows that hold a value, in order; a stopped sink or a handler returning false stops.
    ReadResult readRows(const RowHandler& handler, ProgressSink& progress);
    // The sheet's used range as the workbook records it (rows and columns, from A1).
    int lastRow() const { return lastRow_; }
    int lastColumn() const { return lastColumn_; }

    // "2024-02-29" -> "29.02.2024", "2024-02-29 10:00:00" -> "29.02.2024 10:00:00" (the time dropped when it
    // is midnight); other texts stay as they are.
    static QString dateText(const char* isoText);

private:
    QString timeText(const char* clockText) const;

    const void* handle_ = nullptr;
    bool date1904_ = false;
    QHash<quint64, QString> formulaCells_;
    QString error_;
    int lastRow_ = 0;
    int lastColumn_ = 0;
};

// The reader of a workbook chosen by its file name: ".xls" through XlsReader, anything else as XLSX (and an
// old binary workbook that carries an ".xlsx" name through XlsReader after all).
class WorkbookReader {
public:
    using Row = XlsxReader::Row;
    using RowHandler = XlsxReader::RowHandler;
    using ReadResult = XlsxReader::ReadResult;

    bool open(const QString& path);
    QString errorText() const;
    ReadResult readRows(const RowHandler& handler, ProgressSink& progress);
    int lastRow() const;
    int lastColumn() const;

private:
    std::unique_ptr<XlsxReader> xlsx_;
    std::unique_ptr<XlsReader> xls_;
};

// Whether a file name ends in ".xls" (any letter case).
bool isXlsFileName(const QString& path);

} // namespace gridora::app
