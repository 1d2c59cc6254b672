#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>

namespace gridora::text {

// Builds a text from pieces in one buffer: a piece is copied into room the buffer already has, the
// buffer grows (to twice what it needs) only when a piece does not fit, and the text is cut to its
// length once, by take(). Replacements that put a text together from many pieces pay a copy per piece
// instead of a string append each.
class TextBuilder {
public:
    explicit TextBuilder(qsizetype capacity)
        : text_(std::max<qsizetype>(capacity, 16), Qt::Uninitialized),
          data_(reinterpret_cast<char16_t*>(text_.data())) {}

    qsizetype size() const { return size_; }

    void append(QStringView piece) {
        const qsizetype n = piece.size();
        if (n <= 0)
            return;
        if (n > text_.size() - size_)
            grow(size_ + n);
        std::memcpy(data_ + size_, piece.utf16(), size_t(n) * sizeof(char16_t));
        size_ += n;
    }

    // The text built; the builder is empty afterwards.
    QString take() {
        text_.truncate(size_);
        QString done = std::move(text_);
        text_ = QString();
        data_ = nullptr;
        size_ = 0;
        return done;
    }

private:
    Q_NEVER_INLINE void grow(qsizetype needed) {
        text_.resize(std::max(needed, 2 * text_.size())); // keeps what was built
        data_ = reinterpret_cast<char16_t*>(text_.data());
    }

    QString text_;
    char16_t* data_;
    qsizetype size_ = 0;
};

} // namespace gridora::text
