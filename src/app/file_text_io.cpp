/*
 * Reads a whole file and presents it as UTF-8, whether its bytes are UTF-8, UTF-16 with a byte
 * order mark, or ANSI. readTableFileText fills a TableFileText whose text_ is only a view: onto
 * rawRead_ when the bytes serve as they are, onto owned_ when they had to be converted, so it
 * lasts only as long as that buffer. The choice rests on a strict UTF-8 check, done in blocks
 * where SSE2 is present. LoadFileToStrSL builds on this to give a QString with CRLF line breaks.
 */
#include "app/file_text_io.h"

#include "app/system_error_text.h"
#include "text/cp1251_codec.h"
#include "text/utf8_lossless.h"

#include <QDir>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <QFile>
#include <cstring>

namespace gridora::app {

namespace {

// The bounds test comes first, so a sequence cut off by the end of the data counts as malformed
// and is not read past.
bool cont(const uchar* s, qsizetype i, qsizetype size, uchar lo = 0x80, uchar hi = 0xBF) {
    return i < size && s[i] >= lo && s[i] <= hi;
}

} // namespace

namespace {

// One sequence at i (which is before `size`); where the next starts, or -1.
inline qsizetype nextSequence(const uchar* s, qsizetype i, qsizetype size) {
    const uchar b = s[i];
    if (b < 0x80)
        return i + 1;
    // One comparison covers C2..DF: smaller bytes wrap around, so 0x80 - 0xC2 becomes 0xBE, above
    // the limit 0x1D. C0 and C1 are refused because they could only start overlong forms.
    if (uchar(b - 0xC2) <= 0xDF - 0xC2)
        return cont(s, i + 1, size) ? i + 2 : -1;
    if ((b & 0xF0) == 0xE0) {
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // encode a surrogate.
        const uchar lo = b == 0xE0 ? 0xA0 : 0x80;
        const uchar hi = b == 0xED ? 0x9F : 0xBF;
        return cont(s, i + 1, size, lo, hi) && cont(s, i + 2, size) ? i + 3 : -1;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // F0 needs 90 or more to rule out overlong forms, and F4 stops at 8F because Unicode ends
        // at U+10FFFF.
        const uchar lo = b == 0xF0 ? 0x90 : 0x80;
        const uchar hi = b == 0xF4 ? 0x8F : 0xBF;
        return cont(s, i + 1, size, lo, hi) && cont(s, i + 2, size) && cont(s, i + 3, size) ? i + 4 : -1;
    }
    return -1;
}

#if defined(__SSE2__)
// Sixteen bytes of ASCII and two-byte sequences (Latin and Cyrillic text) at once: every lead byte
// C2..DF must be followed by exactly one continuation byte. Returns how far it got (a block holding
// anything else is left to the byte-wise check), or -1 on a malformed block.
qsizetype validateBlocks(const uchar* s, qsizetype i, qsizetype to) {
    const __m128i contLimit = _mm_set1_epi8(-64); // bytes below 0xC0 (as signed): 0x80..0xBF
    const __m128i leadLow = _mm_set1_epi8(-63);   // above 0xC1
    const __m128i leadHigh = _mm_set1_epi8(-32);  // below 0xE0
    while (i + 16 <= to) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const unsigned nonAscii = unsigned(_mm_movemask_epi8(v));
        if (nonAscii == 0) {
            i += 16;
            continue;
        }
        const unsigned contBytes = unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(v, contLimit)));
        const unsigned leads = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, leadLow), _mm_cmplt_epi8(v, leadHigh))));
        if (nonAscii & ~(contBytes | leads))
            return i;
        // A lead in the last byte has its continuation in the next block.
        const bool leadAtEnd = leads & 0x8000u;
        // The leads shifted by one are exactly where continuations must stand: for D0 9F repeated
        // eight times leads is 0x5555 and contBytes 0xAAAA, which match. A continuation in the
        // first byte fails, so i must be at the start of a sequence.
        if (contBytes != ((leads & 0x7FFFu) << 1))
            return -1;
        i += leadAtEnd ? 15 : 16;
    }
    return i;
}
#endif

} // namespace

