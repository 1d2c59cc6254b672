#pragma once

#include <QList>
#include <QString>

// The find part of a boundary rule read as fixed texts (boundaries) with gaps between them.
namespace gridora::rules {

enum class GapKind { None, Skip, Get };

struct BoundaryPiece {
    QString text;                     // may be empty only where two operators touched
    GapKind gapAfter = GapKind::None; // the gap that follows; on the last piece, a gap to the end of the text
};

struct BoundaryPattern {
    GapKind leadingGap = GapKind::None; // a gap from the start of the text (the end of it in reverse)
    QList<BoundaryPiece> pieces;
    bool holdsGet = false; // an extraction rule
};

// Reads a find part whose operators are written "{skip}" and "{get}" (already merged and lower-cased as
// the rule needs).
BoundaryPattern parseBoundaryPattern(const QString& find);

} // namespace gridora::rules
