#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <vector>

namespace gridora::text {

// How letters of a required text compare with the text searched.
enum class CaseMode {
    Exact,      // unit for unit
    LowerUnits, // the lower case of each UTF-16 unit (QChar::toLower), as the plain rules compare
    Caseless,   // as the regular expressions match with PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS: every
                // character stands for the characters of its simple case folding (s, S and U+017F; k, K
                // and U+212A; Cyrillic т, Т and its old forms U+1C84, U+1C85)
};

// How often a UTF-16 unit turns up in product titles and descriptions, roughly (more often: higher): a
// search for a needle looks for its rarest character.
int unitFrequencyWeight(char16_t u);

// Every UTF-16 unit other than `lower` whose lower case (QChar::toLower) is `lower`.
QVarLengthArray<char16_t, 4> unitsLoweringTo(char16_t lower);

// The characters that PCRE2 matches caselessly for `c`, `c` first; empty when that is not certain (a
// character outside the letters checked against PCRE2's tables, or one whose case partners lie beyond
// the Basic Multilingual Plane).
QVarLengthArray<char16_t, 4> caselessVariants(char16_t c);

// A text that something needs (a rule's find text, a pattern's literal), prepared once to answer for
// many texts whether they may contain it. "No" is certain; "yes" may be wrong (it is checked where the
// text is really used). Answers on UTF-16 and on the lossless UTF-8 of table cells
// (text/utf8_lossless.h) without decoding: a candidate byte of the rarest character is looked for
// sixteen bytes at a time, and the rest compared around it.
// Where part of the needle cannot be compared with certainty (a lone surrogate, U+FFFD, which stands for
// bytes that are no UTF-8, or, caselessly, a character with unsure case partners), only the longest part
// without such characters is looked for; without any, nothing is required and every text may contain it.
// Immutable; safe to use from several threads.
class RequiredText {
public:
    RequiredText() = default;
    RequiredText(QStringView needle, CaseMode mode);

    // Whether nothing is required: then every text may contain it.
    bool isEmpty() const { return classes_.empty(); }
    // The part of the needle that is looked for.
    const QString& searched() const { return searched_; }
    CaseMode mode() const { return mode_; }

    bool mayContain(QStringView text) const;
    // `utf8` as table cells are stored: lossless UTF-8, no overlong forms.
    bool mayContain(QByteArrayView utf8) const;
    // For each character looked for, the UTF-16 units that may stand for it in a text holding it.
    std::vector<QVarLengthArray<char16_t, 4>> characterForms() const;

private:
    friend class RequiredTextSet;

    struct Variant {
        char16_t unit;
        uchar length; // of the UTF-8 form
        uchar bytes[3];
    };
    struct Class {
        int first; // into variants_
        int count;
    };

    bool matchesUnitsAt(const char16_t* t, qsizetype start) const;
    bool matchesBytesAround(const uchar* begin, const uchar* end, const uchar* last) const;

    QString searched_;
    CaseMode mode_ = CaseMode::Exact;
    std::vector<Class> classes_;
    std::vector<Variant> variants_;
    int anchor16_ = 0;          // the class looked for in UTF-16
    int anchor8_ = 0;           // the class whose last UTF-8 byte is looked for
    bool anchor16Fits_ = false; // at most four units: one vector comparison
    bool anchor8Fits_ = false;  // at most four last bytes
    char16_t anchorUnits_[4] = {};
    uchar anchorBytes_[4] = {};
    bool anchorByteTable_[256] = {}; // the anchor's last bytes when more than four
    qsizetype minBytes_ = 0;
};

// Several required texts asked together whether stored bytes may contain any of them: the candidate
// bytes of the texts are looked for in one pass, four byte values to a pass, so that a cell is read once
// for a few texts rather than once for each. Immutable; safe to use from several threads.
class RequiredTextSet {
public:
    RequiredTextSet() = default;
    // A text that requires nothing makes every answer yes.
    explicit RequiredTextSet(std::vector<RequiredText> texts);

    bool mayContainAny(QByteArrayView utf8) const;
    const std::vector<RequiredText>& texts() const { return texts_; }

private:
    struct Pass {
        uchar bytes[4];
        std::vector<int> members; // into texts_
    };
    std::vector<RequiredText> texts_;
    std::vector<Pass> passes_;
    std::vector<int> alone_; // texts whose anchor has more than four last bytes: asked one by one
    bool always_ = false;
};

} // namespace gridora::text
