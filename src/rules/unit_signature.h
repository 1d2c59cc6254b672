#pragma once

#include "text/required_text.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <cstdint>
#include <vector>

namespace gridora::rules {

// Which UTF-16 units a text holds, folded into 256 buckets: a rule line that needs a text changes
// nothing in a text where some character of that text has none of its forms, so its line is passed over
// without being run. Letter case is folded for ASCII and the main Cyrillic letters (a caseless line's
// letter then needs one bucket), the Cyrillic block lands apart from ASCII, other units share buckets.
// The signature may say "held" wrongly, never "not held".
class UnitSignature {
public:
    using Bits = std::array<std::uint64_t, 4>;

    static unsigned bucket(char16_t u) {
        const bool upper = unsigned(u - u'A') < 26u || unsigned(u - 0x410u) < 32u;
        const unsigned folded = unsigned(u) + (upper ? 0x20u : 0u);
        return (folded + ((folded >> 8) << 5)) & 0xFFu;
    }

    // The units of `text`, forgetting earlier ones.
    void take(QStringView text);
    // Units that may have joined the text, as bucketsOf() gives them.
    void add(const Bits& buckets) {
        for (int w = 0; w < 4; ++w)
            bits_[size_t(w)] |= buckets[size_t(w)];
    }
    static Bits bucketsOf(QStringView units);

    // What a line needs: every bucket of `all`, and one bucket of each of `anyOf` (a character whose
    // forms fall into several buckets). Nothing needed: the line may change any text.
    struct Needs {
        Bits all{};
        std::vector<Bits> anyOf;
    };
    static Needs needsOf(const text::RequiredText& required);

    bool mayHoldUnit(char16_t u) const {
        const unsigned b = bucket(u);
        return (bits_[b >> 6] >> (b & 63) & 1) != 0;
    }

    bool mayHoldLineBreak() const { return mayHoldUnit(u'\r') || mayHoldUnit(u'\n'); }

    bool mayHold(const Needs& needs) const {
        std::uint64_t missing = 0;
        for (int w = 0; w < 4; ++w)
            missing |= needs.all[size_t(w)] & ~bits_[size_t(w)];
        if (missing != 0)
            return false;
        for (const Bits& group : needs.anyOf) {
            std::uint64_t held = 0;
            for (int w = 0; w < 4; ++w)
                held |= group[size_t(w)] & bits_[size_t(w)];
            if (held == 0)
                return false;
        }
        return true;
    }

private:
    Bits bits_{};
};

} // namespace gridora::rules
