/*
 * Converts text between Windows-1251 and Unicode, as UTF-16 strings or as raw UTF-8 bytes. One
 * table of the upper half is the source of two more built at compile time, a reverse lookup and
 * ready UTF-8 forms, so the two directions cannot drift apart. The UTF-8 converter and the gap
 * counter share their stepping helpers and so agree on where characters begin. The tables are
 * constant, so calls share no changing state.
 */
#include "text/cp1251_codec.h"

#include <array>
#include <cstring>

namespace gridora::text {

namespace {

// Indexed by byte minus 0x80: byte 0xC0 is entry 64, U+0410. Entries must stay distinct and below
// 0x3000, or the reverse table loses a byte or fails to build.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
};

// The reverse table for U+0000..U+2FFF, which holds every character of the upper half.
struct ReverseTable {
    // Entries left unfilled stay 0, meaning no byte; stored bytes start at 0x80, so the two cannot
    // be confused.
    std::array<unsigned char, 0x3000> bytes{};
    constexpr ReverseTable() {
        for (int i = 0; i < 128; ++i)
            bytes[kUpperHalf[i]] = static_cast<unsigned char>(0x80 + i);
    }
};
constexpr ReverseTable kReverse;

// The UTF-8 form of each upper-half byte, precomputed: length, then up to three bytes.
struct Utf8Table {
    std::array<std::array<unsigned char, 4>, 128> forms{};
    constexpr Utf8Table() {
        for (int i = 0; i < 128; ++i) {
            const char16_t u = kUpperHalf[i];
            auto& f = forms[i];
            if (u < 0x800) {
                // U+0410 gives 0xC0 | 0x10 and 0x80 | 0x10, the bytes D0 90. No one-byte form is
                // needed, as the smallest entry is U+0098.
                f = {2, static_cast<unsigned char>(0xC0 | (u >> 6)),
                     static_cast<unsigned char>(0x80 | (u & 0x3F)), 0};
            } else {
                f = {3, static_cast<unsigned char>(0xE0 | (u >> 12)),
                     static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F)),
                     static_cast<unsigned char>(0x80 | (u & 0x3F))};
            }
        }
    }
};
constexpr Utf8Table kUtf8;

inline unsigned char toAnsi(char32_t codePoint) {
    if (codePoint < 0x80)
        return static_cast<unsigned char>(codePoint);
    // The size test keeps larger code points, surrogates among them, from indexing past the table.
    // A result of 0 means either NUL or no byte, so callers must tell these apart.
    return codePoint < kReverse.bytes.size() ? kReverse.bytes[codePoint] : 0;
}

} // namespace

char16_t ansiToUnicode(unsigned char byte) {
    return byte < 0x80 ? char16_t(byte) : kUpperHalf[byte - 0x80];
}

unsigned char unicodeToAnsi(char32_t codePoint) {
    return toAnsi(codePoint);
}

QString decodeAnsi(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = ansiToUnicode(static_cast<unsigned char>(bytes[i]));
    return out;
}

QByteArray encodeAnsi(QStringView text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char b = toAnsi(text[i].unicode());
        // A real NUL stays NUL; any other 0 is a gap. Work goes by UTF-16 unit, so a surrogate
        // pair becomes two replacements.
        d[i] = b ? char(b) : (text[i].unicode() == 0 ? '\0' : kAnsiReplacement);
    }
    return out;
}

qsizetype ansiToUtf8(const char* data, qsizetype size, char* out) {
    auto* d = reinterpret_cast<unsigned char*>(out);
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            *d++ = b;
        } else {
            const auto& f = kUtf8.forms[b - 0x80];
            // Three bytes are copied whatever the form's length, then the pointer moves by that
            // length. The spare zero of a two-byte form is overwritten by the next character or
            // lies beyond the returned length, so the room of three bytes per input byte is needed
            // even for two-byte characters.
            d[0] = f[1];
            d[1] = f[2];
            d[2] = f[3];
            d += f[0];
        }
    }
    return reinterpret_cast<char*>(d) - out;
}

void appendAnsiAsUtf8(QByteArray& out, const char* data, qsizetype size) {
    const qsizetype start = out.size();
    // Grown to the worst case, then cut to the length written. The write pointer is taken after
    // growing, which may move the buffer.
    out.resize(start + size * 3);
    out.resize(start + ansiToUtf8(data, size, out.data() + start));
}

