#include "product/title_chars.h"

#include <algorithm>
#include <array>

namespace gridora::product {

namespace {

// Sorted, so a lookup is a binary search.
constexpr std::array<char16_t, 41> kExtraLetters = [] {
    std::array<char16_t, 41> a{
        0x0451, 0x0456, 0x0457, 0x0454, 0x0406, 0x0407, 0x0404, // ё і ї є І Ї Є
        0x0101, 0x012B, 0x016B, 0x1E5B, 0x1E5D, 0x1E37, 0x1E45, 0x00F1, 0x1E49, 0x1E6D, // ā ī ū ṛ ṝ ḷ ṅ ñ ṉ ṭ
        0x1E47, 0x1E0D, 0x015B, 0x00E7, 0x1E63, 0x1E25, 0x1E41, 0x1E43, // ṇ ḍ ś ç ṣ ḥ ṁ ṃ
        0x0100, 0x012A, 0x016A, 0x1E5A, 0x1E5C, 0x1E3A, 0x1E44, 0x00D1, 0x1E6C, 0x1E0C, // Ā Ī Ū Ṛ Ṝ Ḻ Ṅ Ñ Ṭ Ḍ
        0x1E46, 0x015A, 0x00C7, 0x1E62, 0x1E24, 0x1E40}; // Ṇ Ś Ç Ṣ Ḥ Ṁ
    std::sort(a.begin(), a.end());
    return a;
}();

} // namespace

bool IsLetterChar(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= 0x0410 && u <= 0x044F))
        return true;
    if (u < 0x00C7)
        return false;
    return std::binary_search(kExtraLetters.begin(), kExtraLetters.end(), u);
}

} // namespace gridora::product
