#pragma once

#include <QString>

// Finders of the segments a scoped replace rule works on. Each finds the next segment at or after StartFrom
// (an index into Str) and returns true with its start index and length; when there is none it returns false
// and leaves the outputs as they were. The segment loop calls them again from just after each rewritten
// segment, so the text before StartFrom is never looked at.
namespace gridora::rules {

// "tag{intag}": the inside of the next HTML tag named TagToReplaceIn (any tag when it is empty), the
// brackets excluded; with ReplaceInPlusMode ("{intag+}") the whole tag, brackets included.
bool GETReplaceInTagCoords(const QString& Str, const QString& TagToReplaceIn, qsizetype StartFrom,
                           qsizetype& ReplaceInCurrentPos, qsizetype& ReplaceInLength,
                           bool ReplaceInPlusMode);

// "{avoidhtmltags}": the next run of text between HTML tags.
bool GETAvoidHTMLSegmentCoords(const QString& Str, qsizetype StartFrom, qsizetype& ReplaceInCurrentPos,
                               qsizetype& ReplaceInLength);

// "[SEGMENT]": the next stretch between SegmentStart and the following SegmentEnd, both excluded; the
// markers are compared case-insensitively and an empty one is never found.
bool GETSegmentReplaceCoords(const QString& Str, const QString& SegmentStart, const QString& SegmentEnd,
                             qsizetype StartFrom, qsizetype& ReplaceInCurrentPos, qsizetype& ReplaceInLength);

// True when the tag text (what stands between "<" and ">") begins with the tag name VALUE followed by a
// space, CR, LF or nothing; letter case is ignored and an empty VALUE never matches.
bool CheckTag_NEW(QStringView Tag, QStringView VALUE);

} // namespace gridora::rules
