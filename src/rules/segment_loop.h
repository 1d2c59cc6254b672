#pragma once

#include <QString>

#include <functional>

namespace gridora::rules {

// Finds the next segment at or after `from`; true when found, with its start and length.
using SegmentFinder =
    std::function<bool(const QString& text, qsizetype from, qsizetype& pos, qsizetype& length)>;
// Rewrites one segment; false when the rule fails.
using SegmentMatcher = std::function<bool(QString& segment)>;

// Applies `match` to every segment that `find` gives, each result put in place of its segment and the
// next search starting right after it. False when a segment fails, and then `text` is left unchanged.
bool replaceSegments(QString& text, const SegmentFinder& find, const SegmentMatcher& match);

} // namespace gridora::rules
