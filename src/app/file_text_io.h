#pragma once

#include "app/notifier.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

class QFile;

namespace gridora::app {

// Encoding codes of every loader and writer.
constexpr int kEncodingAuto = 1;
constexpr int kEncodingAnsi = 2;
constexpr int kEncodingUtf8 = 3;

// Checks the UTF-8 sequences that start in [from, to) of `s`; a sequence may run on up to `size`.
// Returns where the next sequence starts, or -1 at a malformed or cut sequence.
qsizetype validateUtf8Range(const uchar* s, qsizetype from, qsizetype to, qsizetype size);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF, no cut sequence at the end).
bool isValidUtf8(QByteArrayView bytes);

// The text of a file as the table loader wants it: UTF-8 bytes with their line breaks as they were in
// the file (CR LF, lone CR and lone LF all end a line). A plain UTF-8 file is not copied again: the text is
// a view into the bytes read. The file is read, not mapped: a mapped file that another program shortens
// while it is loaded would crash the program.
class TableFileText {
public:
    TableFileText();
    ~TableFileText();
    TableFileText(const TableFileText&) = delete;
    TableFileText& operator=(const TableFileText&) = delete;

    QByteArrayView text() const { return text_; }
    // Replaces the text by an owned copy (used when a block is cut out of its middle).
    void setOwnedText(QByteArray text);
    // Moves the start of the text forward by `count` bytes.
    void skipPrefix(qsizetype count);

private:
    friend bool readTableFileText(const QString&, int, TableFileText&, QString&);
    void reset();
    std::unique_ptr<QFile> file_;
    QByteArray rawRead_; // the file's bytes
    QByteArray owned_;   // a decoded copy
    QByteArrayView text_;
};

// Reads a file for the table loader with the encoding rules of the program, at most two attempts:
// code 3 reads strict UTF-8 (a byte-order mark is skipped; a file that is not valid UTF-8 as a whole
// gives an empty text), any other code looks for a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark and
// otherwise reads Windows-1251. An empty first result is read again with the other code (3 becomes 2,
// anything else 3). Returns false with the platform's error text when the file cannot be read.
bool readTableFileText(const QString& fileName, int encoding, TableFileText& out, QString& errorText);

// The message shown when a file cannot be read.
QString readErrorMessage(const QString& errorText);

// Reads a whole file as text, every line ended by CR LF (an empty file gives an empty text). When the
// file cannot be read, shows the read-error message once, leaves `resStr` empty, sets `errorText` and
// returns false.
bool LoadFileToStrSL(const QString& fileName, int encoding, QString& resStr, QString& errorText,
                     Notifier& notifier);

// The text with every CR LF, lone CR and lone LF turned into CR LF and a CR LF after the last line.
QString normalizeLineBreaks(QStringView text);
QByteArray normalizeLineBreaksUtf8(QByteArrayView text);

// Creates a folder with all its missing parents; gives up quietly after a few attempts.
void CreatePath(const QString& folder);

} // namespace gridora::app
