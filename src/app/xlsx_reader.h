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
// buffer (an offset and a length per string), so memory follows the strings' own size, not their number.
//
// Usage:
//     XlsxReader reader;
//     if (!reader.open(path)) { show reader.errorText(); }
//     reader.readRows([](const XlsxRow& row) { ...; return true; }, progress);
//
// "The first worksheet" is the first sheet in the workbook's order (the order of its tabs) that is a
// worksheet (chart sheets before it are passed over), whatever its file name inside the package. The
// package is followed by its relations (the main part need not be xl/workbook.xml) and its part names
// compare case-insensitively. Cell texts:
// - shared and inline strings as their <t> elements hold them (rich-text runs joined, phonetic hints and
//   the indentation between elements dropped, the package's "_xHHHH_" escapes decoded, line breaks as
//   CR LF);
// - numbers in the program's number format ("3,5"; up to 15 significant digits);
// - numbers with a date format as "dd.MM.yyyy", with " hh:mm:ss" when they carry a time of day, and a
//   time alone as "hh:mm:ss" (both the 1900 and the 1904 date systems);
// - booleans as "ИСТИНА" and "ЛОЖЬ", errors as their code ("#DIV/0!");
// - formulas by the value the writing program cached with them (nothing when it cached none).
//
// A workbook cannot make the reader take unbounded memory: each part and the whole package may inflate to
// at most the Limits below, a single text to at most kXlsxReadTextMax characters, and a cell past the
// sheet's limits (16,384 columns, 1,048,576 rows) is an error naming it. Every error text is Russian.
inline constexpr int kXlsxMaxSheetRows = 1048576;
inline constexpr int kXlsxMaxSheetColumns = 16384;
inline constexpr qint64 kXlsxSheetXmlMax = qint64(1) << 30;        // 1 GB of worksheet XML
inline constexpr qint64 kXlsxSharedStringsMax = qint64(256) << 20; // 256 MB of shared strings XML
inline constexpr qint64 kXlsxOtherPartMax = qint64(64) << 20;      // workbook, relations, styles
inline constexpr qint64 kXlsxInflatedMax = qint64(1536) << 20;     // all parts read together
inline constexpr qsizetype kXlsxReadTextMax = qsizetype(16) << 20; // characters of one cell's text

// What a password-protected (encrypted) workbook is said to be, whatever its format.
inline const QString kWorkbookPasswordText =
    QStringLiteral("книга защищена паролем (зашифрована): снимите пароль в программе для таблиц, "
                   "сохраните книгу и повторите");

// The Russian text of a libzip error code ("Not a zip archive" and the like).
QString zipErrorText(int zipErrorCode);

class XlsxReader {
public:
    // One row of the sheet: its 1-based number, and the cells that hold a value, by 1-based column, in
    // increasing column order. With setSharedStringsByIndex(true) a cell that holds a shared string
    // gives its index in `shared` and an empty text (the others -1 and their text); `shared` is empty
    // otherwise.
    struct Row {
        int number = 0;
        QList<int> columns;
        QStringList texts;
        QList<int> shared;
    };
    using RowHandler = std::function<bool(const Row& row)>; // false stops the reading
    enum class ReadResult { Done, Stopped, Failed };

    // How far a workbook may inflate (tests make them small).
    struct Limits {
        qint64 sheetXml = kXlsxSheetXmlMax;
        qint64 sharedStrings = kXlsxSharedStringsMax;
        qint64 otherPart = kXlsxOtherPartMax;
        qint64 total = kXlsxInflatedMax;
        qsizetype text = kXlsxReadTextMax;
    };