namespace {

// One character of UTF-8 text at `i` (not ASCII): its length in bytes and, in `cp`, its code point (0 for a
// byte that starts none: it stands alone).
inline int utf8Step(const unsigned char* s, qsizetype i, qsizetype size, char32_t& cp) {
    const unsigned char b = s[i];
    cp = 0;
    // The lead byte sets the length: D0 96 gives 0x10 << 6 | 0x16, U+0416. The bounds test in each
    // branch stops reads past the end, so a sequence cut short there falls through to length 1
    // with code point 0.
    if ((b & 0xE0) == 0xC0 && i + 1 < size) {
        cp = char32_t(b & 0x1F) << 6 | (s[i + 1] & 0x3F);
        return 2;
    }
    if ((b & 0xF0) == 0xE0 && i + 2 < size) {
        cp = char32_t(b & 0x0F) << 12 | char32_t(s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F);
        return 3;
    }
    if ((b & 0xF8) == 0xF0 && i + 3 < size) {
        cp = char32_t(b & 0x07) << 18 | char32_t(s[i + 1] & 0x3F) << 12 | char32_t(s[i + 2] & 0x3F) << 6 |
             (s[i + 3] & 0x3F);
        return 4;
    }
    return 1;
}

// The eight bytes at `i`, in `w`, when there are eight and all are ASCII (the same in both encodings).
inline bool eightAsciiBytes(const unsigned char* s, qsizetype i, qsizetype size, quint64& w) {
    if (i + 8 > size)
        return false;
    // Copied rather than read through a cast, as the address may be unaligned. Byte order does not
    // matter: the mask tests the top bit of all eight bytes alike.
    std::memcpy(&w, s + i, 8);
    return (w & 0x8080808080808080ULL) == 0;
}

} // namespace

void appendUtf8AsAnsi(QByteArray& out, const char* data, qsizetype size) {
    const qsizetype start = out.size();
    // The input size is enough room: one to three bytes become one, and four become two.
    out.resize(start + size);
    auto* d = reinterpret_cast<unsigned char*>(out.data()) + start;
    auto* const d0 = d;
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        if (quint64 w; eightAsciiBytes(s, i, size, w)) {
            std::memcpy(d, &w, 8);
            d += 8;
            i += 8;
            continue;
        }
        const unsigned char b = s[i];
        if (b < 0x80) {
            *d++ = b;
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = utf8Step(s, i, size, cp);
        if (len == 4)
            *d++ = kAnsiReplacement; // beyond the basic plane: two UTF-16 units, two replacements
        // NUL bytes took an ASCII path above, so the 0 of a stray byte ends as a replacement here.
        const unsigned char a = len == 4 ? 0 : toAnsi(cp);
        *d++ = a ? a : kAnsiReplacement;
        i += len;
    }
    out.resize(start + (d - d0));
}

// With no gap found, firstAt and first are left unwritten, so callers must check the count before
// using them.
qint64 countAnsiGaps(const char* data, qsizetype size, qsizetype* firstAt, char32_t* first) {
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    qint64 count = 0;
    qsizetype i = 0;
    while (i < size) {
        if (quint64 w; eightAsciiBytes(s, i, size, w)) {
            i += 8;
            continue;
        }
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // Russian letters (U+0410..U+044F, "D0 90".."D1 8F"), most of a Russian table's other bytes, are
        // all in the code page: they are passed without decoding.
        if (i + 1 < size) {
            const unsigned char next = s[i + 1];
            // Widening these ranges would hide gaps: D1 90 is U+0450, which the code page lacks.
            // Other Cyrillic letters go through the lookup below.
            if ((b == 0xD0 && next >= 0x90 && next <= 0xBF) || (b == 0xD1 && next >= 0x80 && next <= 0x8F)) {
                i += 2;
                continue;
            }
        }
        // The same steps as appendUtf8AsAnsi, so that the count is what it replaces.
        char32_t cp = 0;
        const int len = utf8Step(s, i, size, cp);
        if (len == 4 || !toAnsi(cp)) {
            if (count == 0) {
                if (firstAt)
                    *firstAt = i;
                if (first)
                    *first = len == 1 ? char32_t(0xFFFD) : cp;
            }
            ++count;
        }
        i += len;
    }
    return count;
}

} // namespace gridora::text