// The range must begin at the start of a sequence. The result is where the next one starts, which
// can lie past `to` when the last sequence straddles it; reading is bounded by `size` instead.
qsizetype validateUtf8Range(const uchar* s, qsizetype from, qsizetype to, qsizetype size) {
    qsizetype i = from;
    while (i < to) {
#if defined(__SSE2__)
        i = validateBlocks(s, i, to);
        if (i < 0)
            return -1;
        // The block the fast check left, byte-wise, then back to blocks.
        const qsizetype until = std::min(to, i + 16);
        while (i < until) {
            i = nextSequence(s, i, size);
            if (i < 0)
                return -1;
        }
#else
        i = nextSequence(s, i, size);
        if (i < 0)
            return -1;
#endif
    }
    return i;
}

namespace {

bool isAscii(QByteArrayView bytes) {
    const auto* s = reinterpret_cast<const uchar*>(bytes.data());
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, s + i, 8);
        if (w & 0x8080808080808080ULL)
            return false;
    }
    for (; i < n; ++i)
        if (s[i] & 0x80)
            return false;
    return true;
}

// UTF-8 read leniently: every byte that does not start a valid sequence becomes U+FFFD.
QByteArray sanitizeUtf8(QByteArrayView bytes) {
    const auto* s = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    QByteArray out;
    out.reserve(n + n / 8);
    qsizetype i = 0;
    while (i < n) {
        // A range of one byte checks exactly one sequence. For E2 82 41 the first two bytes each
        // give U+FFFD and 41 is kept, because a failure skips only one byte.
        const qsizetype next = validateUtf8Range(s, i, i + 1, n);
        if (next < 0) {
            out.append("\xEF\xBF\xBD", 3);
            ++i;
        } else {
            out.append(bytes.data() + i, next - i);
            i = next;
        }
    }
    return out;
}

// Units are put together byte by byte, so the machine's own byte order does not matter. An odd
// byte at the end becomes U+FFFD.
QByteArray utf16ToUtf8(QByteArrayView bytes, bool bigEndian) {
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(text.data());
    const auto* s = reinterpret_cast<const uchar*>(bytes.data());
    for (qsizetype i = 0; i < units; ++i)
        d[i] = bigEndian ? char16_t(s[2 * i] << 8 | s[2 * i + 1]) : char16_t(s[2 * i + 1] << 8 | s[2 * i]);
    if (bytes.size() % 2)
        text.append(QChar(QChar::ReplacementCharacter));
    return text::toUtf8Lossless(text);
}

bool startsWith(QByteArrayView bytes, const char* prefix, qsizetype n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), prefix, size_t(n)) == 0;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes) {
    const auto* s = reinterpret_cast<const uchar*>(bytes.data());
    return validateUtf8Range(s, 0, bytes.size(), bytes.size()) >= 0;
}

TableFileText::TableFileText() = default;
TableFileText::~TableFileText() {
    reset();
}

void TableFileText::reset() {
    file_.reset();
    owned_.clear();
    rawRead_.clear();
    text_ = {};
}

// The view is turned to owned_ before rawRead_ is released, as it may have been looking at those
// bytes.
void TableFileText::setOwnedText(QByteArray text) {
    owned_ = std::move(text);
    text_ = QByteArrayView(owned_);
    rawRead_.clear();
    file_.reset();
}

// Only the view moves; the buffer keeps the skipped bytes. A count beyond the text leaves it
// empty.
void TableFileText::skipPrefix(qsizetype count) {
    text_ = text_.sliced(std::min(count, text_.size()));
}

