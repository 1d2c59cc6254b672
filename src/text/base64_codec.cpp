/*
 * Encodes bytes as Base64 broken into lines, and decodes Base64 while passing over what is not in
 * the alphabet, so the encoder's line breaks and padding need no special handling on the way back.
 * The text versions wrap the byte versions with a UTF-8 conversion.
 */
#include "text/base64_codec.h"

#include "text/utf8_lossless.h"

namespace gridora::text {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int alphabetValue(char16_t u) {
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 26;
    if (u >= u'0' && u <= u'9')
        return u - u'0' + 52;
    if (u == u'+')
        return 62;
    if (u == u'/')
        return 63;
    return -1;
}

} // namespace

QString base64EncodeLines(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    // Four characters per started group of three bytes, plus two per line break: 57 bytes fill one
    // line of 76.
    out.reserve((n + 2) / 3 * 4 + (n / 57 + 1) * 2);
    int lineLength = 0;
    auto put = [&](char c) {
        out.append(QLatin1Char(c));
        if (++lineLength == 76) {
            out.append(u"\r\n");
            lineLength = 0;
        }
    };
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        // Three bytes make four 6-bit indexes: 0x4D 0x61 0x6E gives 19, 22, 5 and 46, which is
        // "TWFu".
        const unsigned v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        put(kAlphabet[v >> 18]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put(kAlphabet[v & 63]);
    }
    if (n - i == 1) {
        // The missing low bytes count as zero: a lone 0x4D gives indexes 19 and 16, so "TQ==".
        const unsigned v = p[i] << 16;
        put(kAlphabet[v >> 18]);
        put(kAlphabet[(v >> 12) & 63]);
        put('=');
        put('=');
    } else if (n - i == 2) {
        const unsigned v = (p[i] << 16) | (p[i + 1] << 8);
        put(kAlphabet[v >> 18]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put('=');
    }
    return out;
}

QByteArray base64DecodeLenient(QStringView text) {
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    unsigned acc = 0;
    int bits = 0;
    for (QChar c : text) {
        const int v = alphabetValue(c.unicode());
        if (v < 0)
            continue;
        // Bits already written may shift out of the top of acc; at most twelve are still pending
        // here.
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // Left-over bits are dropped: "TQ" holds twelve, of which eight make 0x4D and four stay
    // behind.
    return out;
}

QString base64EncodeText(QStringView text) {
    return base64EncodeLines(toUtf8Lossless(text));
}

QString base64DecodeText(QStringView text) {
    return fromUtf8Lossless(base64DecodeLenient(text)); // keeps a leading byte-order mark
}

} // namespace gridora::text
