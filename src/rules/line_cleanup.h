#pragma once

#include <QString>

namespace gridora::rules {

// Lines (split at CR LF, lone CR or lone LF) without blank lines and without lines whose trimmed text
// equals, ignoring case, that of an earlier line; kept lines stay as written, joined with CR LF.
QString DeleteStringDuplicates(const QString& Str);

// Lines without the blank ones, joined with CR LF.
QString DeleteEmptyStrings(const QString& Str);

// One line of text: CR LF becomes a space, runs of spaces become one, " ," and " ." lose the space, and
// the ends are trimmed.
QString MakePlainText(const QString& Str);

} // namespace gridora::rules
