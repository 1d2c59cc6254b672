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
    // False when `utf8` surely does not contain the text; true may be a false alarm. Reads the bytes as
    // they are through looseFoldBytes(), skipping most of them, and writes nothing.
    bool mayBeIn(QByteArrayView utf8) const;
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
    // The same over the raw bytes read through the loose map; the table is indexed by raw byte pairs.
    // A one-byte text keeps the raw bytes that read like it instead.
    QByteArray looseNeedle_;
    std::vector<std::uint8_t> looseShift_;
    qsizetype looseShiftOnMatch_ = 1;
    // The UTF-8 of the characters that fold to a unit of the text with another length: a text holding
    // one of them is a candidate whatever the loose search says.
    std::vector<QByteArray> resizedInNeedle_;
};

} // namespace gridora::tools
