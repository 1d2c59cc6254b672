#include "tools/folded_utf8.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace gridora::tools {

namespace {

struct FoldTables {
    // Folded two-byte characters by code point (0x80..0x7FF); 0: kept as they are.
    std::array<char16_t, 0x800> twoByte{};
    // Folded three-byte characters, sorted by code point, and the lead bytes (low nibble) that start one.
    std::vector<std::pair<char16_t, char16_t>> threeByte;
    std::array<bool, 16> threeByteLead{};
    std::array<unsigned char, 256> loose{};
    std::vector<ResizedFold> resized;

    FoldTables() {
        for (int b = 0; b < 256; ++b)
            loose[size_t(b)] = static_cast<unsigned char>(b);
        for (char32_t c = u'A'; c <= u'Z'; ++c)
            addLoose(char16_t(c), char16_t(c + 32));
        for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char16_t lower = QChar(char16_t(c)).toLower().unicode();
            if (lower == c || !isBasicFoldUnit(lower))
                continue;
            if (c < 0x800) {
                twoByte[c] = lower;
            } else {
                threeByte.emplace_back(char16_t(c), lower);
                threeByteLead[c >> 12] = true;
            }
            addLoose(char16_t(c), lower);
        }
        // Every byte reads as the least byte of its class.
        for (int b = 0; b < 256; ++b)
            loose[size_t(b)] = root(static_cast<unsigned char>(b));
    }

    // Puts the bytes of a character and of its lower case in the same classes, one by one, when both
    // have the same UTF-8 length.
    void addLoose(char16_t c, char16_t lower) {
        const QByteArray from = utf8Of(c);
        const QByteArray to = utf8Of(lower);
        if (from.size() != to.size()) {
            resized.push_back({from, lower});
            return;
        }
        for (qsizetype i = 0; i < from.size(); ++i) {
            const unsigned char a = root(static_cast<unsigned char>(from[i]));
            const unsigned char b = root(static_cast<unsigned char>(to[i]));
            loose[std::max(a, b)] = std::min(a, b);
        }
    }
    unsigned char root(unsigned char b) const {
        while (loose[b] != b)
            b = loose[b];
        return b;
    }
    static QByteArray utf8Of(char16_t c) { return QString(QChar(c)).toUtf8(); }

    char16_t threeByteFold(char16_t c) const {
        const auto it = std::lower_bound(threeByte.begin(), threeByte.end(), std::make_pair(c, char16_t(0)));
        return it != threeByte.end() && it->first == c ? it->second : 0;
    }
};

const FoldTables& tables() {
    static const FoldTables t;
    return t;
}

inline bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// A basic unit as UTF-8: one byte below 0x80, else two.
inline char* put(char* d, char16_t u) {
    if (u < 0x80) {
        *d++ = char(u);
    } else {
        *d++ = char(0xC0 | (u >> 6));
        *d++ = char(0x80 | (u & 0x3F));
    }
    return d;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Eight ASCII bytes with A-Z lowered: the high bit of (b + 0x3F) is set from 'A' on, that of (b + 0x25)
// from '[' on, and no byte carries into the next.
inline std::uint64_t lowerAscii8(std::uint64_t w) {
    const std::uint64_t upper = ((w + 0x3F3F3F3F3F3F3F3Full) ^ (w + 0x2525252525252525ull)) & kHighBits;
    return w | (upper >> 2);
}

} // namespace

bool isBasicFoldUnit(char16_t unit) {
    return unit < 0x80 || (unit >= 0x430 && unit <= 0x44F) || unit == 0x451;
}

bool isBasicFoldText(QStringView lowered) {
    return std::all_of(lowered.begin(), lowered.end(), [](QChar c) { return isBasicFoldUnit(c.unicode()); });
}

char16_t basicLowerOf(char16_t unit) {
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : 0;
    if (unit < 0x800)
        return tables().twoByte[unit];
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return 0;
    return tables().threeByteFold(unit);
}

const unsigned char* looseFoldBytes() {
    return tables().loose.data();
}

const std::vector<ResizedFold>& resizedFolds() {
    return tables().resized;
}

qsizetype foldUtf8(QByteArrayView utf8, char* out) {
    const FoldTables& t = tables();
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const qsizetype n = utf8.size();
    char* d = out;
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, s + i, 8);
            if ((w & kHighBits) == 0) {
                w = lowerAscii8(w);
                std::memcpy(d, &w, 8);
                d += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char b = s[i];
        if (b < 0x80) {
            *d++ = char(b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++i;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < n && isContinuation(s[i + 1])) {
            const char16_t folded = t.twoByte[((b & 0x1F) << 6) | (s[i + 1] & 0x3F)];
            if (folded) {
                d = put(d, folded);
            } else {
                d[0] = char(b);
                d[1] = char(s[i + 1]);
                d += 2;
            }
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && t.threeByteLead[b & 0x0F] && i + 2 < n && isContinuation(s[i + 1]) &&
                   isContinuation(s[i + 2])) {
            const char16_t c = char16_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
            if (const char16_t folded = t.threeByteFold(c)) {
                d = put(d, folded);
                i += 3;
            } else {
                *d++ = char(b);
                ++i;
            }
        } else {
            // Any other lead or continuation byte; the bytes after it are looked at on their own.
            *d++ = char(b);
            ++i;
        }
    }
    return d - out;
}

} // namespace gridora::tools
