#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The ANSI code page of the program's files: Windows-1251. Bytes below 0x80 are ASCII; the upper
// half goes through one 128-entry table both ways. Decoding is total (the one unassigned byte, 0x98,
// maps to U+0098), so no byte is ever lost on reading; characters the code page cannot hold are
// written as "?".
namespace gridora::text {

constexpr int kAnsiCodePage = 1251;
constexpr char kAnsiReplacement = '?';

QString decodeAnsi(QByteArrayView bytes);
QByteArray encodeAnsi(QStringView text);

// Byte-level forms for the table loader and writer: ANSI bytes to UTF-8, and (lossless) UTF-8 to
// ANSI. Both append to `out`.
void appendAnsiAsUtf8(QByteArray& out, const char* data, qsizetype size);
// Writes the UTF-8 of ANSI bytes to `out`, which has room for three bytes per byte; returns the length.
qsizetype ansiToUtf8(const char* data, qsizetype size, char* out);
void appendUtf8AsAnsi(QByteArray& out, const char* data, qsizetype size);

// The table entry of an upper-half byte (0x80..0xFF), and the byte of a character (0 when the code
// page has none; characters below 0x80 are themselves).
char16_t ansiToUnicode(unsigned char byte);
unsigned char unicodeToAnsi(char32_t codePoint);

// The characters of (lossless) UTF-8 text that the code page has no byte for, each of which
// appendUtf8AsAnsi writes as "?" (a character beyond the basic plane as two): how many there are, and
// (when asked) the byte offset and the character of the first one. A lone surrogate unit or a byte that
// starts no sequence counts as one character. One pass that skips plain ASCII eight bytes at a time.
qint64 countAnsiGaps(const char* data, qsizetype size, qsizetype* firstAt = nullptr,
                     char32_t* first = nullptr);

} // namespace gridora::text
