/*
 * Tests stored UTF-8 cells against a lowered search text in one of two ways, chosen when the
 * matcher is made. A text that FoldedUtf8Needle::fromLowered accepts is compared on the cell's
 * bytes; any other is compared after a cell is decoded to UTF-16 and lowered, with a folded hint
 * that can rule the cell out first. Clones share the constant needle or hint, but each has its own
 * buffers, so one matcher must not serve two threads at once.
 */
#include "tools/table_search_matchers.h"

#include "text/string_core.h"

#include "app/grid_row.h"
#include "text/utf8_lossless.h"
#include "tools/folded_utf8.h"
#include "tools/folded_utf8_search.h"

#include <QStringDecoder>

#include <cstring>
#include <vector>

namespace gridora::tools {

namespace {

bool anyCellMatches(TableSearchMatcher& m, const app::GridRow& row, int lastCol) {
    for (int i = 0; i < lastCol; ++i)
        if (m.cell(row.utf8(i)))
            return true;
    return false;
}

// The longest run of basic units in a lowered text: a cell that matches the text holds it, which the
// folded search can rule out without decoding.
std::shared_ptr<const FoldedUtf8Needle> basicRunOf(const QString& lowered) {
    // With two basic units, one that is not, then three basic ones, the runs are 2 and 3 long, so
    // best ends at 3 with bestLength 3. Of equally long runs the first stays.
    qsizetype best = 0;
    qsizetype bestLength = 0;
    for (qsizetype i = 0; i < lowered.size();) {
        qsizetype j = i;
        while (j < lowered.size() && isBasicFoldUnit(lowered[j].unicode()))
            ++j;
        if (j - i > bestLength) {
            best = i;
            bestLength = j - i;
        }
        i = j + 1;
    }
    // Without a basic unit there is no hint, and every cell that passes the length test gets
    // decoded.
    if (bestLength == 0)
        return nullptr;
    // The dereference relies on fromLowered accepting a text made of basic units alone.
    return std::make_shared<const FoldedUtf8Needle>(
        *FoldedUtf8Needle::fromLowered(lowered.mid(best, bestLength)));
}

// All cells of a row at once: they lie one after another in the row's buffer, so a cell that holds a
// text leaves it in the run.
QByteArrayView cellRun(const app::GridRow& row) {
    const int n = row.length();
    if (n == 0)
        return {};
    // The run covers the whole row, so it can also hold the text across the border of two cells or
    // in a column past the searched ones.
    const QByteArrayView last = row.utf8(n - 1);
    return QByteArrayView(row.utf8(0).data(), last.data() + last.size());
}

class DecodingMatcher final : public TableSearchMatcher {
public:
    DecodingMatcher(const QString& needle, TableSearchMatch match,
                    std::shared_ptr<const FoldedUtf8Needle> hint = nullptr)
        : needle_(needle), match_(match), hint_(std::move(hint)) {}

    std::unique_ptr<TableSearchMatcher> clone() const override {
        return std::make_unique<DecodingMatcher>(needle_, match_, hint_);
    }

    bool cell(QByteArrayView bytes) override {
        if (match_ == TableSearchMatch::Partial && needle_.isEmpty())
            return false;
        // A UTF-8 cell never has fewer bytes than UTF-16 units.
        if (bytes.size() < needle_.size())
            return false;
        // A hint that is absent settles the answer for both match kinds, since an equal cell holds
        // the run too; a hint that may be present settles nothing.
        if (hint_ && !hint_->mayBeIn(bytes))
            return false;
        const QStringView cell = decode(bytes);
        if (match_ == TableSearchMatch::Full && cell.size() != needle_.size())
            return false;
        return tableSearchMatches(needle_, cell, match_, true);
    }

    bool rowMayMatch(const app::GridRow& row, int lastCol) override {
        return anyCellMatches(*this, row, lastCol);
    }

private:
    // The cell lowered unit by unit.
    QStringView decode(QByteArrayView bytes) {
        // An empty view still equals an empty needle in a full match, and memchr is never handed a
        // null pointer.
        if (bytes.isEmpty())
            return {};
        // 0xED leads U+D000 to U+DFFF, so some ordinary Hangul takes this path as well, which
        // costs time but not correctness.
        if (std::memchr(bytes.data(), 0xED, size_t(bytes.size()))) {
            // Encoded surrogates: the lossless decoder keeps them as they are.
            slow_ = text::fromUtf8Lossless(bytes);
            lowerInPlace(reinterpret_cast<char16_t*>(slow_.data()), slow_.size());
            return slow_;
        }
        // The buffer grows but never shrinks, so its size says nothing about the present cell; the
        // length comes from the decoder's end pointer. The returned view lasts until the next
        // decode.
        if (qsizetype(buffer_.size()) < bytes.size())
            buffer_.resize(size_t(bytes.size()));
        QChar* end = decoder_.appendToBuffer(reinterpret_cast<QChar*>(buffer_.data()), bytes);
        const qsizetype n = end - reinterpret_cast<QChar*>(buffer_.data());
        lowerInPlace(buffer_.data(), n);
        return QStringView(buffer_.data(), n);
    }

    static void lowerInPlace(char16_t* units, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i)
            units[i] = text::lowerUnit(units[i]);
    }

    const QString needle_;
    const TableSearchMatch match_;
    const std::shared_ptr<const FoldedUtf8Needle> hint_;
    // Stateless keeps a broken sequence at the end of one cell from leaking into the next;
    // ConvertInitialBom keeps a leading U+FEFF as a unit of the cell.
    QStringDecoder decoder_{QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    std::vector<char16_t> buffer_;
    QString slow_;
};

class FoldingMatcher final : public TableSearchMatcher {
public:
    FoldingMatcher(std::shared_ptr<const FoldedUtf8Needle> needle, TableSearchMatch match)
        : needle_(std::move(needle)), match_(match) {}

    std::unique_ptr<TableSearchMatcher> clone() const override {
        return std::make_unique<FoldingMatcher>(needle_, match_);
    }

    bool cell(QByteArrayView bytes) override {
        return match_ == TableSearchMatch::Full ? needle_->isWhole(bytes, scratch_)
                                                : needle_->foundIn(bytes, scratch_);
    }

    bool rowMayMatch(const app::GridRow& row, int lastCol) override {
        // Every run contains an empty text, so the run test would mean nothing here: a full match
        // looks for a really empty cell, and a partial one finds none.
        if (needle_->isEmpty())
            return match_ == TableSearchMatch::Full && anyCellMatches(*this, row, lastCol);
        return needle_->mayBeIn(cellRun(row));
    }

private:
    std::shared_ptr<const FoldedUtf8Needle> needle_;
    const TableSearchMatch match_;
    std::vector<char> scratch_;
};

} // namespace

std::unique_ptr<TableSearchMatcher> makeDecodingMatcher(const QString& loweredNeedle,
                                                        TableSearchMatch match) {
    return std::make_unique<DecodingMatcher>(loweredNeedle, match);
}

std::unique_ptr<TableSearchMatcher> makeTableSearchMatcher(const QString& loweredNeedle,
                                                           TableSearchMatch match) {
    if (auto folded = FoldedUtf8Needle::fromLowered(loweredNeedle))
        return std::make_unique<FoldingMatcher>(std::make_shared<const FoldedUtf8Needle>(std::move(*folded)),
                                                match);
    return std::make_unique<DecodingMatcher>(loweredNeedle, match, basicRunOf(loweredNeedle));
}

} // namespace gridora::tools
