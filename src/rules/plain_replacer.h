#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace gridora::rules {

// The plain replacement of the rule language prepared for one search text, so that applying it to many
// texts lower-cases nothing but the compared units: the same result as text::FastReplace (left to right,
// inserted text never scanned again, case of unmatched text kept, case folded by UTF-16 unit).
class PlainReplacer {
public:
    PlainReplacer() = default;
    explicit PlainReplacer(const QString& what);

    bool isEmpty() const { return what_.isEmpty(); }
    const QString& what() const { return what_; }

    // Position of the first occurrence at or after `from`, or -1.
    qsizetype find(QStringView text, qsizetype from, bool ignoreCase) const;

    // The text with the first (or every) occurrence replaced; the text itself (shared) when none.
    QString replace(const QString& text, QStringView with, bool all, bool ignoreCase) const;

    // The same on `text` itself, which is left untouched when nothing is found.
    void replaceIn(QString& text, QStringView with, bool all, bool ignoreCase) const;

private:
    QString what_;
    QString lower_;
    QVarLengthArray<char16_t, 4> firstUnits_; // every unit whose lower case is lower_[0]
};

} // namespace gridora::rules
