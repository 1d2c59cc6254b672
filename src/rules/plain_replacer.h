#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace gridora::rules {

// Position of the first exact occurrence of `what` at or after `from`, or -1 (also for an empty `what`):
// the unit what[anchor] is searched by the vectorised unit search, the whole text compared where it is
// found. A rare anchor (rarestUnitIndex()) makes few candidates.
qsizetype indexOfExact(QStringView text, QStringView what, qsizetype from = 0, qsizetype anchor = 0);

// The index of the unit of `what` least often seen in product text, by text::unitFrequencyWeight().
qsizetype rarestUnitIndex(QStringView what);

inline bool hasMarker(QStringView text, QStringView marker) {
    return indexOfExact(text, marker) >= 0;
}

// Whether the text holds a "[" or "{", with which every marker of the rule language begins.
inline bool mayHoldMarkers(QStringView text) {
    return text.contains(u'[') || text.contains(u'{');
}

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
    // Throws RuleGrowthLimitHit (rules/growth_limit.h) as soon as the result passes the rule result cap.
    QString replace(const QString& text, QStringView with, bool all, bool ignoreCase) const;

    // The same on `text` itself, which is left untouched when nothing is found.
    void replaceIn(QString& text, QStringView with, bool all, bool ignoreCase) const;

private:
    QString what_;
    QString lower_;
    // Without letter case, candidates are found by the needle's rarest unit: its index, and every unit
    // whose lower case is lower_[anchor_] (at most four, else the first unit is taken whatever its count).
    qsizetype anchor_ = 0;
    QVarLengthArray<char16_t, 4> anchorUnits_;
    qsizetype exactAnchor_ = 0; // the unit searched for with letter case
};

} // namespace gridora::rules
