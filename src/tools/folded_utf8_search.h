#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace gridora::tools {

// A lowered search text of basic units (see folded_utf8.h), looked for in UTF-8 that is folded on the
// way: the same answers as decoding the UTF-8 and lowering it unit by unit, without either. Shared
// read-only between threads; each thread passes its own scratch buffer.
class FoldedUtf8Needle {
public:
    // Nothing when the text holds a unit outside the basic set.
    static std::optional<FoldedUtf8Needle> fromLowered(QStringView lowered);

    bool isEmpty() const { return needle_.isEmpty(); }
    qsizetype size() const { return needle_.size(); }

    // Whether the folded `utf8` contains the text (never for an empty text).
    bool foundIn(QByteArrayView utf8, std::vector<char>& scratch) const;
    // Whether the folded `utf8` is the text.
    bool isWhole(QByteArrayView utf8, std::vector<char>& scratch) const;

private:
    explicit FoldedUtf8Needle(QByteArray needle);
    bool foundInFolded(const char* hay, qsizetype n) const;

    QByteArray needle_;
    // Horspool over byte pairs: a shift for every pair that may end a window (single bytes shift badly
    // in Cyrillic UTF-8, where every other byte is D0 or D1).
    std::vector<std::uint8_t> pairShift_;
    qsizetype shiftOnMatch_ = 1;
};

} // namespace gridora::tools
