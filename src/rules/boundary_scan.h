#pragma once

#include "rules/boundary_pattern.h"
#include "rules/plain_replacer.h"

#include <QString>
#include <QStringList>

#include <vector>

// The general form of the boundary matcher: every match of the pattern, forward or from the end of the
// text, replaced or extracted in one pass with an output builder.
namespace gridora::rules {

struct BoundaryScanInput {
    const QString& text;     // captures and replacements come from here
    const QString& haystack; // where boundaries are compared: the text or its lower-cased copy
    const BoundaryPattern& pattern;
    const QString& replace;
    bool once = false;
    bool greedy = true;
    // Set for a forward scan without letter case over the text itself (haystack == text): one finder per
    // piece of the pattern, which compares lower-cased units as a lower-cased copy would.
    const std::vector<PlainReplacer>* caselessPieces = nullptr;
};

// What the rule captured over all its matches (including a match that failed half-way).
struct BoundaryCaptures {
    QStringList skipValues;
    QString getValue;
};

enum class ScanDirection { Forward, Backward };

// Backward, matches are found from the end of the text towards its start.
QString scanBoundaries(const BoundaryScanInput& in, BoundaryCaptures& captures, ScanDirection direction);

} // namespace gridora::rules
