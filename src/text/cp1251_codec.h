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

} // namespace gridora::text