bool readTableFileText(const QString& fileName, int encoding, TableFileText& out, QString& errorText) {
    out.reset();
    errorText.clear();
    out.file_ = std::make_unique<QFile>(fileName);
    QFile& file = *out.file_;
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = fileErrorText(file, FileAccess::Reading);
        out.reset();
        return false;
    }
    const qint64 size = file.size();
    QByteArrayView raw;
    if (size > 0) {
        out.rawRead_ = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            errorText = fileErrorText(file, FileAccess::Reading);
            out.reset();
            return false;
        }
        raw = out.rawRead_;
    }
    const auto* s = reinterpret_cast<const uchar*>(raw.data());
    auto validUtf8 = [&](qsizetype from) { return validateUtf8Range(s, from, raw.size(), raw.size()) >= 0; };

    // Tries one reading of raw; an empty text_ afterwards makes the caller try the other. Under
    // kEncodingUtf8 malformed bytes are refused, while a file with a UTF-8 mark read under another
    // code is repaired by sanitizeUtf8.
    auto attempt = [&](int code) {
        static const char kUtf8Bom[] = "\xEF\xBB\xBF";
        const bool utf8Bom = startsWith(raw, kUtf8Bom, 3);
        if (code == kEncodingUtf8 || utf8Bom) {
            const qsizetype from = utf8Bom ? 3 : 0;
            if (validUtf8(from)) {
                out.text_ = raw.sliced(from);
            } else if (code != kEncodingUtf8) {
                out.owned_ = sanitizeUtf8(raw.sliced(from));
                out.text_ = out.owned_;
            }
            return;
        }
        if (startsWith(raw, "\xFF\xFE", 2) || startsWith(raw, "\xFE\xFF", 2)) {
            out.owned_ = utf16ToUtf8(raw.sliced(2), s[0] == 0xFE);
        } else if (isAscii(raw)) {
            out.text_ = raw;
            return;
        } else {
            out.owned_.clear();
            text::appendAnsiAsUtf8(out.owned_, raw.data(), raw.size());
        }
        out.text_ = out.owned_;
    };

    attempt(encoding);
    // Bytes CF F0 asked for as UTF-8 fail the check and are read as ANSI here. A marked UTF-16
    // file comes this way too, as FF and FE never occur in UTF-8. An empty file stays empty and
    // still counts as read.
    if (out.text_.isEmpty())
        attempt(encoding == kEncodingUtf8 ? kEncodingAnsi : kEncodingUtf8);
    if (!out.owned_.isEmpty() && out.text_.data() == out.owned_.constData()) {
        // A decoded copy: the file's bytes are no longer needed.
        out.rawRead_.clear();
    }
    return true;
}

QString readErrorMessage(const QString& errorText) {
    return QStringLiteral("Ошибка чтения файла: ") + errorText;
}

bool LoadFileToStrSL(const QString& fileName, int encoding, QString& resStr, QString& errorText,
                     Notifier& notifier) {
    resStr.clear();
    TableFileText text;
    if (!readTableFileText(fileName, encoding, text, errorText)) {
        notifier.show(readErrorMessage(errorText), MessageKind::Error);
        return false;
    }
    resStr = normalizeLineBreaks(text::fromUtf8Lossless(text.text()));
    return true;
}

QString normalizeLineBreaks(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        out.append(text.sliced(start, i - start));
        out.append(u"\r\n");
        // CR LF is taken as one break, so CR CR LF makes two.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a break gets one: "a\nb" becomes "a\r\nb\r\n". Text that ends in a break
    // gets no extra one, and empty text stays empty.
    if (start < n) {
        out.append(text.sliced(start));
        out.append(u"\r\n");
    }
    return out;
}

// Follows the same rules as normalizeLineBreaks, so the two must change together. Searching bytes
// works because CR and LF never occur inside a multi-byte UTF-8 sequence.
QByteArray normalizeLineBreaksUtf8(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size() + text.size() / 16 + 2);
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        out.append(text.sliced(start, i - start));
        out.append("\r\n", 2);
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n) {
        out.append(text.sliced(start));
        out.append("\r\n", 2);
    }
    return out;
}

// Gives no result, so a caller that needs the folder has to check for it. A failed mkpath ends the
// loop at once; another round comes only when mkpath succeeded yet the folder is not there.
void CreatePath(const QString& folder) {
    for (int attempt = 0; attempt < 11 && !QDir(folder).exists(); ++attempt)
        if (!QDir().mkpath(folder))
            return;
}

} // namespace gridora::app
