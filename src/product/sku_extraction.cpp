/*
 * Picks the token of a title that scores best as an SKU, and normalizes SKUs for comparison. Both
 * extraction functions run one shared scan, which cuts the title into maximal runs of allowed
 * characters, rejects or scores each run and keeps the best so far. The variant decides which
 * letters are eligible and how numbers score. The trust level is the winner's score.
 */
#include "product/sku_extraction.h"

#include "product/title_chars.h"

namespace gridora::product {

namespace {

bool isSkuPunct(char16_t u) {
    return u == u'.' || u == u'-' || u == u'_' || u == u'/';
}
bool isLatinCapital(char16_t u) {
    return u >= u'A' && u <= u'Z';
}
bool isCyrillicCapital(char16_t u) {
    return u >= 0x0410 && u <= 0x042F;
}

enum class Variant { Comparison, Column };

QString extractSku(QStringView title, int& trustLevel, Variant variant, int minLength) {
    trustLevel = 0;
    QString result;
    int best = 0;
    int bestCount = 0;
    const qsizetype n = title.size();
    qsizetype i = 0;
    while (i < n) {
        if (!IsSKUAllowedChar(title[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && IsSKUAllowedChar(title[end]))
            ++end;
        const QStringView candidate = title.mid(i, end - i);
        i = end;

        bool hasLetter = false;
        bool onlyCapsLetters = true;
        bool hasNumber = false;
        bool hasOnlyNumbers = true;
        bool canAdd = true;
        int count = 0;
        for (QChar c : candidate) {
            const char16_t u = c.unicode();
            const bool letter = text::isLetterChar(c);
            const bool digit = text::isDigitChar(c);
            if (letter) {
                hasLetter = true;
                if (!isLatinCapital(u) && !isCyrillicCapital(u))
                    onlyCapsLetters = false;
            }
            if (digit)
                hasNumber = true;
            if (!digit && !isSkuPunct(u))
                hasOnlyNumbers = false;
            const bool eligible = isLatinCapital(u) || digit || isSkuPunct(u) ||
                                  (variant == Variant::Column && isCyrillicCapital(u));
            // One ineligible character rejects the whole run, which is not cut down to its good
            // part: "Xyz-12" gives nothing. The flags and the count are then incomplete, but
            // canAdd keeps them from being used.
            if (!eligible) {
                canAdd = false;
                break;
            }
            if (letter || digit)
                ++count;
        }

        qsizetype length = candidate.size();
        int points = (hasLetter ? (onlyCapsLetters ? 2 : 1) : 0) + (hasNumber ? 1 : 0);
        bool tieBreakAllowed = true;
        if (variant == Variant::Column) {
            // Only one final dot goes, and before the length tests: "12." has length 2, so it gets
            // no bonus and fails a minimum of 3.
            if (candidate.endsWith(QLatin1Char('.')))
                --length;
            if (hasOnlyNumbers && length >= 3)
                points += 2;
            if (length < minLength)
                canAdd = false;
            tieBreakAllowed = !hasOnlyNumbers;
        }
        int decision = points;
        // On equal points more letters and digits win: in "AB-12 XYZ-1234" both runs score 3, and
        // 7 characters against 4 raise the second to 4. On equal counts the earlier run stays.
        if (tieBreakAllowed && points == best && count > bestCount)
            ++decision;
        if (canAdd && decision > best) {
            // An eligible candidate holds no "ё", so it is returned as it stands.
            result = candidate.left(length).toString();
            bestCount = count;
            // Keeps the points, not the raised decision; otherwise a later, longer run of the same
            // score could no longer win.
            best = points;
            trustLevel = points;
        }
    }
    return result;
}

} // namespace

bool IsSKUAllowedChar(QChar c) {
    return text::isDigitChar(c) || isSkuPunct(c.unicode()) || text::isLetterChar(c);
}

QString ExtractSKUFromTitle(QStringView Title1, int& SKUTrustLevel) {
    return extractSku(Title1, SKUTrustLevel, Variant::Comparison, 0);
}

QString ExtractSKUFromTitle2(QStringView Title1, int& SKUTrustLevel, int MinSKULength) {
    return extractSku(Title1, SKUTrustLevel, Variant::Column, MinSKULength);
}

QString PerformSKUForCompare(QStringView Str) {
    QString out;
    out.reserve(Str.size());
    for (QChar c : Str) {
        const char16_t u = c.toLower().unicode();
        // Tested after lower-casing, so capitals are kept; "ё" (U+0451) lies outside the range and
        // is dropped.
        if ((u >= u'a' && u <= u'z') || (u >= 0x0430 && u <= 0x044F) || (u >= u'0' && u <= u'9'))
            out.append(QChar(u));
    }
    return out;
}

} // namespace gridora::product