    XlsxReader();
    ~XlsxReader();
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    // Opens the package and reads everything but the worksheet itself (the workbook, its relations, the
    // styles and the shared strings). False with errorText() when it is not a readable workbook.
    // A password-protected workbook and an old-format XLS book are named as such. The shared strings
    // take the gauge's first stretch (their share of the bytes of them and the sheet; readRows() the
    // rest) and hear Stop: false with stopped() and no error then.
    bool open(const QString& path);
    bool open(const QString& path, ProgressSink& progress);
    // The same over a package held in memory.
    bool openData(const QByteArray& bytes);
    void setLimits(const Limits& limits) { limits_ = limits; }
    // The file was an old-format XLS book (an OLE compound file that is not an encrypted package).
    bool isLegacyXls() const { return legacyXls_; }
    QString errorText() const { return error_; }
    bool stopped() const { return stopped_; }
    QString sheetName() const { return sheetName_; }
    int sharedStringCount() const;
    // A shared string as stored (UTF-8) and its length in characters; the index must be in range.
    QByteArrayView sharedStringUtf8(int index) const;
    qsizetype sharedStringLength(int index) const { return sharedLengths_[index]; }
    // Rows give shared strings by their index rather than their text (see Row), so that a caller can
    // count what a sheet hands over before it holds the texts.
    void setSharedStringsByIndex(bool byIndex) { sharedByIndex_ = byIndex; }
    // The bytes the shared strings take in this reader.
    qint64 sharedStringMemory() const;

    // Streams the first worksheet's rows in order. Rows without any cell are not reported. Progress goes
    // by the worksheet's bytes; a stopped sink stops the reading (Stopped; asked at every row and every
    // block read), as does a handler returning false. Failed with errorText() on broken XML or a broken
    // package; the rows before it were reported.
    ReadResult readRows(const RowHandler& handler, ProgressSink& progress);

    // The largest row and column referenced by any cell of the sheet (empty styled cells included), as
    // the last readRows found them: the sheet's used range is A1 to that cell. 0 when there was none.
    int lastRow() const { return lastRow_; }
    int lastColumn() const { return lastColumn_; }

    // "B12" -> column 2, row 12; false for anything else. A reference past the sheet's limits is parsed
    // (numbers beyond them are capped just past them) for the reader to name it.
    static bool parseCellReference(QStringView reference, int& column, int& row);
    // The text of a date serial number ("dd.MM.yyyy[ hh:mm:ss]" or "hh:mm:ss").
    static QString dateText(double serial, bool date1904);
    // Whether a number format shows a date or a time: a built-in format id, or a custom format's code
    // (used when the code is not empty).
    static bool numberFormatIsDate(int builtInId, QStringView customCode);
    // The text of a number cell: a date or time (dateText) when its format is one and the number is a day
    // of years 1900 to 9999, else the number in the program's number format. The one rule of both readers.
    static QString numberText(double value, bool dateFormat, bool date1904);
    static QString booleanText(bool value) {
        return value ? QStringLiteral("ИСТИНА") : QStringLiteral("ЛОЖЬ");
    }
    // A cell's text with CR LF between lines (a workbook stores LF, sometimes CR LF or a lone CR).
    static QString withCrLf(QString text);

private:
    struct Package;
    struct Relation {
        QString id, type, target;
    };
    bool fail(const QString& text);
    bool openPackage(ProgressSink& progress);
    bool readRelations(const QString& part, QList<Relation>& relations);
    bool readWorkbook(const QString& part, ProgressSink& progress);
    bool readStyles(const QString& part);
    bool readSharedStrings(const QString& part, ProgressSink& progress);
    // The index of the shared string a cell's value names, or -1 when the workbook has no such string.
    int sharedIndex(const QString& value) const;
    // The text of a cell, or an error (false) for a shared string that the workbook lacks.
    bool cellText(QStringView type, int style, const QString& value, QString& text) const;
    QString cellValueText(QStringView type, int style, const QString& value) const;

    std::unique_ptr<Package> package_;
    Limits limits_;
    QString error_;
    QString sharedPart_;
    bool legacyXls_ = false;
    bool stopped_ = false;
    bool sharedByIndex_ = false;
    int sharedPercent_ = 0; // the gauge's stretch the shared strings take
    QString sheetName_;
    QString sheetPart_;
    bool date1904_ = false;
    QList<bool> dateStyles_; // by cell style index: the number is a date or a time
    QByteArray sharedUtf8_;  // the shared strings, one after another
    QList<quint32> sharedEnds_;
    QList<quint32> sharedLengths_; // in characters
    mutable int lastShared_ = -1;  // the shared string cellText() decoded last, kept for its next use
    mutable QString lastSharedText_;
    int lastRow_ = 0;
    int lastColumn_ = 0;
};

} // namespace gridora::app
