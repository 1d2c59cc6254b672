#pragma once

#include "app/progress.h"
#include "app/xlsx_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace gridora::app {

// A sheet of an old binary workbook holds at most 65,536 rows of 256 columns.
inline constexpr int kXlsMaxSheetRows = 65536;
inline constexpr int kXlsMaxSheetColumns = 256;
inline constexpr qint64 kXlsFileMax = qint64(256) << 20;    // bytes of the file
inline constexpr qint64 kXlsCellsMax = qint64(1) << 24;     // cell records of the sheet (65,536 × 256)
inline constexpr qint64 kXlsTextMax = qint64(256) << 20;    // characters of the sheet's and shared texts
inline constexpr qint64 kXlsMemoryMax = qint64(1536) << 20; // bytes the reader holds besides the file

// Reads the first worksheet of an old binary workbook (".xls": BIFF2 to BIFF8, in a compound file under
// the stream "Workbook" or "Book", or a bare BIFF2–BIFF4 sheet file) with no library, and gives its rows
// exactly as XlsxReader gives a worksheet's, by the same rules (XlsxReader::numberText and its kin):
// numbers in the program's number format, numbers with a date or time format as dates and times, texts
// with CR LF between lines, booleans "ИСТИНА"/"ЛОЖЬ", errors by their code, formulas by the value the
// writing program cached with them. Chart sheets, macro sheets and modules before the first worksheet are
// passed over. A password-protected book is named as such.
//
// open() reads the whole sheet (a BIFF sheet is small: at most 65,536 × 256 cells) into a compact list of
// cells, numbers kept as numbers, and readRows() hands out the rows in order. open() is most of the work:
// it reports its progress by its place in the workbook stream and leaves when the sink is stopped. The bounds
// above hold for any file: a book past them is refused with a Russian text, never read into unbounded memory.
// The DIMENSIONS record is not trusted: the extent comes from the cells.
class XlsReader {
public:
    using Row = XlsxReader::Row;
    using RowHandler = XlsxReader::RowHandler;
    using ReadResult = XlsxReader::ReadResult;

    struct Limits {
        qint64 file = kXlsFileMax;
        qint64 cells = kXlsCellsMax;
        qint64 text = kXlsTextMax;
        qint64 memory = kXlsMemoryMax;
    };

    XlsReader();
    ~XlsReader();
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    void setLimits(const Limits& limits) { limits_ = limits; }
    // Reads the workbook and its first worksheet. False with errorText() (Russian) when it cannot, and
    // false with stopped() and no error when the sink was stopped before the sheet's cells. A stop among
    // the sheet's cells keeps the rows read before it: true with stopped(), and readRows() hands out
    // that part whole and says Stopped.
    bool open(const QString& path);
    bool open(const QString& path, ProgressSink& progress);
    bool openData(QByteArray bytes);
    bool openData(QByteArray bytes, ProgressSink& progress);
    QString errorText() const { return error_; }
    bool stopped() const { return stopped_; }
    // The characters of the sheet's texts as readRows() hands them out, a shared string counted at each
    // cell that uses it (numbers, booleans and errors not counted).
    qint64 textCharacters() const { return textCharacters_; }
    // The BIFF version of the book read: 2, 3, 4, 5 or 8 (0 before a book was read).
    int biffVersion() const { return biff_; }
    QString sheetName() const { return sheetName_; }
    // The bytes the reader holds for the sheet (cells and texts).
    qint64 memoryUsed() const;

    // Hands out the rows that hold a value, in order; a stopped sink or a handler returning false stops.
    ReadResult readRows(const RowHandler& handler, ProgressSink& progress);
    // The sheet's used range from A1: the last row and column of any cell (empty formatted ones included).
    int lastRow() const { return lastRow_; }
    int lastColumn() const { return lastColumn_; }

    // Whether bytes begin as a bare BIFF2–BIFF4 sheet file (a BOF record).
    static bool isBareBiff(const QByteArray& head);

private:
    struct Book; // the records read (xls_reader.cpp)
    bool fail(const QString& text);
    bool stop();
    bool readBook(QByteArray bytes, ProgressSink& progress);

    std::unique_ptr<Book> book_;
    Limits limits_;
    QString error_;
    QString sheetName_;
    int biff_ = 0;
    bool stopped_ = false;
    qint64 textCharacters_ = 0;
    int lastRow_ = 0;
    int lastColumn_ = 0;
};

// The reader of a workbook chosen by its content: an XLSX package (a zip) through XlsxReader, an old
// binary workbook (a compound file or a bare BIFF sheet) through XlsReader, whatever the file's name.
// A text file named ".xls" is named as what it is.
class WorkbookReader {
public:
    using Row = XlsxReader::Row;
    using RowHandler = XlsxReader::RowHandler;
    using ReadResult = XlsxReader::ReadResult;

    // Reads the workbook (an old binary one with progress and Stop: most of its work is here). False with
    // errorText(), or with stopped() when the sink was stopped; true with stopped() when an old binary
    // workbook keeps the rows read before a stop among its sheet's cells (readRows() says Stopped).
    bool open(const QString& path);
    bool open(const QString& path, ProgressSink& progress);
    QString errorText() const;
    bool stopped() const { return (xls_ && xls_->stopped()) || (xlsx_ && xlsx_->stopped()); }
    // The characters the rows will hold at least, when the reader knows them before handing any row out
    // (an old binary workbook's texts); 0 otherwise.
    qint64 knownTextCharacters() const { return xls_ ? xls_->textCharacters() : 0; }
    // Whether the file is (or, by its ".xls" name and no other content, was taken for) an old binary
    // workbook: its messages say "XLS".
    bool isXls() const { return xlsFile_; }
    // An XLSX package's rows give their shared strings by index (XlsxReader::setSharedStringsByIndex);
    // set before open(). An old binary workbook's rows always give texts.
    void setSharedStringsByIndex(bool byIndex) { sharedByIndex_ = byIndex; }
    QByteArrayView sharedStringUtf8(int index) const { return xlsx_->sharedStringUtf8(index); }
    qsizetype sharedStringLength(int index) const { return xlsx_->sharedStringLength(index); }
    ReadResult readRows(const RowHandler& handler, ProgressSink& progress);
    int lastRow() const;
    int lastColumn() const;

private:
    std::unique_ptr<XlsxReader> xlsx_;
    std::unique_ptr<XlsReader> xls_;
    QString error_;
    bool xlsFile_ = false;
    bool sharedByIndex_ = false;
};

// Whether a file name ends in ".xls" (any letter case).
bool isXlsFileName(const QString& path);

// "Ошибка открытия XLS файла <path> (<why>)!": the message of an old binary workbook that cannot be read,
// the same in the import and the converter.
QString xlsOpenErrorMessage(const QString& path, const QString& why);

} // namespace gridora::app
