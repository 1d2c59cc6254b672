#pragma once

#include <QStringView>

namespace gridora::rules {

// Where a closing tag was found: the position of its "<" and its length through ">"; pos -1 when none.
struct TagSpan {
    qsizetype pos = -1;
    qsizetype length = 0;
};

// Scans str from startPos for the closing tag of tagName that brings depth (the number of elements of that
// name that are open) to 0. Opening tags of the name add one, closing tags take one away; the name is
// compared as `CheckTag_NEW_V3` does (letter case and "/" ignored, whole word). HTML comments are skipped
// whole and an unterminated comment ends the scan; a "<" followed by another "<" before any ">" is no tag.
TagSpan findBalancingCloseTag(QStringView str, qsizetype startPos, QStringView tagName, qsizetype depth);

} // namespace gridora::rules
